// The selection highlights of the item editor, kept in the one feedback
// metafile (so a highlight and a rubber band replace each other), and the
// frame of one item of a symbol.
#pragma once

#include <cstdint>

namespace layps {

// The picked item drawn with the square at its reference point; the view's
// drawing is open.
void HighlightSelectedItem();
// The edited symbol's items marked 512 (selected for the copper tool) and
// the prompt for more.
void HighlightNextSelectableItems();
// The highlight removed and the item drawn normally again.
void RedrawSelectedItem();
// The item erased from the view and shown highlighted instead; the view's
// copy is taken in between.
void ShowItemSelected();
// The box of one item of the symbol; all four 0 when it has no extent.
void FrameSymbolItem(int32_t symbolId, int32_t index, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);

}  // namespace layps
