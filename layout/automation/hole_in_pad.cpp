#include "layout/automation/hole_in_pad.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "frame/geometry.h"
#include "layout/data/pin_copper.h"
#include "platform/kernel.h"

namespace layed {

namespace {

// The items' places are read rounded to whole units.
constexpr double kRounding = 1;

// How far (x, y) lies inside the shape's core (its points, or the convex
// polygon they bound), before the shape's rim: negative inside the
// polygon, by its distance to the nearest side.
double SignedDistance(const PinCopper::Shape& s, double x, double y) {
  if (s.count == 1) return std::hypot(x - s.x[0], y - s.y[0]);
  if (s.count == 2) return frame::GetSegmentDistance(x, y, s.x[0], s.y[0], s.x[1], s.y[1]);
  double outside = std::numeric_limits<double>::infinity(), inside = outside;
  bool left = false, right = false;
  for (int32_t i = 0; i < s.count; ++i) {
    const int32_t j = (i + 1) % s.count;
    const double ux = s.x[j] - s.x[i], uy = s.y[j] - s.y[i];
    const double turn = ux * (y - s.y[i]) - uy * (x - s.x[i]);
    left = left || turn > 0;
    right = right || turn < 0;
    const double length = std::hypot(ux, uy);
    if (length > 0) inside = std::min(inside, std::abs(turn) / length);
    outside = std::min(outside, frame::GetSegmentDistance(x, y, s.x[i], s.y[i], s.x[j], s.y[j]));
  }
  return left && right ? outside : -inside;
}

}  // namespace

double HoleDepthInPad(int32_t stack, int32_t layer, int32_t x, int32_t y, int32_t holeDiameter) {
  std::vector<PinCopper::Shape> shapes;
  const int32_t items = S_PadStackItemArray(stack);
  for (int32_t k = 1, n = items != 0 ? OA_GetCount(items) : 0; k <= n; ++k) {
    ItemRecord r;
    if (I_ReadItemAbs(OA_Object(items, k), r) != 0 && (r.status & KRN_PAD_ITEM) != 0 &&
        (r.layerByte & 31) == layer)
      AddItemShapes(r, layer, shapes);
  }
  double depth = -std::numeric_limits<double>::infinity();
  for (const PinCopper::Shape& s : shapes)
    depth = std::max(depth, s.rim - SignedDistance(s, x, y) - holeDiameter / 2.0);
  return depth;
}

bool IsHoleInsidePad(int32_t stack, int32_t layer, int32_t x, int32_t y, int32_t holeDiameter) {
  return holeDiameter > 0 && HoleDepthInPad(stack, layer, x, y, holeDiameter) >= -kRounding;
}

}  // namespace layed
