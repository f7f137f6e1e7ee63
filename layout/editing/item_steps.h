// The state steps of the Copper mode's commands: graphic items moved,
// placed and shaped (65 to 68, 78), the item property window (81), items
// in a box (69 to 72, 74, 75), the hatch set (79) and pour areas (91 to 94).
#pragma once

#include <cstdint>

namespace layed {

// The click at (x, y) in `state`; true while the command goes on.
bool StepItemState(int32_t state, int32_t& x, int32_t& y);
// The pour area of CurrentItem() made anew from the outline points (the
// old run removed only once the new one stands); false, with the old area
// kept, when it cannot be made.
bool ReplacePourArea(int32_t& x, int32_t& y);

}  // namespace layed
