// The Texts mode (edit mode 3).
#pragma once

#include <cstdint>

namespace layed {

// An idle click in the view at (x, y) in database units.
void TextsModeClick(int32_t& x, int32_t& y);

}  // namespace layed
