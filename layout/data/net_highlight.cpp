/*
 * Highlights nets through status bits and redraws them, and erases items of symbols or of the
 * layout text array. Highlighting a net sets bit 1 and clears the redraw mark; unhighlighting
 * swaps the two, so the mark tells the erase-mode drawing which nodes to take once the highlight
 * bit is gone. Node bits are therefore changed before the nodes are drawn.
 */
#include "layout/data/net_highlight.h"

#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kHighlightColour = 66;
constexpr int32_t kHighlight = 1;
constexpr int32_t kPicked = 256;
constexpr int32_t kErase = 6;
constexpr int32_t kLayoutView = 1;

void MaskNetAndNodes(int32_t netId, int32_t value, int32_t mask) {
  O_Mask(N_Net(netId), value, mask);
  OM_MaskAll(N_NodeMap(netId), value, mask);
}

void DrawNodes(int32_t netId, int32_t mask) {
  if (View().nodesShown != 0) N_DrawNetNodes(netId, mask);
}

// Symbol 0 stands for the layout text array; EraseItemRange does not use this mapping.
int32_t ItemArray(int32_t symbolId) {
  return symbolId != 0 ? S_SymbolItemArray(symbolId) : DB_LayoutTextArray();
}

}  // namespace

// Equal settings give 0, and 1 with 0 gives 1. Both must encode true alike, since -1 with 1 would
// give -2.
int32_t RatsnestFlag() { return View().netGuidelines ^ View().ratsnestShown; }

void HighlightNet(int32_t netId) {
  MaskNetAndNodes(netId, kHighlight, kHighlight | kRedrawMark);
  G_SetDrawMode(View().drawFlags | KRN_DRAW_DRAW);
  DrawNodes(netId, kHighlight);
  G_SetColor(kHighlightColour);
  N_DrawNetRatsnest(netId, 0, RatsnestFlag());
  // Drawn before the walk below, which clears the redraw mark on this net's traces; entry 0 is
  // skipped.
  const std::vector<int32_t>& affected = AffectedTraces();
  for (size_t i = 1; i < affected.size(); ++i) T_DrawAllRecords(affected[i], kRedrawMark);
  int32_t cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t t = T_SearchNet(cursor, netId); t > 0; t = T_SearchNet(cursor, netId)) {
    O_Mask(T_Trace(t), kHighlight, kHighlight | kRedrawMark);
    T_MaskTraceRecords(t, kHighlight, kHighlight | kRedrawMark);
    DrawTraceVias(t, kRedrawMark);
  }
  View().viewChanged = -1;
}

void UnhighlightNet(int32_t netId) {
  MaskNetAndNodes(netId, kRedrawMark, kHighlight | kRedrawMark);
  int32_t cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t t = T_SearchNet(cursor, netId); t > 0; t = T_SearchNet(cursor, netId)) {
    O_Mask(T_Trace(t), kRedrawMark, kHighlight | kRedrawMark);
    T_MaskTraceRecords(t, kRedrawMark, kHighlight | kRedrawMark);
  }
  G_SetDrawMode(kErase);
  N_SetNodeView(kLayoutView);
  DrawNodes(netId, kRedrawMark);
  N_DrawNetRatsnest(netId, 0, 0);
  N_DrawNetRatsnest(netId, 1, RatsnestFlag());
  View().viewChanged = -1;
}

// Unlike HighlightNet, leaves the traces alone. The net and its nodes trade the mask bits for the
// highlight: with mask 256, a status of 256 becomes 1.
void HighlightNetNodes(int32_t netId, int32_t mask) {
  MaskNetAndNodes(netId, kHighlight, mask | kHighlight);
  G_SetDrawMode(View().drawFlags | KRN_DRAW_DRAW);
  N_SetNodeView(kLayoutView);
  DrawNodes(netId, kHighlight);
  G_SetColor(kHighlightColour);
  N_DrawNetRatsnest(netId, 0, RatsnestFlag());
  View().viewChanged = -1;
}

// The reverse trade: with value 256, a status of 1 becomes 256, and the nodes are then drawn by
// that bit.
void UnhighlightNetNodes(int32_t netId, int32_t value) {
  MaskNetAndNodes(netId, value, value | kHighlight);
  G_SetDrawMode(kErase);
  N_SetNodeView(kLayoutView);
  DrawNodes(netId, value);
  N_DrawNetRatsnest(netId, 1, RatsnestFlag());
  View().viewChanged = -1;
}

void EraseMarkedItems(int32_t symbolId, bool deleteItems, int32_t mask) {
  const int32_t items = ItemArray(symbolId);
  int32_t k = OA_SearchMask(items, 1, mask);
  while (k > 0) {
    const int32_t item = OA_Object(items, k);
    O_Mask(item, kPicked, kPicked);
    EraseItemOrText(deleteItems, symbolId, k);
    // The next item moved to this index only when this one went.
    k = OA_SearchMask(items, OA_Object(items, k) == item ? k + 1 : k, mask);
  }
  View().viewChanged = -1;
}

// lastIndex bounds only the drawing; the group deletion gets just firstIndex. An index without an
// item ends the call, and the group is then not deleted.
void EraseItemRange(bool deleteGroup, int32_t symbolId, int32_t firstIndex, int32_t lastIndex) {
  const int32_t items = S_SymbolItemArray(symbolId);
  G_SetDrawMode(kErase);
  // Set ahead of the loop because the loop can return early.
  View().viewChanged = -1;
  for (int32_t k = firstIndex; k <= lastIndex; ++k) {
    const int32_t item = OA_Object(items, k);
    if (item == 0) return;
    I_DrawItem(item);
    O_Mask(item, 0, 1);
  }
  int32_t error = 0;
  if (deleteGroup) DeleteItemGroup(error, symbolId, firstIndex);
}

void EraseItemsByLink(int32_t symbolId, int32_t mask, int32_t link) {
  const int32_t items = ItemArray(symbolId);
  // Going on at k + 1 relies on the false passed below: no item is deleted, so the indices hold.
  for (int32_t k = IA_SearchMaskLink(items, 1, mask, link); k > 0;
       k = IA_SearchMaskLink(items, k + 1, mask, link)) {
    O_Mask(OA_Object(items, k), kPicked, kPicked);
    EraseItemOrText(false, symbolId, k);
  }
  View().viewChanged = -1;
}

}  // namespace layed
