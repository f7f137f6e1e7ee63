// The Traces mode (edit mode 2).
#pragma once

#include <cstdint>

namespace layed {

// An idle click in the view at (x, y) in database units.
void TracesModeClick(int32_t& x, int32_t& y);

}  // namespace layed
