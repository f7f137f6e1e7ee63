// Services of the editing core that the main window's controls call: the
// snap to the snap grid, the rubber-band dispatcher the option buttons run,
// the net highlight of the picked net and the highlight of the item being
// edited.
#pragma once

#include <cstdint>

namespace layed {

// Rounds x and y to the nearest multiple of the snap step, halves away from
// zero, when the step is 2 or more; `unchanged` is -1 when neither moved.
void SnapToGrid(int32_t& unchanged, int32_t& x, int32_t& y);
// The rubber band of the command in progress at (x, y); flags bit 0: no
// snapping. A pressed end button ends a command that has no rubber band.
void DrawDragFeedback(int32_t flags, int32_t x, int32_t y);
// Records and shows the net highlight of `kind` (1..4) in the open context.
void DrawNetHighlight(int32_t kind);
// Records and shows the prompt highlight of the item open in the item
// property window.
void HighlightCurrentItem();

}  // namespace layed
