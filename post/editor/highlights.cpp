/*
 * Shows the picked item as a highlight held in the feedback, and measures the box of a single
 * item. Showing a selection and ending it are a pair: the first takes the item out of the view and
 * its copy, the second brings it back. Both find the item through EditItemIndex in the edited
 * symbol, while the square comes from the current item record, so index and record must belong to
 * the same pick.
 */
#include "post/editor/highlights.h"

#include "frame/messages.h"
#include "layout/data/items.h"
#include "platform/kernel.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/services/artwork_drawing.h"
#include "post/services/design_context.h"
#include "post/services/item_drawing.h"

namespace layps {

namespace {

constexpr int32_t kSelectedMark = 512;
constexpr int32_t kFrameMark = 2048;

}  // namespace

void HighlightSelectedItem() {
  const int32_t symbol = SpecialSymbols().edited;
  const int32_t index = EditVars().EditItemIndex;
  const ItemRecord& item = layed::CurrentItem();
  RecordFeedback(
      [&] {
        G_SetDrawMode(4);
        S_DrawItem(symbol, index);
        DrawSquareMarker(item.x, item.y);
      },
      4);
}

void HighlightNextSelectableItems() {
  RecordFeedback([] {
    N_SetNodeView(1);
    G_SetStyle(0);
    S_SetCompLocation(0, 0, 0, 0);
    DrawSymbolAtPosition(SpecialSymbols().edited, 0, 0, 0, 0, kSelectedMark, 0);
  });
  SetMessageLine(frame::GetMessageText("Select Next Item(s)", "15390"));
}

void RedrawSelectedItem() {
  BeginViewDrawing();
  // The feedback goes first: the view copy was taken with the item erased, so putting it back
  // after the drawing would wipe the item again.
  RemoveFeedback();
  DrawOwnerItem(SpecialSymbols().edited, EditVars().EditItemIndex, BaseDrawMode() | 4);
  EndViewDrawing();
  EditVars().ItemSelected = 0;
}

void ShowItemSelected() {
  BeginViewDrawing();
  EraseItem(false, SpecialSymbols().edited, EditVars().EditItemIndex);
  EndViewDrawing();
  // The view's copy is taken before the highlight, which lives in the
  // feedback only: leaving the selection puts the copy back and draws the
  // item again, and a highlight in the copy would stay on the view.
  RecaptureViewCopy();
  BeginViewDrawing();
  HighlightSelectedItem();
  EndViewDrawing();
}

void FrameSymbolItem(int32_t symbolId, int32_t index, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const int32_t items = S_SymbolItemArray(symbolId);
  // The box is requested by mark, not by index, so a mark left on another item would widen it.
  OA_MaskAll(items, 0, kFrameMark);
  const int32_t item = OA_Object(items, index);
  if (item != 0) O_Mask(item, kFrameMark, kFrameMark);
  int32_t frame[4] = {};
  if (S_FrameSymbolItems(symbolId, kFrameMark, frame) != 0) {
    x1 = frame[0];
    y1 = frame[1];
    x2 = frame[2];
    y2 = frame[3];
  } else {
    x1 = y1 = x2 = y2 = 0;
  }
  // The mark is dropped again so that it lasts only for this call.
  if (item != 0) O_Mask(item, 0, kFrameMark);
}

}  // namespace layps
