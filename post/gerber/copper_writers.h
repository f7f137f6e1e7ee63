// The copper of one layer into the open Gerber file: component pads,
// traces and via pads.
#pragma once

#include <cstdint>

#include "platform/kernel_records.h"

namespace layps {

// `index` is the artwork, or the side in a mechanical plot run.
void WriteComponentPads(int32_t& stop, int32_t index, int32_t layer, int32_t grow);
void WriteTraces(int32_t& stop, int32_t layer, int32_t grow);
void WriteViaPads(int32_t& stop, int32_t layer, int32_t grow);
// The arc record between two vertices of a trace, moved by (ox, oy); an arc
// whose start or end lies on its centre is not written.
void PlotVertexArc(int32_t& stop, const TraceVertexRecord& from, const TraceVertexRecord& arc,
                   const TraceVertexRecord& to, int32_t width, int32_t ox, int32_t oy);

}  // namespace layps
