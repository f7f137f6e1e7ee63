#include "post/services/copper_touch.h"

#include "post/services/containment.h"

namespace layps {

bool IsPadFrameTouchingCopperAreas(const std::array<int32_t, 4>& frame) {
  const auto [x1, y1, x2, y2] = frame;
  return IsQuadTouchingCopperAreas({x1, y1, x1, y2, x2, y2, x2, y1});
}

bool IsQuadTouchingCopperAreas(const std::array<int32_t, 8>& corners) {
  SegmentOutlineRecord quad;
  for (size_t k = 0; k < 8; ++k) quad.corners[k] = corners[k];
  return IsQuadTouchingCopperAreas(quad, PreparedCopperAreas());
}

}  // namespace layps
