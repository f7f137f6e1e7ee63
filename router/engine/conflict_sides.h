// Side classification of conflicts: the objects of other nets that a probe
// collected around a segment, in the segment's frame, sorted into the list
// on its right and the list on its left (nearest first) and the two slots of
// objects on its line before its start and beyond its end.
#pragma once

#include <cstdint>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// Half a width, rounded up.
inline int32_t CeilHalf(int32_t w) { return w / 2 + w % 2; }

// Rewrites the layer conflict buffer's entries: xLow near edge, yLow along
// start, yHigh along end, xHigh far edge, spare the next entry of its list.
// The segment runs from (x0, y0) to (x1, y1). False with 320/106 when an
// object of another net crosses the segment between its ends.
bool ClassifyConflicts(Engine& e, const Segment& segment, int32_t node);

}  // namespace lrt
