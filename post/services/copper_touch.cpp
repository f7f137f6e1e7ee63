#include "post/services/copper_touch.h"

namespace layps {

// The pour-area tables these tests run against are not built yet: every
// shape counts as touching, so an opening pass cuts out too much rather
// than leaving copper bridged.
bool IsPadFrameTouchingCopperAreas(const std::array<int32_t, 4>& frame) {
  (void)frame;
  return true;
}

bool IsQuadTouchingCopperAreas(const std::array<int32_t, 8>& corners) {
  (void)corners;
  return true;
}

}  // namespace layps
