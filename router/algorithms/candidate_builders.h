// Candidate path builders: the obstacles along a horizontal or vertical
// corridor, and straight and one-bend polylines that walk around them, with
// needless corners removed. The builders only make a shape; clearance is
// settled by path acceptance.
#pragma once

#include <cstdint>
#include <vector>

#include "router/engine/geometry.h"
#include "router/engine/work_buffers.h"

namespace lrt {

struct Engine;

// One merged obstacle of a corridor: kind (0 pad item, 1 path segment),
// net, pin and object of its first part; where the corridor enters it and
// leaves it (1 unit outside); the across extent of all its parts; and
// whether copper of another net was merged into it.
struct Obstacle {
  int32_t kind, net, pin, object;
  Point entry, exit;
  int32_t acrossLow, acrossHigh;
  bool merged = false;
};

// No candidate on this layer: the shape routines go on with the next.
constexpr uint32_t kReasonNoCandidate = 206;

using Polyline = std::vector<PointEntry>;

// Obstacles of other nets than `net` on the layer along the corridor from A
// to B (vertical when A.x = B.x, else horizontal at A.y), in the direction
// of travel and merged where they overlap. False with 205 and a reason.
bool ScanPadObstacles(Engine& e, Point a, Point b, int32_t layer, int32_t net, std::vector<Obstacle>& out);

// Straight runs and runs that double back collapse to their end points.
void RemoveCollinearPoints(Polyline& points);

// Variant: the side (2 right of travel, 6 left) a detour takes when the
// router prefers a side. False with a reason (206: none on this layer).
bool BuildStraightCandidate(Engine& e, Point start, Point end, int32_t layer, int32_t pin, Polyline& out,
                            int32_t variant);
bool BuildOneBendCandidate(Engine& e, Point start, Point corner, Point end, int32_t layer, int32_t pin,
                           Polyline& out, int32_t type);

int64_t PolylineLength(const Polyline& points);

}  // namespace lrt
