#include "post/services/copper_touch.h"

#include <algorithm>
#include <cmath>

#include "frame/system_tables.h"
#include "layout/automation/pad_stack_measure.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/containment.h"

namespace layps {

bool IsPadFrameTouchingCopperAreas(const std::array<int32_t, 4>& frame, int32_t exceptNet) {
  const auto [x1, y1, x2, y2] = frame;
  if (exceptNet == 0) return IsQuadTouchingCopperAreas({x1, y1, x1, y2, x2, y2, x2, y1});
  SegmentOutlineRecord quad;
  quad.corners = {double(x1), double(y1), double(x1), double(y2),
                  double(x2), double(y2), double(x2), double(y1)};
  return IsQuadTouchingCopperAreas(quad, ForeignCopperAreas(exceptNet));
}

layed::CopperAreaTables ForeignCopperAreas(int32_t net) {
  const layed::CopperAreaTables& all = PreparedCopperAreas();
  layed::CopperAreaTables others;
  others.vertices = all.vertices;
  for (size_t a = 1; a < all.areas.size(); ++a)
    if (all.areas[a].net != net) others.areas.push_back(all.areas[a]);
  return others;
}

bool IsQuadTouchingCopperAreas(const std::array<int32_t, 8>& corners) {
  SegmentOutlineRecord quad;
  for (size_t k = 0; k < 8; ++k) quad.corners[k] = corners[k];
  return IsQuadTouchingCopperAreas(quad, PreparedCopperAreas());
}

std::array<int32_t, 4> PadFrameOnLayer(int32_t stack, int32_t layer, double& width, double& height) {
  layed::PadStackMeasure m;
  m.growFactor = 1;
  m.firstLayer = m.lastLayer = layer;
  m.padStack = stack;
  m.x1 = m.y1 = 220000000;
  m.x2 = m.y2 = -220000000;
  layed::MeasurePadStackOnLayers(m);
  width = m.width;
  height = m.height;
  return {m.x1, m.y1, m.x2, m.y2};
}

int32_t PourClearance(int32_t gap) { return gap > 0 ? gap : frame::Tables().defaultGaps[0]; }

double HoleOpeningRadius(int32_t holeDiameter) { return holeDiameter / 2.0 + frame::Tables().defaultGaps[0]; }

double HoleOpeningInPour(int32_t x, int32_t y, int32_t holeDiameter) {
  if (holeDiameter <= 0) return 0;
  const double r = HoleOpeningRadius(holeDiameter);
  return IsPadFrameTouchingCopperAreas(
             {rt::ClampLng(x - r), rt::ClampLng(y - r), rt::ClampLng(x + r), rt::ClampLng(y + r)})
             ? r
             : 0;
}

std::array<int32_t, 4> PinFrameOnLayer(int32_t stack, int32_t layer, int32_t x, int32_t y,
                                       int32_t holeDiameter, double& width, double& height) {
  const std::array<int32_t, 4> frame = PadFrameOnLayer(stack, layer, width, height);
  const bool pad = frame[0] <= frame[2];
  if (holeDiameter <= 0 || (pad && holeDiameter <= std::min(width, height))) return frame;
  const int32_t r = static_cast<int32_t>(std::ceil(HoleOpeningRadius(holeDiameter)));
  if (!pad) {
    width = height = 0;
    return {x - r, y - r, x + r, y + r};
  }
  // A hole wider than its pad is opened beyond the pad's sides too.
  return {std::min(frame[0], x - r), std::min(frame[1], y - r), std::max(frame[2], x + r),
          std::max(frame[3], y + r)};
}

bool IsPinTouchingCopperAreas(int32_t stack, int32_t holeDiameter, int32_t x, int32_t y, int32_t layer,
                              int32_t exceptNet, double& width, double& height) {
  const std::array<int32_t, 4> frame = PinFrameOnLayer(stack, layer, x, y, holeDiameter, width, height);
  return frame[0] <= frame[2] && IsPadFrameTouchingCopperAreas(frame, exceptNet);
}

}  // namespace layps
