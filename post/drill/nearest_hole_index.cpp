/*
 * Merges drill holes that share a coordinate into points, files the points in a grid of square
 * cells and answers nearest-hole queries by searching outward ring by ring. The constructor builds
 * points and grid once; afterwards Nearest reads them, while Remove and Move keep the positions up
 * to date as the caller takes holes out and reorders its list. Cells, slots and the
 * position-to-point map must agree, because the search reads the first position of a point in a
 * cell without checking that there is one.
 */
#include "post/drill/nearest_hole_index.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

namespace layps {

namespace {
// Both halves go through uint32_t, since a negative y widened with its sign would overwrite the
// half that holds x: (1, -1) gives 0x00000001FFFFFFFF.
uint64_t PointKey(int32_t x, int32_t y) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}
}  // namespace

NearestHoleIndex::NearestHoleIndex(const std::vector<DrillHoleRecord>& holes, int32_t first, int32_t last)
    : first_(first) {
  std::unordered_map<uint64_t, int32_t> pointOf;
  for (int32_t p = first; p <= last; ++p) {
    const DrillHoleRecord& h = holes[static_cast<size_t>(p)];
    auto [it, added] = pointOf.try_emplace(PointKey(h.X, h.Y), static_cast<int32_t>(points_.size()));
    if (added) points_.push_back(Point{h.X, h.Y, {}});
    points_[static_cast<size_t>(it->second)].positions.insert(p);
    pointOfPosition_.push_back(it->second);
  }
  if (points_.empty()) return;
  int64_t maxX = points_[0].x, maxY = points_[0].y;
  minX_ = maxX;
  minY_ = maxY;
  for (const Point& p : points_) {
    minX_ = std::min<int64_t>(minX_, p.x);
    minY_ = std::min<int64_t>(minY_, p.y);
    maxX = std::max<int64_t>(maxX, p.x);
    maxY = std::max<int64_t>(maxY, p.y);
  }
  // About one point per cell over the points' box; no more cells along a
  // side than points, however flat the box.
  const double width = static_cast<double>(maxX - minX_) + 1, height = static_cast<double>(maxY - minY_) + 1;
  const auto count = static_cast<double>(points_.size());
  // Ten points in a box 1000 wide and 1 high: the root alone gives side 10 and 100 columns, but
  // width / count raises the side to 100, which leaves 10 columns.
  const double side = std::max({std::sqrt(width * height / count), width / count, height / count});
  cellSize_ = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(side)));
  columns_ = (maxX - minX_) / cellSize_ + 1;
  rows_ = (maxY - minY_) / cellSize_ + 1;
  cells_.resize(static_cast<size_t>(columns_ * rows_));
  slotInCell_.resize(points_.size());
  for (size_t i = 0; i < points_.size(); ++i) {
    std::vector<int32_t>& cell =
        cells_[static_cast<size_t>(CellIndex(Column(points_[i].x), Row(points_[i].y)))];
    slotInCell_[i] = static_cast<int32_t>(cell.size());
    cell.push_back(static_cast<int32_t>(i));
  }
}

void NearestHoleIndex::Scan(int64_t cx, int64_t cy, int32_t x, int32_t y, int64_t& best,
                            int32_t& bestPosition) const {
  for (int32_t i : cells_[static_cast<size_t>(CellIndex(cx, cy))]) {
    const Point& p = points_[static_cast<size_t>(i)];
    const int64_t d = std::llabs(static_cast<int64_t>(p.y) - y) + std::llabs(static_cast<int64_t>(p.x) - x);
    // The set is ordered, so its first element is the lowest position at this point, which settles
    // ties between holes at one coordinate.
    const int32_t position = *p.positions.begin();
    if (d < best || (d == best && position < bestPosition)) {
      best = d;
      bestPosition = position;
    }
  }
}

// Rings of cells round the one holding (x, y); a point in ring r lies more
// than (r - 1) cell sides away on one axis, so the search ends at the first
// ring that cannot hold a point as near as the best one (ties included).
int32_t NearestHoleIndex::Nearest(int32_t x, int32_t y) const {
  // A query outside the points' box starts from the nearest border cell.
  const int64_t cx = std::clamp<int64_t>(Column(x), 0, columns_ - 1);
  const int64_t cy = std::clamp<int64_t>(Row(y), 0, rows_ - 1);
  int64_t best = std::numeric_limits<int64_t>::max();
  int32_t bestPosition = std::numeric_limits<int32_t>::max();
  const int64_t lastRing = std::max({cx, columns_ - 1 - cx, cy, rows_ - 1 - cy});
  for (int64_t r = 0; r <= lastRing; ++r) {
    // With cells of side 100 and a best distance of 150, ring 2 is still searched (100) and ring 3
    // ends the loop (200).
    if (best != std::numeric_limits<int64_t>::max() && (r - 1) * cellSize_ > best) break;
    const int64_t x0 = cx - r, x1 = cx + r, y0 = cy - r, y1 = cy + r;
    const int64_t left = std::max<int64_t>(x0, 0), right = std::min(x1, columns_ - 1);
    const int64_t bottom = std::max<int64_t>(y0 + 1, 0), top = std::min(y1 - 1, rows_ - 1);
    // The ring's two rows include the corners and its two columns leave them out; the r > 0 tests
    // keep the single cell of ring 0 from being scanned twice.
    if (y0 >= 0)
      for (int64_t gx = left; gx <= right; ++gx) Scan(gx, y0, x, y, best, bestPosition);
    if (r > 0 && y1 < rows_)
      for (int64_t gx = left; gx <= right; ++gx) Scan(gx, y1, x, y, best, bestPosition);
    if (x0 >= 0)
      for (int64_t gy = bottom; gy <= top; ++gy) Scan(x0, gy, x, y, best, bestPosition);
    if (r > 0 && x1 < columns_)
      for (int64_t gy = bottom; gy <= top; ++gy) Scan(x1, gy, x, y, best, bestPosition);
  }
  return bestPosition;
}

void NearestHoleIndex::Remove(int32_t position) {
  const int32_t i = pointOfPosition_[static_cast<size_t>(position - first_)];
  Point& p = points_[static_cast<size_t>(i)];
  p.positions.erase(position);
  if (!p.positions.empty()) return;
  // The point's last hole is gone, so it must leave its cell. The cell's last point takes over the
  // slot, which avoids shifting the others; its slot number has to be updated before pop_back
  // drops the duplicate.
  std::vector<int32_t>& cell = cells_[static_cast<size_t>(CellIndex(Column(p.x), Row(p.y)))];
  const int32_t slot = slotInCell_[static_cast<size_t>(i)];
  cell[static_cast<size_t>(slot)] = cell.back();
  slotInCell_[static_cast<size_t>(cell.back())] = slot;
  cell.pop_back();
}

// Remove the hole formerly at `to` first: the map entry for `to` is overwritten here, and its old
// point would otherwise keep a position that is no longer its own.
void NearestHoleIndex::Move(int32_t from, int32_t to) {
  const int32_t i = pointOfPosition_[static_cast<size_t>(from - first_)];
  std::set<int32_t>& positions = points_[static_cast<size_t>(i)].positions;
  positions.erase(from);
  positions.insert(to);
  pointOfPosition_[static_cast<size_t>(to - first_)] = i;
}

}  // namespace layps
