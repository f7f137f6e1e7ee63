// The Copper mode (edit mode 9): lines, rectangles, circles and arcs of the
// copper symbol from the markers or the pointer, moved, copied, shaped,
// deleted or changed in width, gap, layer or net, alone or in a box; pour
// areas; the hatch set; tear drops.
#pragma once

#include <cstdint>

namespace layed {

// An idle click in the view at (x, y) in database units.
void CopperModeClick(int32_t& x, int32_t& y);

}  // namespace layed
