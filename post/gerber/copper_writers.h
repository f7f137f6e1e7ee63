// The copper of one layer into the open Gerber file: component pads,
// traces and via pads.
#pragma once

#include <cstdint>

namespace layps {

// `index` is the artwork, or the side in a mechanical plot run.
void WriteComponentPads(int32_t& stop, int32_t index, int32_t layer, int32_t grow);
void WriteTraces(int32_t& stop, int32_t layer, int32_t grow);
void WriteViaPads(int32_t& stop, int32_t layer, int32_t grow);

}  // namespace layps
