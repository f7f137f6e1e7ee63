// The block states of the Block Edit mode (50 to 60): the block check, move,
// delete, lock, unlock, block file write or copy, block placement and the
// components of a box as text.
#pragma once

#include <cstdint>

namespace layed {

bool IsBlockState(int32_t state);
// The state's step at (x, y); true while the command goes on.
bool StepBlockState(int32_t state, int32_t x, int32_t y);

}  // namespace layed
