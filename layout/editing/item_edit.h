// The graphic item being edited and its hand-off to the item property
// window LAYITMED: the symbol and item, the target the window reads, its
// load request and whether it has been shown.
#pragma once

#include <cstdint>

namespace layed {

struct ItemEditTargetRecord {
  int32_t symbol = 0;   // the symbol whose current item the window edits
  bool active = false;  // the item-edit flag: set while the window edits it
};

struct ItemEditing {
  // The 1-based index of CurrentItem() in the symbol whose items are edited
  // (CurrentSymbol(), 0 none).
  int32_t CurrentItem = 0;
  ItemEditTargetRecord ItemEditTarget;
  // The window loads CurrentItem() at its next activation and clears it.
  bool ItemEditPending = false;
  bool ItemEditWindowShown = false;  // LAYITMED shown (it is kept loaded)
};
ItemEditing& ItemEditData();
// The symbol whose items are edited: the current board symbol, in the
// Copper mode "@COPPAR".
int32_t CurrentSymbol();

// The end button of an item band: CurrentItem() (with `textToo` a text
// being edited, its text copy too) takes its saved copy back and is written
// to CurrentSymbol() at its index. Nothing is written while no item is read
// or the index no longer holds the item read (so a stale index never
// overwrites another item).
void RestoreCurrentItem(bool textToo);

// Code 10: the prompt highlight removed, the current item drawn normally and
// the item-edit flag cleared. Other codes do nothing.
void FinishItemEdit(int32_t code);
// LAYITMED unloaded, pending events run, its shown flag cleared, then
// FinishItemEdit(10).
void CloseItemEditDialog();
// The current item erased from the view (not deleted) and shown as the
// prompt highlight.
void ShowItemForEdit();

}  // namespace layed
