// Corners of a routed path made fewer where the clearance allows: the room
// test of a segment, jogs straightened, staircases collapsed into single
// corners, also on every moved path.
#pragma once

#include <cstdint>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// 1 when a segment of the segment's width (path width plus twice the
// clearance) comes no closer than its half width to another net's object.
int32_t SegmentHasRoom(Engine& e, const Segment& segment, int32_t pin);
// Shortens U-shaped jogs of the pin's routed path up to the stop vertex (0:
// the whole path); 0 when a classification fails.
int32_t StraightenJogs(Engine& e, int32_t pin, int32_t stop);
// Turns staircase steps of the pin's routed path into single corners where
// the clearance allows; always 1.
int32_t CollapseSteps(Engine& e, int32_t pin);
// Every moved pin that is not fixed: tidied, corners collapsed, committed and
// simplified; returns the count.
int32_t CleanUpMovedPaths(Engine& e);

}  // namespace lrt
