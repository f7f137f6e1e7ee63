// The placed extent of a layout component, as the placement patterns size
// and snap it.
#pragma once

#include <array>
#include <cstdint>

namespace layed {

// x1, y1, x2, y2 of the union of the component's pads and its package's
// graphic items as placed; a package without pads or without items is the
// other alone, one with neither the point (x, y) of its origin.
std::array<int32_t, 4> ComponentExtent(int32_t id, int32_t x, int32_t y);

}  // namespace layed
