// The Components mode (edit mode 1).
#pragma once

#include <cstdint>

namespace layed {

// An idle click in the view at (x, y) in database units.
void ComponentsModeClick(int32_t& x, int32_t& y);

}  // namespace layed
