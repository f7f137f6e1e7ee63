#include "post/services/item_drawing.h"

#include "layout/data/items.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "post/services/design_context.h"
#include "post/services/layout_drawing.h"

namespace layps {

namespace {

constexpr int32_t kShown = 1;
constexpr int32_t kAreaItems = 5;
constexpr int32_t kDraw = 4;
constexpr int32_t kErase = 6;
constexpr int32_t kCentrelineMode = 44;
constexpr int32_t kCentrelineColour = 4;
constexpr int32_t kCentrelineErase = 15;

int32_t Items(int32_t owner) { return owner != 0 ? S_SymbolItemArray(owner) : DB_LayoutTextArray(); }

// Relieve items in the artwork environment are drawn as centrelines.
bool AsCentrelines() {
  const LayoutDrawState& s = LayoutDrawing();
  return s.artworkEnvironment != 0 && s.centrelines != 0;
}

// The draw mode that erases an item of the owner as the view drew it: the
// view draws the board dimensions with its display mode alone, at their
// true width whatever the base draw flags (thin lines) say, and every other
// symbol with those flags.
int32_t EraseMode(int32_t owner) {
  if (owner == 0) return kErase;
  if (owner == SpecialSymbols().boardDimensions) return LayoutDrawing().monochromeBit | kErase;
  return layed::View().drawFlags | kErase;
}

void DrawInMode(int32_t owner, int32_t index) {
  if (owner != 0)
    S_DrawItem(owner, index);
  else
    T_DrawLayoutText(index);
}

// Each found item is erased (and deleted); the search goes on past an item
// that stays in the array, so that one keeping the mask is not found again.
template <typename Search>
void EraseFound(int32_t symbolId, bool deleteItems, Search search) {
  const int32_t items = Items(symbolId);
  for (int32_t k = search(items, 1); k > 0;) {
    const int32_t item = OA_Object(items, k);
    O_Mask(item, kErasingMark, kErasingMark);
    EraseItem(deleteItems, symbolId, k);
    k = search(items, OA_Object(items, k) == item ? k + 1 : k);
  }
  layed::View().viewChanged = -1;
}

}  // namespace

void DrawOwnerItem(int32_t owner, int32_t index, int32_t drawMode) {
  if (owner != 0 && AsCentrelines()) {
    G_SetDrawMode(kCentrelineMode);
    G_SetColor(kCentrelineColour);
  } else {
    G_SetDrawMode(drawMode);
  }
  DrawInMode(owner, index);
  O_Mask(OA_Object(Items(owner), index), kShown, kShown);
  layed::View().viewChanged = -1;
}

void EraseItem(bool deleteItem, int32_t owner, int32_t index) {
  if (owner != 0 && AsCentrelines()) {
    G_SetDrawMode(kCentrelineMode);
    G_SetColor(kCentrelineErase);
  } else {
    G_SetDrawMode(EraseMode(owner));
  }
  DrawInMode(owner, index);
  O_Mask(OA_Object(Items(owner), index), 0, kShown);
  if (deleteItem) OA_Delete(Items(owner), index);
  layed::View().viewChanged = -1;
}

void RedrawMaskedItems(int32_t symbolId, int32_t mask) {
  const int32_t items = Items(symbolId);
  for (int32_t k = OA_SearchMask(items, 1, mask); k > 0; k = OA_SearchMask(items, k, mask)) {
    O_Mask(OA_Object(items, k), 0, mask);
    DrawOwnerItem(symbolId, k, layed::View().drawFlags | kDraw);
  }
  layed::View().viewChanged = -1;
}

void EraseMaskedItems(int32_t symbolId, bool deleteItems, int32_t mask) {
  EraseFound(symbolId, deleteItems,
             [mask](int32_t items, int32_t from) { return OA_SearchMask(items, from, mask); });
}

void EraseLinkedItems(int32_t symbolId, int32_t mask, int32_t link) {
  EraseFound(symbolId, false, [mask, link](int32_t items, int32_t from) {
    return IA_SearchMaskLink(items, from, mask, link);
  });
}

void DeleteNetAreaItems(int32_t symbolId, int32_t netId, int32_t key) {
  const int32_t items = Items(symbolId);
  ItemRecord& r = layed::CurrentItem();
  for (int32_t k = OA_SearchMask(items, 1, kAreaItems); k > 0;) {
    if (I_ReadItem(OA_Object(items, k), r) >= 1 && r.link == netId && r.width == key) {
      EraseItem(true, symbolId, k);
      k = OA_SearchMask(items, k, kAreaItems);
    } else {
      k = OA_SearchMask(items, k + 1, kAreaItems);
    }
  }
  layed::View().viewChanged = -1;
}

}  // namespace layps
