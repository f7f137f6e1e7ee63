/*
 * Makes graphic items, relinks and deletes them, and draws them one at a time. An owner kind and
 * id select the item array, and CreateItemInOwner joins the steps: MakeItem builds a loose item,
 * then OA_Add puts it into that array. The drawing functions take symbol 0 to mean the free layout
 * texts, keep status bit 1 in step with the screen and flag the view as changed.
 */
#include "layout/data/items.h"

#include "layout/data/view_state.h"
#include "platform/kernel.h"

namespace layed {

int32_t OwnerItemArray(int32_t ownerKind, int32_t ownerId) {
  switch (ownerKind) {
    case kOwnerSymbol: return S_SymbolItemArray(ownerId);
    case kOwnerSchematicComponent: return C_CompTextArray(ownerId);
    case kOwnerLayoutComponent: return L_CompTextArray(ownerId);
    case kOwnerLayoutTexts: return DB_LayoutTextArray();
    case kOwnerBranch: return B_BranchTextArray(ownerId);
    default: return 0;
  }
}

int32_t MakeItem(const ItemRecord& r, const std::string& text) {
  // A text takes its height and width values from shape1 and shape2, and its characters from the
  // separate argument, not from the record.
  const int32_t item = r.kind == KRN_ITEM_TEXT ? I_MakeText(r.x, r.y, r.rotation, r.shape1, r.shape2,
                                                            text.c_str(), r.status, r.layerByte, r.width)
                                               : I_MakeItem(r);
  if (item == 0) return 0;
  // The text call receives neither link nor gap, so both are set afterwards for either kind.
  I_ChangeItemLink(item, r.link);
  I_ChangeItemGap(item, r.gap);
  return item;
}

void CreateItemInOwner(int32_t& error, int32_t ownerKind, int32_t ownerId, const ItemRecord& r,
                       const std::string& text, int32_t& index) {
  const int32_t item = MakeItem(r, text);
  // Index 0 stands for failure, whether the item could not be made or the array did not take it.
  index = item == 0 ? 0 : OA_Add(OwnerItemArray(ownerKind, ownerId), item);
  error = index == 0 ? 1 : 0;
}

void RelinkSymbolItems(int32_t symbolId, int32_t mask, int32_t oldLink, int32_t newLink) {
  const int32_t items = S_SymbolItemArray(symbolId);
  if (items == 0 || oldLink == newLink) return;
  // Relinking moves no item, so the search can go on from k + 1.
  for (int32_t k = IA_SearchMaskLink(items, 1, mask, oldLink); k >= 1;
       k = IA_SearchMaskLink(items, k + 1, mask, oldLink))
    I_ChangeItemLink(OA_Object(items, k), newLink);
}

void DeleteItemsByLink(int32_t symbolId, int32_t mask, int32_t link) {
  const int32_t items = S_SymbolItemArray(symbolId);
  if (items == 0) return;
  // Later items move down, so the search goes on from a deleted index; a
  // refused deletion is stepped over.
  int32_t k = IA_SearchMaskLink(items, 1, mask, link);
  while (k >= 1) k = IA_SearchMaskLink(items, OA_Delete(items, k) != 0 ? k : k + 1, mask, link);
}

ItemRecord& CurrentItem() {
  static ItemRecord item;
  return item;
}

namespace {

int32_t ItemHandle(int32_t symbolId, int32_t index) {
  return symbolId != 0 ? S_SymbolItem(symbolId, index) : T_LayoutText(index);
}

void DrawOne(int32_t symbolId, int32_t index) {
  if (symbolId != 0)
    S_DrawItem(symbolId, index);
  else
    T_DrawLayoutText(index);
}

}  // namespace

void DrawItemOrText(int32_t symbolId, int32_t index) {
  G_SetDrawMode(View().drawFlags | KRN_DRAW_DRAW);
  DrawOne(symbolId, index);
  O_Mask(ItemHandle(symbolId, index), 1, 1);
  View().viewChanged = -1;
}

void EraseItemOrText(bool deleteItem, int32_t symbolId, int32_t index) {
  G_SetDrawMode(View().drawFlags | KRN_DRAW_DRAW | KRN_DRAW_ERASE);
  DrawOne(symbolId, index);
  O_Mask(ItemHandle(symbolId, index), 0, 1);
  // Removed last, since drawing and unmarking still need the index to name this item.
  if (deleteItem) OA_Delete(symbolId != 0 ? S_SymbolItemArray(symbolId) : DB_LayoutTextArray(), index);
  View().viewChanged = -1;
}

void DrawSymbolAt(int32_t symbolId, int32_t x, int32_t y, int32_t rotation, int32_t side, int32_t drawMode) {
  S_SetCompLocation(x, y, rotation, side);
  S_DrawSymbol(symbolId, drawMode, drawMode);
  // The placement is shared kernel state and would otherwise apply to later symbol calls.
  S_SetCompLocation(0, 0, 0, 0);
}

}  // namespace layed
