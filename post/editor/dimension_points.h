// The points a dimension tool takes from the object under its click: the
// object's pick points turned into the dimension's points by its kind.
#pragma once

#include <array>
#include <cstdint>

namespace layps {

// The pick points of the item under the click: the end nearest the click,
// the opposite end, the centre, and a rectangle's or text box's corners in
// order with the number of the one nearest the click.
struct ItemPickPoints {
  double nearX = 0, nearY = 0, farX = 0, farY = 0, centreX = 0, centreY = 0;
  std::array<std::array<double, 2>, 4> corners{};
  int32_t nearCorner = 0;
};

// Kinds of the item a dimension measures (a pad hole is no kernel item).
inline constexpr int32_t kPadHoleKind = 9;

// The dimension points (and, for arcs, circles and holes, the dimension
// kind) of an item of `kind` for the linear (mode 0) or angular (mode 1)
// tool; error 1 when the item gives no dimension of that tool.
void SetDimensionPoints(int32_t& error, int32_t mode, int32_t kind, const ItemPickPoints& p);
// Error 0 with the dimension points set from the object under (x, y),
// 1 when nothing suitable lies there.
void PickDimensionPoints(int32_t& error, int32_t mode, int32_t x, int32_t y);

}  // namespace layps
