#include "layout/editing/rubber_bands.h"

#include "layout/editing/command_state.h"

namespace layed {

// The bands of the pattern modes are not built yet: each only takes the
// end button, so that every command can still be ended.
void DragPatternCell(int32_t, int32_t, int32_t) { TakeEndButtonPress(); }
void DragPatternOrigin(int32_t, int32_t, int32_t) { TakeEndButtonPress(); }

}  // namespace layed
