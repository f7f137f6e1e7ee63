/*
 * Finds the pairs of edges whose boxes, widened by a reach, overlap, without testing every edge
 * against every other. Each box is entered in every grid cell it covers, and pairs are then formed
 * inside single cells, so the visitor sees near candidates and makes the exact test itself. The
 * boxes and the grid live for one call.
 */
#include "post/services/edge_pairs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace layps {

namespace {

struct Box {
  int64_t x0, y0, x1, y1;
};

// The ends are widened to 64 bits before the reach is applied, so that edges near the coordinate
// limits do not overflow.
Box Grown(const EdgeSegmentRecord& e, int64_t reach) {
  return {std::min<int64_t>(e.x1, e.x2) - reach, std::min<int64_t>(e.y1, e.y2) - reach,
          std::max<int64_t>(e.x1, e.x2) + reach, std::max<int64_t>(e.y1, e.y2) + reach};
}

}  // namespace

bool ForEachNearEdgePair(const EdgeList& edges, int32_t reach,
                         const std::function<bool(size_t, size_t)>& visit) {
  // Element 0 is no edge, and an empty list must not wrap the unsigned size.
  const size_t n = edges.size() <= 1 ? 0 : edges.size() - 1;
  if (n < 2) return true;
  std::vector<Box> boxes(n + 1);
  Box all{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (size_t k = 1; k <= n; ++k) {
    boxes[k] = Grown(edges[k], reach);
    all = {std::min(all.x0, boxes[k].x0), std::min(all.y0, boxes[k].y0), std::max(all.x1, boxes[k].x1),
           std::max(all.y1, boxes[k].y1)};
  }
  // About one edge per cell, no more cells along a side than edges.
  const double width = static_cast<double>(all.x1 - all.x0) + 1,
               height = static_cast<double>(all.y1 - all.y0) + 1;
  const auto count = static_cast<double>(n);
  // 100 edges over 1000 by 1000 units give a side of 100, so 10 by 10 cells; 10 edges over 1000 by
  // 1 units give a root of 10, which width / count raises to 100.
  const auto side = static_cast<int64_t>(
      std::ceil(std::max({std::sqrt(width * height / count), width / count, height / count, 1.0})));
  const int64_t columns = (all.x1 - all.x0) / side + 1, rows = (all.y1 - all.y0) / side + 1;
  std::vector<std::vector<uint32_t>> cells(static_cast<size_t>(columns * rows));
  auto column = [&](int64_t x) { return (x - all.x0) / side; };
  auto row = [&](int64_t y) { return (y - all.y0) / side; };
  for (size_t k = 1; k <= n; ++k) {
    const Box& b = boxes[k];
    for (int64_t r = row(b.y0); r <= row(b.y1); ++r)
      for (int64_t c = column(b.x0); c <= column(b.x1); ++c)
        cells[static_cast<size_t>(r * columns + c)].push_back(static_cast<uint32_t>(k));
  }
  // A pair meets in every cell both boxes cover: it is reported in the one
  // holding the lower-left corner of the boxes' overlap.
  for (int64_t r = 0; r < rows; ++r) {
    for (int64_t c = 0; c < columns; ++c) {
      const std::vector<uint32_t>& cell = cells[static_cast<size_t>(r * columns + c)];
      for (size_t a = 0; a < cell.size(); ++a) {
        for (size_t b = a + 1; b < cell.size(); ++b) {
          const Box& p = boxes[cell[a]];
          const Box& q = boxes[cell[b]];
          // Sharing a cell is not yet an overlap, as two small boxes can lie in opposite corners
          // of it. Boxes that just touch do count.
          if (p.x0 > q.x1 || q.x0 > p.x1 || p.y0 > q.y1 || q.y0 > p.y1) continue;
          if (column(std::max(p.x0, q.x0)) != c || row(std::max(p.y0, q.y0)) != r) continue;
          if (!visit(std::min(cell[a], cell[b]), std::max(cell[a], cell[b]))) return false;
        }
      }
    }
  }
  return true;
}

}  // namespace layps
