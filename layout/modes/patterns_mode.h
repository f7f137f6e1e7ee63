// The Placement Patterns mode (edit mode 7).
#pragma once

#include <cstdint>

namespace layed {

// An idle click in the view at (x, y) in database units.
void PatternsModeClick(int32_t& x, int32_t& y);

}  // namespace layed
