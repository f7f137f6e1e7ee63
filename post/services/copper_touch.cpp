#include "post/services/copper_touch.h"

#include <cmath>
#include <numbers>

#include "frame/geometry.h"
#include "frame/system_tables.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/containment.h"

namespace layps {

namespace {
int32_t Sign(int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
constexpr double kRadiansPerDegree = std::numbers::pi / 180;
}  // namespace

ItemRecord GrownPadItem(const ItemRecord& pad, int32_t gap) {
  ItemRecord g = pad;
  if (pad.kind == KRN_ITEM_CIRCLE) g.shape1 = pad.shape1 + gap;
  if (pad.kind != KRN_ITEM_RECTANGLE) return g;
  g.shape1 = (std::abs(pad.shape1) + 2 * gap) * Sign(pad.shape1);
  g.shape2 = (std::abs(pad.shape2) + 2 * gap) * Sign(pad.shape2);
  const double e =
      frame::GetVectorAngle(-Sign(pad.shape1) * gap, -Sign(pad.shape2) * gap) + pad.rotation / 1000.0;
  const double d = gap * std::numbers::sqrt2;
  g.x = rt::ClampLng(std::nearbyint(pad.x + d * std::cos(e * kRadiansPerDegree)));
  g.y = rt::ClampLng(std::nearbyint(pad.y + d * std::sin(e * kRadiansPerDegree)));
  return g;
}

bool IsPadItemTouchingCopperAreas(const ItemRecord& pad, int32_t exceptNet) {
  if (pad.kind == KRN_ITEM_CIRCLE) {
    const double r = std::abs(static_cast<double>(pad.shape1));
    return IsPadFrameTouchingCopperAreas(
        {rt::ClampLng(std::floor(pad.x - r)), rt::ClampLng(std::floor(pad.y - r)),
         rt::ClampLng(std::ceil(pad.x + r)), rt::ClampLng(std::ceil(pad.y + r))},
        exceptNet);
  }
  if (pad.kind != KRN_ITEM_RECTANGLE) return false;
  const double a = pad.rotation / 1000.0 * kRadiansPerDegree;
  const double ux = pad.shape1 * std::cos(a), uy = pad.shape1 * std::sin(a);
  const double vx = -pad.shape2 * std::sin(a), vy = pad.shape2 * std::cos(a);
  SegmentOutlineRecord quad;
  quad.corners = {double(pad.x),   double(pad.y),   pad.x + ux, pad.y + uy,
                  pad.x + ux + vx, pad.y + uy + vy, pad.x + vx, pad.y + vy};
  return exceptNet == 0 ? IsQuadTouchingCopperAreas(quad, PreparedCopperAreas())
                        : IsQuadTouchingCopperAreas(quad, ForeignCopperAreas(exceptNet));
}

bool IsPadFrameTouchingCopperAreas(const std::array<int32_t, 4>& frame, int32_t exceptNet) {
  const auto [x1, y1, x2, y2] = frame;
  if (exceptNet == 0) return IsQuadTouchingCopperAreas({x1, y1, x1, y2, x2, y2, x2, y1});
  SegmentOutlineRecord quad;
  quad.corners = {double(x1), double(y1), double(x1), double(y2),
                  double(x2), double(y2), double(x2), double(y1)};
  return IsQuadTouchingCopperAreas(quad, ForeignCopperAreas(exceptNet));
}

layed::CopperAreaTables ForeignCopperAreas(int32_t net) {
  return layed::ForeignCopperAreas(PreparedCopperAreas(), net);
}

bool IsQuadTouchingCopperAreas(const std::array<int32_t, 8>& corners) {
  SegmentOutlineRecord quad;
  for (size_t k = 0; k < 8; ++k) quad.corners[k] = corners[k];
  return IsQuadTouchingCopperAreas(quad, PreparedCopperAreas());
}

int32_t PourClearance(int32_t gap) { return gap > 0 ? gap : frame::Tables().defaultGaps[0]; }

double HoleOpeningInPour(int32_t x, int32_t y, int32_t holeDiameter) {
  if (holeDiameter <= 0) return 0;
  const double r = HoleOpeningRadius(holeDiameter);
  return IsPadFrameTouchingCopperAreas(
             {rt::ClampLng(x - r), rt::ClampLng(y - r), rt::ClampLng(x + r), rt::ClampLng(y + r)})
             ? r
             : 0;
}

bool IsPinTouchingCopperAreas(int32_t stack, int32_t holeDiameter, int32_t x, int32_t y, int32_t layer,
                              int32_t exceptNet, double& width, double& height) {
  if (exceptNet == 0)
    return layed::IsPinTouchingCopperAreas(stack, holeDiameter, x, y, layer, PreparedCopperAreas(), width,
                                           height);
  return layed::IsPinTouchingCopperAreas(stack, holeDiameter, x, y, layer, ForeignCopperAreas(exceptNet),
                                         width, height);
}

}  // namespace layps
