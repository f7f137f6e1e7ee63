#include "layout/editing/rubber_bands.h"

#include "layout/editing/command_state.h"

namespace layed {

// The bands of the edit modes are not built yet: each only takes the end
// button, so that every command can still be ended.
void DragSelectionVector(int32_t, int32_t, int32_t) { TakeEndButtonPress(); }
void DragGraphicItem(int32_t, int32_t, int32_t) { TakeEndButtonPress(); }
void DragItemShape(int32_t, int32_t, int32_t) { TakeEndButtonPress(); }
void DragBlockScale(int32_t, int32_t, int32_t, int32_t) { TakeEndButtonPress(); }
void DragPourVertex(int32_t, int32_t, int32_t) { TakeEndButtonPress(); }
void DragPourArea(int32_t, int32_t, int32_t) { TakeEndButtonPress(); }
void DragPatternCell(int32_t, int32_t, int32_t) { TakeEndButtonPress(); }
void DragPatternOrigin(int32_t, int32_t, int32_t) { TakeEndButtonPress(); }

// The box (kind 1) keeps its second corner at the cursor and its extent as
// first corner minus second; its outline is not drawn yet.
void DragBlockVector(int32_t, int32_t x, int32_t y, int32_t kind) {
  if (kind == 1) {
    CommandFlags& c = Command();
    c.SelectionBox = {x, y, c.AnchorPoint[0] - x, c.AnchorPoint[1] - y};
  }
  TakeEndButtonPress();
}

}  // namespace layed
