/*
 * Decides whether a point lies under a shape that opens the pours. IsUnderRelieveItem asks the
 * kernel's cover test over the mask symbol's items first, then checks the layer's filled
 * rectangles and circles by their geometry, using IsPointInRotatedRect for the rectangles.
 */
#include "layout/automation/relieve_items.h"

#include <array>
#include <cmath>
#include <numbers>

#include "frame/geometry.h"
#include "layout/data/board.h"
#include "platform/kernel.h"

namespace layed {

namespace {
constexpr double kRadiansPerDegree = std::numbers::pi / 180;
// The cover distance of the airgap mask's items.
constexpr int32_t kRelieveAperture = 2;
}  // namespace

bool IsPointInRotatedRect(int32_t x, int32_t y, int32_t rotation, int32_t px, int32_t py, int32_t length,
                          int32_t width) {
  // At rotation 0, corner (0, 0), length 100 and width 50 the corners are (0, 0), (100, 0), (100,
  // 50), (0, 50). Point (50, 25) has the same turn at all four edges; (150, 25) turns the other
  // way at the second and is outside.
  const double phi = rotation / 1000.0 * kRadiansPerDegree;
  const double perpendicular = phi + 90 * kRadiansPerDegree;
  const double ax = px + length * std::cos(phi), ay = py + length * std::sin(phi);
  const double bx = px + width * std::cos(perpendicular), by = py + width * std::sin(perpendicular);
  const double cx = bx + length * std::cos(phi), cy = by + length * std::sin(phi);
  // Inside where no edge, taken round the corners, turns the other way.
  const std::array<double, 10> corners{double(px), double(py), ax, ay,         cx,
                                       cy,         bx,         by, double(px), double(py)};
  int32_t turn = 0;
  // Runs for k = 0, 2, 4 and 6, one edge each; the first corner is repeated at the end to close
  // the fourth.
  for (size_t k = 0; k + 3 < corners.size(); k += 2) {
    const int32_t t =
        frame::GetTurnDirection(x, y, corners[k], corners[k + 1], corners[k + 2], corners[k + 3]);
    // A point on the edge's line has no turn and is left to the other edges, which keeps the
    // border inside.
    if (t == 0) continue;
    if (turn != 0 && t != turn) return false;
    turn = t;
  }
  return true;
}

bool IsUnderRelieveItem(int32_t x, int32_t y, int32_t layer) {
  const int32_t items = S_SymbolItemArray(SpecialSymbolId(kAirgapMaskOffset));
  if (items == 0 || OA_GetCount(items) == 0) return false;
  if (OA_Cover(items, 1, x, y, kRelieveAperture) != 0) return true;
  const int32_t count = OA_GetCount(items);
  for (int32_t i = 1; i <= count; ++i) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(items, i), r) == 0) continue;
    if ((r.layerByte & 31) != layer || r.link != 0 || (r.style & KRN_ITEM_FILLED) == 0) continue;
    if (r.kind == KRN_ITEM_RECTANGLE && IsPointInRotatedRect(x, y, r.rotation, r.x, r.y, r.shape1, r.shape2))
      return true;
    // shape1 serves as the radius here, and the differences are taken in double so that far
    // coordinates cannot overflow.
    if (r.kind == KRN_ITEM_CIRCLE &&
        std::hypot(static_cast<double>(x) - r.x, static_cast<double>(y) - r.y) <= r.shape1)
      return true;
  }
  return false;
}

}  // namespace layed
