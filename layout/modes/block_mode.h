// The Block Edit mode (edit mode 5).
#pragma once

#include <cstdint>

namespace layed {

// An idle click in the view at (x, y) in database units.
void BlockModeClick(int32_t& x, int32_t& y);

}  // namespace layed
