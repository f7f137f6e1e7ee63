#include "layout/editing/rubber_bands.h"

#include "layout/editing/command_state.h"

namespace layed {

// The bands of the edit modes are not built yet: each only takes the end
// button, so that every command can still be ended.
void DragGraphicItem(int32_t, int32_t, int32_t) { TakeEndButtonPress(); }
void DragItemShape(int32_t, int32_t, int32_t) { TakeEndButtonPress(); }
void DragPourVertex(int32_t, int32_t, int32_t) { TakeEndButtonPress(); }
void DragPourArea(int32_t, int32_t, int32_t) { TakeEndButtonPress(); }
void DragPatternCell(int32_t, int32_t, int32_t) { TakeEndButtonPress(); }
void DragPatternOrigin(int32_t, int32_t, int32_t) { TakeEndButtonPress(); }

}  // namespace layed
