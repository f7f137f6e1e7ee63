// The dimension states: the drill template's legend frame following the
// cursor (40), the dimension line of a linear, radius or diameter (41) or an
// angular dimension (43), and the dimension's text position (42).
#pragma once

#include <cstdint>

namespace layps {

// The legend frame's top-left corner at the point, its right edge kept
// within +220,000,000 and its bottom edge within -220,000,000.
void TrackFrameMove(int16_t shift, int32_t& x, int32_t& y);

}  // namespace layps
