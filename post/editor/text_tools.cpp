/*
 * Turns text typed in a dialog into text items, one per line, and opens the item property window.
 * For new text, AskNewTextBlock leaves the typed buffer, line pitch, measured size and angle in
 * the shared PostTextBlock() and EditVars() records, and the placing state later passes them to
 * AddTextBlockLines. Those records must therefore stay unchanged between the dialog and the
 * placing click. ReplaceTextFromDialog goes through dialog, measuring and placing in one call, and
 * undoes the new lines when the block fails.
 */
#include "post/editor/text_tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "frame/dialog_routines.h"
#include "frame/startup_defaults.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/text_blocks.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/checks/item_dialogs.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_states.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/highlights.h"
#include "post/services/design_context.h"
#include "post/services/display_tables.h"
#include "post/services/item_drawing.h"
#include "post/services/output_constants.h"

namespace layps {

namespace {

constexpr int32_t kFirstTextSizeRow = 16;  // row r is entry 16 + r
constexpr int32_t kTemplateNotes = 2, kTemplateDimensions = 4;

// POSTITXT shown modally with the application published busy, the view
// restored from its copy afterwards; true when accepted with some text.
bool AskTextDialog(bool editingExisting) {
  // Set before the dialog opens, because ShowTextBlockDialog takes no arguments and this shared
  // flag tells a new text from an edited one.
  PostTextBlock().editingExisting = editingExisting;
  bool accepted = false;
  frame::ShowCounted([&accepted] { accepted = ShowTextBlockDialog(); });
  if (layed::WindowHooks().restoreViewFromCopy) layed::WindowHooks().restoreViewFromCopy();
  return accepted;
}

// Writes the block's extent into the shared edit variables and reports whether measuring
// succeeded. The buffer and line pitch must already hold the dialog's result.
bool MeasureBlock(int32_t size1, int32_t size2) {
  PostEditVars& v = EditVars();
  const PostTextBlockSettings& s = PostTextBlock();
  int32_t error = 0;
  layed::MeasureTextLines(error, v.TextBlockWidth, v.TextBlockHeight, s.buffer, s.linePitch, size1, size2);
  return error == 0;
}

}  // namespace

const frame::TextSizeEntry& TextSizeRow(int32_t row) {
  // Rows outside 1..15 are clamped rather than refused, so row 0 reads entry 17 and row 20 reads
  // entry 31.
  return frame::Tables().textSizeTable[static_cast<size_t>(kFirstTextSizeRow + std::clamp(row, 1, 15))];
}

int32_t NewTextBlockLayer() {
  const int32_t env = EditWindow().currentEnvironment ? EditWindow().currentEnvironment() : 0;
  if (env == kTemplateNotes || env == kTemplateDimensions) return Colours().item;
  // The mask with 1 keeps the side index at 0 or 1.
  return frame::Startup().currentLayers[static_cast<size_t>(layed::View().layerSide & 1)] | 0x60;
}

void AddTextBlockLines(int32_t& error, int32_t ownerKind, int32_t ownerId, int32_t& x, int32_t& y,
                       int32_t size1, int32_t size2, int32_t width, double angle, int32_t layer,
                       int32_t link) {
  ItemRecord r;
  r.kind = KRN_ITEM_TEXT;
  r.status = 1;
  r.link = link;
  r.layerByte = static_cast<uint8_t>(layer);
  r.width = width;
  r.shape1 = size1;
  r.shape2 = size2;
  // The drawing callback knows the owner by symbol id alone, so any owner kind other than a symbol
  // is drawn as owner 0.
  const int32_t owner = ownerKind == layed::kOwnerSymbol ? ownerId : 0;
  layed::PlaceTextLines(error, ownerKind, ownerId, x, y, r, PostTextBlock().buffer, PostTextBlock().linePitch,
                        angle, [owner](int32_t index) { DrawOwnerItem(owner, index, 4); });
}

bool AskNewTextBlock() {
  const bool accepted = AskTextDialog(false);
  // The size chosen in the dialog holds even after a Cancel.
  if (layed::WindowHooks().showTextSize) layed::WindowHooks().showTextSize();
  if (!accepted) return false;
  const frame::TextSizeEntry& size = TextSizeRow(CurrentTextSize());
  // A block that cannot be measured counts as not accepted, and TextAngle then keeps its former
  // value.
  if (!MeasureBlock(size.A, size.B)) return false;
  EditVars().TextAngle = 0;
  return true;
}

void ReplaceTextFromDialog() {
  PostEditVars& v = EditVars();
  const layed::ItemEditState& e = layed::ItemEdit();
  // A copy, because the edit state is held by reference and the old item's values are still needed
  // after the dialog and the placing.
  const ItemRecord old = e.currentText;
  PostTextBlock().buffer = e.currentItemText;
  // Nothing in the design has changed up to here, so a Cancel or a failed measurement needs no
  // undoing.
  if (!AskTextDialog(true) || !MeasureBlock(old.shape1, old.shape2)) return;
  int32_t size[2] = {0, 0};
  G_GetTextSize(old.shape1, old.shape2, 1, size);
  // The rotation is stored in thousandths of a degree: 90000 becomes 90.0.
  v.TextAngle = old.rotation / 1000.0;
  // One line step before the old text, so that the first line stands where
  // it stood and the others follow it as read from its side.
  const std::array<double, 2> step =
      layed::TextLineStep(old.layerByte, v.TextAngle, PostTextBlock().linePitch + size[1]);
  v.TextY = RoundHalfEven(old.y - step[1]);
  v.TextX = RoundHalfEven(old.x - step[0]);
  // The old text leaves the view first (its place is the block's second
  // line) and the design only once the whole block stands.
  const int32_t symbol = SpecialSymbols().edited, index = v.EditItemIndex;
  // The count before placing marks the boundary for an undo: items with a higher index belong to
  // the new block.
  const int32_t items = S_SymbolItemArray(symbol), before = OA_GetCount(items);
  BeginViewDrawing();
  EraseItem(false, symbol, index);
  int32_t error = 0;
  AddTextBlockLines(error, layed::kOwnerSymbol, symbol, v.TextX, v.TextY, old.shape1, old.shape2, old.width,
                    v.TextAngle, old.layerByte, old.link);
  if (error == 0) {
    // The old item goes last, since deleting it earlier would shift the indexes that the undo
    // relies on.
    OA_Delete(items, index);
  } else {
    // Runs from the end downwards, so removing one item does not move those still to be removed.
    // With 7 items before and 10 now, it erases 10, 9 and 8.
    for (int32_t k = OA_GetCount(items); k > before; --k) EraseItem(true, symbol, k);
    DrawOwnerItem(symbol, index, 4);
    rt::Beep();
  }
  EndViewDrawing();
}

// The selection is marked and shown and the dialog loaded before state 89 is entered. Both window
// hooks are optional and are skipped when not set.
void OpenItemPropertyEditor() {
  PostEditVars& v = EditVars();
  const PostEditWindow& w = EditWindow();
  if (w.restoreViewCopyOnTop) w.restoreViewCopyOnTop();
  v.ItemSelected = 1;
  ShowItemSelected();
  if (w.loadItemDialog) w.loadItemDialog();
  v.ItemDialogLoaded = -1;
  v.OperationBusy = 0;
  EnterEditState(89);
}

}  // namespace layps
