// The trace copper of a layer as the opening pass of a poured artwork cuts
// it out of the pour: each segment and arc with the clearance the pour
// keeps from it. The Gerber writer and the artwork view share it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/kernel_records.h"

namespace layps {

// A straight segment from `from` to `to`, or with `arc` an arc between them.
struct TraceStroke {
  int32_t net = 0;
  TraceVertexRecord from, to;
  std::optional<TraceVertexRecord> arc;
};

// Each stroke of the traces of mark 1 that starts on the layer, in map
// order; `f` giving false ends the walk.
void ForEachTraceStroke(int32_t layer, const std::function<bool(const TraceStroke&)>& f);

// The clearance the opening pass gives the stroke: its gap; for gap 0 the
// clearance a pour keeps from copper of gap 0 (PourClearance) where the
// stroke so grown meets a prepared pour area of another net, else 0, so
// that it joins a pour of its own net flush.
int32_t StrokeOpeningGap(const TraceStroke& s);

// The centre of the arc from `from` by `arc` to `to` and, counter-clockwise,
// its start angle and sweep in degrees; none when an end lies on the centre.
struct ArcSweep {
  double cx = 0, cy = 0, start = 0, sweep = 0;
};
std::optional<ArcSweep> VertexArc(const TraceVertexRecord& from, const TraceVertexRecord& arc,
                                  const TraceVertexRecord& to);

}  // namespace layps
