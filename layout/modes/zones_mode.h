// The Keep-off Zones mode (edit mode 8).
#pragma once

#include <cstdint>

namespace layed {

// An idle click in the view at (x, y) in database units.
void ZonesModeClick(int32_t& x, int32_t& y);

}  // namespace layed
