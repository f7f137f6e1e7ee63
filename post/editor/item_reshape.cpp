// The picked point of an item following the cursor (states 22 and 26): the
// item takes its shape from the point and is written into the design at
// every move; the end button writes back the item as it was picked.
#include <string>

#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/rubber_bands.h"
#include "platform/kernel.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/item_feedback.h"
#include "post/editor/item_states.h"
#include "post/services/design_context.h"

namespace layps {

namespace {

constexpr int32_t kText = 6;

}  // namespace

void TrackItemReshape(int16_t shift, int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  if (const PointMarker& m0 = v.MarkerTable[0]; m0.set != 0) {
    x = m0.x;
    y = m0.y;
    shift |= 1;
  }
  ItemRecord& item = layed::CurrentItem();
  layed::ItemEditState& e = layed::ItemEdit();
  const int32_t symbol = SpecialSymbols().edited, index = v.EditItemIndex;
  const auto writeBack = [&] {
    if (item.kind == kText)
      layed::WriteTextItem(symbol, index, e.currentText);
    else
      layed::WriteSymbolItem(symbol, index, item);
  };
  if (OptionDown(10)) {
    layed::Command().EndRequest = -1;
    // A text's pick keeps its text record only: the saved item is another
    // item's, picked before it.
    if (item.kind == kText)
      e.currentText = e.savedText;
    else
      item = e.savedItem;
    SetOption(10, false);
    writeBack();
    return;
  }
  if (!SnapBandPoint(shift, x, y)) return;
  bool failed = true;
  const int32_t width = e.currentText.shape1;
  layed::ShapeItemFromPoint(failed, item.kind, x, y);
  if (failed) {
    EndViewDrawing();
    return;
  }
  // A text without characters has no width to share: it keeps its own.
  if (item.kind == kText && e.currentItemText.empty()) e.currentText.shape1 = width;
  writeBack();
  RecordFeedback([&] {
    S_DrawItem(symbol, index);
    DrawSquareMarker(item.x, item.y);
    layed::DrawCrosshair(v.FullScreenCross, 0, x, y);
  });
  EndViewDrawing();
  SetMessageLine(ItemMoveReadout(item, ItemAngle(item), e.currentItemText));
}

}  // namespace layps
