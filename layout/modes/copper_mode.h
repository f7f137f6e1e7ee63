// The Copper mode (edit mode 9).
#pragma once

#include <cstdint>

namespace layed {

// An idle click in the view at (x, y) in database units.
void CopperModeClick(int32_t& x, int32_t& y);

}  // namespace layed
