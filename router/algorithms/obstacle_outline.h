// Detours that follow the outline of an obstacle pin's copper on a layer:
// 1 unit outside its pad boxes and beside its path segments, traced once
// round each side from where a corridor meets the copper to where it leaves.
#pragma once

#include <cstdint>
#include <vector>

#include "router/algorithms/obstacle.h"
#include "router/algorithms/polyline.h"
#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// The copper a trace goes round, each piece grown by the 1 unit the trace
// keeps from it: pad boxes, and path segments as thin boxes passing each end
// by 1 unit.
struct ObstacleOutline {
  std::vector<BoundingBox> boxes;
  std::vector<int32_t> pins;  // the pins built in
};

// The outline of `pin` on the layer (its partner's too when `withPartner`),
// grown by every pin its copper runs into: pins whose paths end on it and
// the partner its own path runs to. False with a reason for an item or a
// segment it cannot take (201, 203) or full lists (201, 208, 213); `usable`
// false when the copper is too large to trace.
bool BuildObstacleOutline(Engine& e, int32_t pin, bool withPartner, int32_t layer, ObstacleOutline& out,
                          bool& usable);

// The direction of travel from one point to another along an axis: 0 +x,
// 1 +y, 2 -x, 3 -y (x first when both differ).
int32_t TravelDirection(Point from, Point to);

// The outline traced from `entry` to `exit` round one side (2: the box's left
// edge downward first, with y growing upward; 6 the other way). The trace
// arrives at the entry travelling `inTravel` and leaves at the exit
// travelling `outTravel` (both the direction from entry to exit when -1).
// The points run from the entry to the exit; false when the outline closes
// on itself or 200 corners pass first.
bool TraceOutlineSide(const ObstacleOutline& outline, Point entry, Point exit, int32_t side,
                      std::vector<Point>& points, int32_t inTravel = -1, int32_t outTravel = -1);

// A detour from the crossing's entry point to `exit` (its own exit point, or
// for a group that of a later crossing of the same copper) round the
// crossing's pin, on the preferred side when the router prefers one, else
// the shorter (ties to side 6); appended to the leg. `made` false, nothing
// appended, when neither side reaches the exit. Travel directions as for
// `TraceOutlineSide`.
bool DetourAroundOutline(Engine& e, const Obstacle& crossing, Point exit, int32_t layer, int32_t side,
                         Polyline& leg, bool& made, int32_t inTravel = -1, int32_t outTravel = -1);

}  // namespace lrt
