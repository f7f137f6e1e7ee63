/*
 * Gathers the copper of other nets whose frames lie near a box, then answers point distances from
 * the gathered copies without reading the kernel again. CopperItemsNear filters by net, layer,
 * kind and frame, and Distance works on the record and the grown frame stored there, so both must
 * be filled in before Distance is called.
 */
#include "layout/data/copper_items_near.h"

#include <algorithm>
#include <cmath>

#include "frame/geometry.h"
#include "layout/data/board.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kPourOutlineLine = 8;

}  // namespace

double NearCopperItem::Distance(double x, double y) const {
  const double rim = (r.style & KRN_ITEM_FILLED) != 0 ? 0 : r.width / 2.0;
  const double ax = r.x, ay = r.y;
  if (kind == KRN_ITEM_LINE)
    return frame::GetSegmentDistance(x, y, ax, ay, ax + r.shape1, ay + r.shape2) - r.width / 2.0;
  if (kind == KRN_ITEM_TRIANGLE) {
    const double px[3] = {ax, ax + r.shape1, ax + r.shape3}, py[3] = {ay, ay + r.shape2, ay + r.shape4};
    double d = 1e300;
    int32_t sides = 0;
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t j = (i + 1) % 3;
      d = std::min(d, frame::GetSegmentDistance(x, y, px[i], py[i], px[j], py[j]));
      // The sign tells on which side of the edge the point lies. Three equal signs mean inside,
      // whichever way round the corners run; a point on an edge gives 0 here, but then d is 0 as
      // well.
      const double cross = (px[j] - px[i]) * (y - py[i]) - (py[j] - py[i]) * (x - px[i]);
      sides += cross > 0 ? 1 : cross < 0 ? -1 : 0;
    }
    const bool inside = sides == 3 || sides == -3;
    return inside && rim == 0 ? 0 : d - rim;
  }
  return std::hypot(std::max({0.0, x1 - x, x - x2}), std::max({0.0, y1 - y, y - y2}));
}

std::vector<NearCopperItem> CopperItemsNear(int32_t layer, int32_t net, double x1, double y1, double x2,
                                            double y2, int32_t reach) {
  const int32_t copper = SpecialSymbolId(kCopperOffset);
  std::vector<int32_t> arrays = {S_SymbolItemArray(copper), DB_LayoutTextArray()};
  // Adding the copper symbol a second time would list its items twice.
  if (Board().currentBoardSymbol != 0 && Board().currentBoardSymbol != copper)
    arrays.push_back(S_SymbolItemArray(Board().currentBoardSymbol));
  std::vector<NearCopperItem> near;
  for (int32_t items : arrays) {
    for (int32_t i = 1, n = items != 0 ? OA_GetCount(items) : 0; i <= n; ++i) {
      const int32_t item = OA_Object(items, i);
      NearCopperItem c;
      c.kind = I_ReadItem(item, c.r);
      const ItemRecord& r = c.r;
      const int32_t itemLayer = r.layerByte & 31;
      int32_t frame[4] = {0, 0, 0, 0};
      if (c.kind == 0 || r.status == 0 || r.link == net || (r.layerByte & 0x60) != 0x60 ||
          (layer == kAnyCopperLayer ? itemLayer < 2 || itemLayer > 29 : itemLayer != layer) ||
          (c.kind == KRN_ITEM_LINE && (r.status & kPourOutlineLine) != 0) ||
          (c.kind == KRN_ITEM_TEXT && r.status != 1) || I_FrameItem(item, frame) == 0)
        continue;
      // Integer division rounds half the width up, so width 5 grows the frame by 3 rather than
      // 2.5.
      const double rim = (r.style & KRN_ITEM_FILLED) != 0 ? 0 : (r.width + 1) / 2;
      c.x1 = frame[0] - rim, c.y1 = frame[1] - rim, c.x2 = frame[2] + rim, c.y2 = frame[3] + rim;
      if (c.x1 > x2 + reach || c.x2 < x1 - reach || c.y1 > y2 + reach || c.y2 < y1 - reach) continue;
      near.push_back(c);
    }
  }
  return near;
}

}  // namespace layed
