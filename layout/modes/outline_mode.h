// The Board Outline mode (edit mode 6).
#pragma once

#include <cstdint>

namespace layed {

// An idle click in the view at (x, y) in database units.
void OutlineModeClick(int32_t& x, int32_t& y);

}  // namespace layed
