/*
 * Holds the single item-edit state and moves the current item between its normal drawing and the
 * prompt highlight. ShowItemForEdit sets the highlight; FinishItemEdit takes it away, directly or
 * through CloseItemEditDialog. RestoreCurrentItem copies the saved record in ItemEdit() back into
 * both the current record and the design. Window hooks may be unset and are tested before each
 * call.
 */
#include "layout/editing/item_edit.h"

#include "layout/data/board.h"
#include "layout/data/editor_links.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "platform/kernel.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

ItemEditing& ItemEditData() {
  static ItemEditing data;
  return data;
}

int32_t CurrentSymbol() { return Board().currentBoardSymbol; }

namespace {

// Compares the record fields only; a text's characters play no part.
bool SameItem(const ItemRecord& a, const ItemRecord& b) {
  return a.kind == b.kind && a.link == b.link && a.x == b.x && a.y == b.y && a.layerByte == b.layerByte &&
         a.width == b.width && a.rotation == b.rotation && a.shape1 == b.shape1 && a.shape2 == b.shape2 &&
         a.shape3 == b.shape3 && a.shape4 == b.shape4;
}

}  // namespace

void RestoreCurrentItem(bool textToo) {
  const int32_t index = ItemEditData().CurrentItem;
  ItemRecord& item = CurrentItem();
  ItemEditState& edit = ItemEdit();
  const bool text = textToo && item.kind == KRN_ITEM_TEXT;
  ItemRecord there;
  const int32_t handle = index > 0 ? S_SymbolItem(CurrentSymbol(), index) : 0;
  // The stored item must still equal the working record, so a band has to write each change at
  // once, or the restore is skipped.
  if (handle == 0 || I_ReadItem(handle, there) < 1 || !SameItem(there, text ? edit.currentText : item))
    return;
  if (text) {
    // Both working records take the saved text, so they agree again with what is written.
    edit.currentText = edit.savedText;
    item = edit.savedText;
    WriteTextItem(CurrentSymbol(), index, item);
  } else {
    item = edit.savedItem;
    WriteSymbolItem(CurrentSymbol(), index, item);
  }
}

void FinishItemEdit(int32_t code) {
  if (code != 10) return;
  ItemEditing& d = ItemEditData();
  EditingWindow& w = WindowHooks();
  if (w.openViewContext) w.openViewContext();
  if (w.removeHighlight) w.removeHighlight();
  // Index 0 means no current item, so there is nothing to redraw.
  if (d.CurrentItem != 0) DrawItemOrText(CurrentSymbol(), d.CurrentItem);
  if (w.closeViewContext) w.closeViewContext();
  d.ItemEditTarget.active = false;
}

void CloseItemEditDialog() {
  if (Links().unloadItemEditDialog) Links().unloadItemEditDialog();
  rt::DoEvents();
  ItemEditData().ItemEditWindowShown = false;
  FinishItemEdit(10);
}

void ShowItemForEdit() {
  const ItemEditing& d = ItemEditData();
  EditingWindow& w = WindowHooks();
  if (w.openViewContext) w.openViewContext();
  EraseItemOrText(false, CurrentSymbol(), d.CurrentItem);
  HighlightCurrentItem();
  if (w.closeViewContext) w.closeViewContext();
}

}  // namespace layed
