// Steps along the eight direction codes, the direction of a step between two
// vertices, and the segment of a step.
#pragma once

#include <cstdint>

#include "router/engine/geometry.h"
#include "router/engine/vertex_store.h"

namespace lrt {

inline constexpr int32_t kStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
inline constexpr int32_t kStepY[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// The point moved n steps in direction code d (taken modulo 8).
inline Point MoveAlong(Point p, int32_t d, int64_t n) {
  d = ((d % 8) + 8) % 8;
  return {static_cast<int32_t>(p.x + kStepX[d] * n), static_cast<int32_t>(p.y + kStepY[d] * n)};
}

inline int32_t DirectionBetween(Point a, Point b) {
  return SegmentDirection(Segment{a.x, a.y, b.x, b.y, 0, 0});
}
inline int32_t DirectionBetween(const Vertex& a, const Vertex& b) {
  return DirectionBetween(Point{a.x, a.y}, Point{b.x, b.y});
}
inline Point PointOf(const Vertex& v) { return {v.x, v.y}; }
inline int64_t Manhattan(Point a, Point b) {
  return (a.x > b.x ? int64_t{a.x} - b.x : int64_t{b.x} - a.x) +
         (a.y > b.y ? int64_t{a.y} - b.y : int64_t{b.y} - a.y);
}

// The segment from a to b of the width on the layer, its kind the direction
// of the step.
inline Segment StepSegment(Point a, Point b, int32_t width, int32_t layer) {
  return {a.x, a.y, b.x, b.y, width, DirectionBetween(a, b) | (layer << kLayerShift)};
}

// The live vertices of a path from head, counted up to limit.
inline int32_t LiveVertexCount(const VertexStore& s, int32_t head, int32_t limit) {
  int32_t n = 0;
  for (int32_t v = head; v && n < limit; v = s.NextLiveVertex(v))
    if (!(s[v].flags & kVertexDeleted)) ++n;
  return n;
}

}  // namespace lrt
