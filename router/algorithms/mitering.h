// Mitering: right-angle corners of the fanout and routed paths replaced by
// two 135-degree corners joined by a 45-degree cut, as large as the shorter
// leg, one inch and the nearest obstacle of another net inside the corner
// allow.
#pragma once

#include <cstdint>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

constexpr int32_t kLargestMiter = 2540000;

// One mitering run. Distances along the bisector (x 141 / 100) are formed in
// 64 bits.
struct Mitering {
  bool skipFixed = false;
  bool strict = true;  // the first sweep: no cut toward a path segment
  bool sweepCut = false;
  bool anythingCut = false;
};

// The nearest obstacle of another net found by the last layer probe, in the
// frame whose lateral coordinate grows from the corner along the bisector.
struct CornerObstacle {
  int32_t index = 0;  // layer conflict entry; 0 = none
  int64_t distance = 0;
};
CornerObstacle NearestCornerObstacle(const Engine& e, const Segment& frame, int32_t pin);

// The cut size for a corner with the shorter leg t and width w; 0 when the
// corner keeps its right angle.
int64_t MiterCut(const Engine& e, const Mitering& m, const CornerObstacle& nearest, int64_t t, int32_t width);

// Cuts the right-angle corners of the path starting at first; false when a
// vertex cannot be had.
bool MiterPath(Engine& e, Mitering& m, int32_t pin, int32_t first);

// The whole run over every fanout and routed path: 0 on failure, 1 when no
// corner was cut, 2 when one was.
int32_t GlobalSmoothOfTraces(Engine& e, bool skipFixed);

}  // namespace lrt
