#include "layout/editing/mode_operations.h"

namespace layed {

// The edit modes' operations are not built yet: those with an error flag
// refuse, the others do nothing.
void MoveComponentSelection(int32_t& error, int32_t, int32_t, int32_t) { error = 1; }
void SwapComponentPositions(int32_t& error, int32_t, int32_t, int32_t) { error = 1; }
void SwapPins(int32_t& error, int32_t, int32_t) { error = 1; }

}  // namespace layed
