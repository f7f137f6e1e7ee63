// The holes still to be drilled, for the nearest-neighbour order: distinct
// hole points in a uniform grid, each point with the list positions of its
// holes, so the next hole is found near the current one instead of by a
// scan of the whole rest of the list.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "post/drill/drill_database.h"

namespace layps {

class NearestHoleIndex {
 public:
  // The holes at positions first..last of `holes`.
  NearestHoleIndex(const std::vector<DrillHoleRecord>& holes, int32_t first, int32_t last);

  // The position of the remaining hole nearest to (x, y) by the sum of the
  // axis distances; of several equally near, the lowest position. Call only
  // while a hole remains.
  int32_t Nearest(int32_t x, int32_t y) const;
  // The hole at `position` leaves the index.
  void Remove(int32_t position);
  // The remaining hole at `from` is now at `to`.
  void Move(int32_t from, int32_t to);

 private:
  struct Point {
    int32_t x = 0, y = 0;
    std::set<int32_t> positions;  // of the remaining holes at this point
  };
  int64_t CellIndex(int64_t cx, int64_t cy) const { return cy * columns_ + cx; }
  int64_t Column(int32_t x) const { return (static_cast<int64_t>(x) - minX_) / cellSize_; }
  int64_t Row(int32_t y) const { return (static_cast<int64_t>(y) - minY_) / cellSize_; }
  void Scan(int64_t cx, int64_t cy, int32_t x, int32_t y, int64_t& best, int32_t& bestPosition) const;

  std::vector<Point> points_;
  std::vector<int32_t> pointOfPosition_;     // by position - first_
  std::vector<std::vector<int32_t>> cells_;  // point indices with a remaining hole
  std::vector<int32_t> slotInCell_;          // by point index
  int32_t first_ = 0;
  int64_t minX_ = 0, minY_ = 0, cellSize_ = 1, columns_ = 1, rows_ = 1;
};

}  // namespace layps
