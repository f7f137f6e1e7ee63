// The drill template drawn into the open drawing context (the view or a
// printer page): the panel frame, the alignment targets, every copy's board
// outline, the hole marks and the legend.
#pragma once

#include <cstdint>

namespace layps {

// `background` paints the view's backdrop first (the view, not a printout);
// while a box is dragged only the panel frame is drawn.
void DrawTemplate(bool background, bool boxDragged);
// Targets, outlines and holes; 1 when F10 stopped it (the drawing is marked
// cancelled) or an outline item could not be made.
int32_t DrawDrillTemplate();
void DrawDrillLegend();

}  // namespace layps
