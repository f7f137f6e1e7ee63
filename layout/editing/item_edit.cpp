#include "layout/editing/item_edit.h"

#include "layout/data/board.h"
#include "layout/data/editor_links.h"
#include "layout/data/items.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

ItemEditing& ItemEditData() {
  static ItemEditing data;
  return data;
}

int32_t CurrentSymbol() { return Board().currentBoardSymbol; }

void FinishItemEdit(int32_t code) {
  if (code != 10) return;
  ItemEditing& d = ItemEditData();
  EditingWindow& w = WindowHooks();
  if (w.openViewContext) w.openViewContext();
  if (w.removeHighlight) w.removeHighlight();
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
