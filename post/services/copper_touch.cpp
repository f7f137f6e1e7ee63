/*
 * Answers whether pads, pins, frames and hole openings meet the prepared copper areas, by bringing
 * each shape into the form the layout tests take. An exceptNet of 0 tests the prepared tables
 * directly; another value tests a table built by ForeignCopperAreas for that call.
 * PreparedCopperAreas must therefore be filled first.
 */
#include "post/services/copper_touch.h"

#include "platform/runtime/basic/basic.h"
#include "post/services/containment.h"

namespace layps {

bool IsPadItemTouchingCopperAreas(const ItemRecord& pad, int32_t exceptNet) {
  return exceptNet == 0 ? layed::IsPadItemTouchingCopperAreas(pad, PreparedCopperAreas())
                        : layed::IsPadItemTouchingCopperAreas(pad, ForeignCopperAreas(exceptNet));
}

bool IsPadFrameTouchingCopperAreas(const std::array<int32_t, 4>& frame, int32_t exceptNet) {
  const auto [x1, y1, x2, y2] = frame;
  if (exceptNet == 0) return IsQuadTouchingCopperAreas({x1, y1, x1, y2, x2, y2, x2, y1});
  // The conversions are spelled out because braces do not allow narrowing from int32_t to double.
  SegmentOutlineRecord quad;
  quad.corners = {double(x1), double(y1), double(x1), double(y2),
                  double(x2), double(y2), double(x2), double(y1)};
  return IsQuadTouchingCopperAreas(quad, ForeignCopperAreas(exceptNet));
}

// Returned by value and built anew at each call, so a caller with many shapes of one net can keep
// the result.
layed::CopperAreaTables ForeignCopperAreas(int32_t net) {
  return layed::ForeignCopperAreas(PreparedCopperAreas(), net);
}

bool IsQuadTouchingCopperAreas(const std::array<int32_t, 8>& corners) {
  SegmentOutlineRecord quad;
  for (size_t k = 0; k < 8; ++k) quad.corners[k] = corners[k];
  return IsQuadTouchingCopperAreas(quad, PreparedCopperAreas());
}

double HoleOpeningInPour(int32_t x, int32_t y, int32_t holeDiameter) {
  if (holeDiameter <= 0) return 0;
  // The square around the opening is what gets tested: a radius of 50 at (1000, 2000) gives the
  // frame 950, 1950, 1050, 2050. No net is excepted, so areas of the hole's own net count too.
  const double r = HoleOpeningRadius(holeDiameter);
  return IsPadFrameTouchingCopperAreas(
             {rt::ClampLng(x - r), rt::ClampLng(y - r), rt::ClampLng(x + r), rt::ClampLng(y + r)})
             ? r
             : 0;
}

bool IsPinTouchingCopperAreas(int32_t stack, int32_t holeDiameter, int32_t x, int32_t y, int32_t layer,
                              int32_t exceptNet) {
  if (exceptNet == 0)
    return layed::IsPinTouchingCopperAreas(stack, holeDiameter, x, y, layer, PreparedCopperAreas());
  return layed::IsPinTouchingCopperAreas(stack, holeDiameter, x, y, layer, ForeignCopperAreas(exceptNet));
}

}  // namespace layps
