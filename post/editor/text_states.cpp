// The text states: a text block about to be placed (44 in the dimension
// environments, 54 in the template notes, 64 in the other item
// environments) and a text following the cursor (45, 65).
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "post/checks/item_dialogs.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/item_feedback.h"
#include "post/editor/state_families.h"
#include "post/editor/text_tools.h"
#include "post/services/design_context.h"
#include "post/services/display_tables.h"
#include "post/services/item_drawing.h"
#include "post/services/output_constants.h"

namespace layps {

namespace {

constexpr int32_t kTemplateNotes = 2, kTemplateDimensions = 4;

bool PlaceTextBlock(int32_t state) {
  PostEditVars& v = EditVars();
  v.EditState = 0;
  if (state != 44 && EditWindow().pressTool) EditWindow().pressTool(1);
  if (layed::Command().EndRequest == 0) {
    const int32_t env = EditWindow().currentEnvironment ? EditWindow().currentEnvironment() : 0;
    const bool templ = env == kTemplateNotes || env == kTemplateDimensions;
    const auto& current = frame::Startup().currentLayers;
    const int32_t layer =
        templ ? Colours().item : current[static_cast<size_t>(layed::View().layerSide & 1)] | 0x60;
    const frame::TextSizeEntry& size = TextSizeRow(CurrentTextSize());
    int32_t error = 0;
    BeginViewDrawing();
    AddTextBlockLines(error, 0, SpecialSymbols().edited, v.TextX, v.TextY, size.A, size.B, size.C,
                      v.TextAngle, layer, 0);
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
