// Candidate path builders: the obstacles along a horizontal or vertical
// corridor, and straight and one-bend polylines that walk around them, with
// needless corners removed. The builders only make a shape; clearance is
// settled by path acceptance.
#pragma once

#include <cstdint>
#include <vector>

#include "router/algorithms/obstacle.h"
#include "router/algorithms/polyline.h"
#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// Obstacles of other nets than `net` on the layer along the corridor from A
// to B (vertical when A.x = B.x, else horizontal at A.y), in the direction
// of travel and merged where they overlap. False with 205 and a reason.
bool ScanPadObstacles(Engine& e, Point a, Point b, int32_t layer, int32_t net, std::vector<Obstacle>& out);

// Variant: the side (2 right of travel, 6 left) a detour takes when the
// router prefers a side. False with a reason (206: none on this layer).
bool BuildStraightCandidate(Engine& e, Point start, Point end, int32_t layer, int32_t pin, Polyline& out,
                            int32_t variant);
bool BuildOneBendCandidate(Engine& e, Point start, Point corner, Point end, int32_t layer, int32_t pin,
                           Polyline& out, int32_t type);

}  // namespace lrt
