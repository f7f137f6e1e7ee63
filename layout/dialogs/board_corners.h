// The board size dialog's corner list: corners in drawing order, the last
// entry repeating the first, placed around the origin with the lower-left
// corner of their box on a multiple of 1000 database units.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace layed {

using Corner = std::pair<int32_t, int32_t>;

// The largest board side and step.
inline constexpr int32_t kBoardLimit = 220000000;

struct CornerBox {
  int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
  int64_t Width() const { return int64_t{maxX} - minX; }
  int64_t Height() const { return int64_t{maxY} - minY; }
};

CornerBox BoxOfCorners(const std::vector<Corner>& corners);
// What recentring subtracts from every corner of a list with box `box`:
// the box centred on the origin (halves to even), then its lower-left
// corner moved to the nearest multiple of 1000 (halves away from zero).
Corner RecentreShift(const CornerBox& box);
void RecentreCorners(std::vector<Corner>& corners);
// Fewer than three corners, or corners enclosing no area.
bool IsOutlineIncomplete(const std::vector<Corner>& corners);

}  // namespace layed
