// The Block Edit mode (edit mode 5).
#pragma once

#include <cstdint>

namespace layed {

// An idle click in the view at (x, y) in database units: the selected
// function's command started from the snapped point.
void BlockModeClick(int32_t& x, int32_t& y);
// The mode's operations handed to the block states' steps.
void InstallBlockOperations();

}  // namespace layed
