// The text states: a text block about to be placed (44 in the dimension
// environments, 54 in the template notes, 64 in the other item
// environments) and a text following the cursor (45, 65).
#include "frame/system_tables.h"
#include "layout/data/text_blocks.h"
#include "layout/editing/command_state.h"
#include "post/checks/item_dialogs.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/item_feedback.h"
#include "post/editor/state_families.h"
#include "post/editor/text_tools.h"
#include "post/services/design_context.h"
#include "post/services/item_drawing.h"
#include "post/services/output_constants.h"

namespace layps {

namespace {

bool PlaceTextBlock(int32_t state) {
  PostEditVars& v = EditVars();
  v.EditState = 0;
  if (state != 44 && EditWindow().pressTool) EditWindow().pressTool(1);
  if (layed::Command().EndRequest == 0) {
    const int32_t layer = NewTextBlockLayer();
    // The band's turn is the way the lines run as seen; a text seen from the
    // solder side stores it mirrored.
    const double angle = layed::SeenFromSolderSide(layer) ? 360 - v.TextAngle : v.TextAngle;
    const frame::TextSizeEntry& size = TextSizeRow(CurrentTextSize());
    int32_t error = 0;
    BeginViewDrawing();
    AddTextBlockLines(error, 0, SpecialSymbols().edited, v.TextX, v.TextY, size.A, size.B, size.C, angle,
                      layer, 0);
    EndViewDrawing();
  }
  PostTextBlock().accepted = false;
  return true;
}

bool FixText(int32_t&, int32_t&) {
  BeginViewDrawing();
  DrawOwnerItem(SpecialSymbols().edited, EditVars().EditItemIndex, 4);
  EndViewDrawing();
  return true;
}

void EraseText() { EraseItem(false, SpecialSymbols().edited, EditVars().EditItemIndex); }

}  // namespace

void AddTextStates(EditStateTable& t) {
  const auto block = [](int16_t& shift, int32_t& x, int32_t& y) { TrackTextBlock(shift, x, y); };
  const auto move = [](int16_t& shift, int32_t& x, int32_t& y) { TrackTextEdit(shift, x, y); };
  for (int32_t s : {44, 54, 64})
    t[static_cast<size_t>(s)] = {{}, block, [s](int32_t&, int32_t&) { return PlaceTextBlock(s); }};
  t[45] = {EraseText, move, FixText};
  t[65] = {EraseText, move, FixText};
}

}  // namespace layps
