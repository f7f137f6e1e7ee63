// A via's "automatic" setting (the editor made it where a trace changes
// layer), as V_ReadVia reports it in the via's status, V_CreateVia takes it
// and the design file keeps it. The kernel holds it apart from the via's
// status word, so the commands' mark 256 of vias (picked, selected by a
// block, in a pour) neither reads nor changes it.
#pragma once

#include <cstdint>

inline constexpr int32_t kAutomaticVia = 0x100;
