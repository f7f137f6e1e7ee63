/*
 * Finds the bounding box of a list of outline corners, shifts the list so that the box lies around
 * the origin, and tells whether the outline encloses any area. RecentreCorners subtracts one shift
 * from all corners; each axis of it is worked out alone by Shift from that axis's limits. An empty
 * list gives an all-zero box and counts as incomplete.
 */
#include "layout/dialogs/board_corners.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

// In 64 bits: a box as wide as the 32-bit range still recentres.
int64_t RoundToThousand(int64_t v) { return std::llround(static_cast<double>(v) / 1000.0) * 1000; }

int64_t Centre(int32_t min, int32_t max) {
  return static_cast<int64_t>(rt::Round((static_cast<double>(max) - min) / 2.0 + min));
}

// Equals min minus its rounded distance from the centre, so subtracting it puts min on a multiple
// of 1000. For 0 to 2500 the centre is 1250, -1250 rounds to -1000 and the shift is 1000, leaving
// -1000 to 1500.
int32_t Shift(int32_t min, int32_t max) {
  const int64_t c = Centre(min, max);
  const int64_t shifted = int64_t{min} - c;
  return static_cast<int32_t>(
      std::clamp<int64_t>(c + shifted - RoundToThousand(shifted), INT32_MIN, INT32_MAX));
}

}  // namespace

CornerBox BoxOfCorners(const std::vector<Corner>& corners) {
  if (corners.empty()) return {};
  CornerBox b{corners[0].first, corners[0].first, corners[0].second, corners[0].second};
  for (const auto& [x, y] : corners) {
    b.minX = std::min(b.minX, x);
    b.maxX = std::max(b.maxX, x);
    b.minY = std::min(b.minY, y);
    b.maxY = std::max(b.maxY, y);
  }
  return b;
}

Corner RecentreShift(const CornerBox& box) { return {Shift(box.minX, box.maxX), Shift(box.minY, box.maxY)}; }

void RecentreCorners(std::vector<Corner>& corners) {
  const Corner shift = RecentreShift(BoxOfCorners(corners));
  for (auto& [x, y] : corners) {
    x -= shift.first;
    y -= shift.second;
  }
}

bool IsOutlineIncomplete(const std::vector<Corner>& corners) {
  const CornerBox b = BoxOfCorners(corners);
  if (corners.size() < 4 || b.Width() == 0 || b.Height() == 0) return true;
  // Corners all on one slanted line enclose nothing either.
  const Corner& p = corners[0];
  // The width is not zero here, so some corner differs from the first and the iterator can be
  // dereferenced.
  const auto other = std::find_if(corners.begin(), corners.end(), [&p](const Corner& c) { return c != p; });
  const int64_t dx = int64_t{other->first} - p.first, dy = int64_t{other->second} - p.second;
  return std::all_of(corners.begin(), corners.end(), [&](const Corner& c) {
    return static_cast<__int128>(dx) * (int64_t{c.second} - p.second) ==
           static_cast<__int128>(dy) * (int64_t{c.first} - p.first);
  });
}

}  // namespace layed
