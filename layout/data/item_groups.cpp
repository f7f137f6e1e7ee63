/*
 * Edits the graphic items of a symbol, or with symbol 0 the free layout texts where a function
 * allows it, by their index in an item array that counts from 1. Polylines are not stored as such:
 * CreatePolylineItems writes one line item per segment and marks the ends with status bits, and
 * FindItemGroup walks to those bits to find the run again. ReadCurrentItem builds on this to fill
 * the shared ItemEdit() state with the item, its points and a second copy of each. Deleting shifts
 * later indexes down, so indexes kept from before a deletion no longer fit.
 */
#include "layout/data/item_groups.h"

#include <cmath>

#include "layout/data/trace_picking.h"
#include "platform/kernel.h"

namespace layed {

namespace {

// Set after an item is drawn and cleared by WriteItem, whose changes make the picture on screen
// out of date.
constexpr int32_t kDrawnBit = 1;
constexpr int32_t kPicked = 256;
// A working mark that FrameItemRange clears before and after use, so it carries no meaning between
// calls.
constexpr int32_t kFrameMark = 2048;

// Rounds by the current rounding mode, by default halves to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
int32_t Whole(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
int32_t ItemArray(int32_t symbolId) {
  return symbolId != 0 ? S_SymbolItemArray(symbolId) : DB_LayoutTextArray();
}
int32_t ItemHandle(int32_t symbolId, int32_t index) {
  return symbolId != 0 ? S_SymbolItem(symbolId, index) : T_LayoutText(index);
}

bool ReadItem(int32_t items, int32_t index, ItemRecord& r) {
  const int32_t item = OA_Object(items, index);
  return item != 0 && I_ReadItem(item, r) != 0;
}
// The kind is tested as well as the bit, so an item of another kind with bit 8 set does not count
// as part of a run.
bool IsPolylineLine(const ItemRecord& r) {
  return r.kind == KRN_ITEM_LINE && (r.status & kPolylineLine) != 0;
}

// Link, gap, position and attributes; the item is no longer drawn.
void WriteItem(int32_t item, const ItemRecord& record) {
  I_ChangeItemLink(item, record.link);
  I_ChangeItemGap(item, record.gap);
  I_ChangeItemXY(item, record);
  I_ChangeItemAttr(item, record.status, record.layerByte, record.style, record.width);
  O_Mask(item, 0, kDrawnBit);
}

std::string Text(const ItemRecord& r) { return r.text != nullptr ? r.text : ""; }

}  // namespace

ItemEditState& ItemEdit() {
  static ItemEditState state;
  return state;
}

void CreatePolylineItems(int32_t& error, int32_t symbolId, const ItemRecord& templateItem,
                         const std::vector<PolygonVertexRecord>& points, int32_t& firstIndex,
                         int32_t& lastIndex) {
  // Fewer than two points make no line: error stays 0 and both indexes keep the caller's values.
  // The template must already carry kPolylineLine, since just the first and last bits are set
  // here.
  error = 0;
  const size_t n = points.size();
  for (size_t i = 1; i < n; ++i) {
    const PolygonVertexRecord& from = points[i - 1];
    const PolygonVertexRecord& to = points[i];
    ItemRecord r = templateItem;
    r.status = templateItem.status & ~(kPolylineFirst | kPolylineLast);
    // A line alone is both first and last, so that its run ends with it.
    if (i == 1) r.status |= kPolylineFirst;
    if (i == n - 1) r.status |= kPolylineLast;
    // Both ends at the whole units the points round to, so that each line
    // ends where the next begins and a closed outline stays closed.
    r.x = Whole(from.x);
    r.y = Whole(from.y);
    // The length is the difference of the rounded ends, not the rounded difference. From 10.6 to
    // 20.4 the line starts at 11 with length 9 and ends at 20; rounding 9.8 to 10 would end it at
    // 21, off the next line's start.
    r.shape1 = Whole(to.x) - r.x;
    r.shape2 = Whole(to.y) - r.y;
    int32_t index = 0;
    CreateItemInOwner(error, kOwnerSymbol, symbolId, r, "", index);
    // Lines made before the failure stay in the symbol, with firstIndex and lastIndex naming them
    // if there are any.
    if (error != 0) return;
    if (i == 1) firstIndex = index;
    lastIndex = index;
  }
}

void PickItem(int32_t& error, int32_t symbolId, int32_t x, int32_t y, int32_t& index) {
  index = OA_Cover(ItemArray(symbolId), 1, x, y, Picks().pickAperture);
  error = index > 0 ? 0 : 1;
}

void SelectTextsInRect(int32_t& error, int32_t x, int32_t y, int32_t aperture) {
  const int32_t texts = DB_LayoutTextArray();
  // Old marks go first, so the result replaces an earlier selection instead of adding to it.
  OA_MaskAll(texts, 0, kPicked);
  error = 1;
  const auto& b = Picks().blockRectangle;
  // Searching on from k + 1 reaches texts that lie under the same point as one already found.
  for (int32_t k = OA_Cover(texts, 1, x, y, aperture); k > 0; k = OA_Cover(texts, k + 1, x, y, aperture)) {
    ItemRecord r;
    // The rectangle is tested against the text's own position, not its extent, so a text that
    // merely reaches into the block is passed over.
    if (!ReadItem(texts, k, r) || DB_CoverRectangle(r.x, r.y, 1, b[0], b[1], b[2], b[3]) == 0) continue;
    O_Mask(OA_Object(texts, k), kPicked, kPicked);
    error = 0;
  }
}

void FindItemGroup(int32_t& error, int32_t symbolId, int32_t index, int32_t& firstIndex, int32_t& lastIndex) {
  // Both indexes start at the given item and move as the walks proceed, so after error 1 they may
  // describe part of a run.
  firstIndex = lastIndex = index;
  error = 1;
  const int32_t items = S_SymbolItemArray(symbolId);
  ItemRecord r;
  // With a run in items 4 to 6 and index 5, this walk reads 5 and 4 and stops at the first bit;
  // the next reads 5 and 6. An item that is no polyline line, met before the bit, ends the search
  // with error 1, while reaching the end of the array closes the run.
  for (int32_t k = index; k >= 1; --k) {
    if (!ReadItem(items, k, r) || !IsPolylineLine(r)) return;
    firstIndex = k;
    if ((r.status & kPolylineFirst) != 0) break;
  }
  const int32_t count = OA_GetCount(items);
  for (int32_t k = index; k <= count; ++k) {
    if (!ReadItem(items, k, r) || !IsPolylineLine(r)) return;
    lastIndex = k;
    if ((r.status & kPolylineLast) != 0) break;
  }
  error = 0;
}

void FrameItemRange(int32_t symbolId, int32_t firstIndex, int32_t lastIndex, int32_t& x1, int32_t& y1,
                    int32_t& x2, int32_t& y2) {
  const int32_t items = S_SymbolItemArray(symbolId);
  // Marks left on items outside the range would otherwise widen the frame.
  OA_MaskAll(items, 0, kFrameMark);
  for (int32_t k = firstIndex; k <= lastIndex; ++k) O_Mask(OA_Object(items, k), kFrameMark, kFrameMark);
  // Unsets the component placement, so that the frame does not depend on one set earlier.
  S_SetCompLocation(0, 0, 0, 0);
  int32_t frame[4] = {};
  if (S_FrameSymbolItems(symbolId, kFrameMark, frame) == 0) frame[0] = frame[1] = frame[2] = frame[3] = 0;
  x1 = frame[0];
  y1 = frame[1];
  x2 = frame[2];
  y2 = frame[3];
  OA_MaskAll(items, 0, kFrameMark);
}

void ReadPolylinePoints(int32_t& error, int32_t symbolId, int32_t index, int32_t& firstIndex,
                        int32_t& lastIndex, std::vector<PolygonVertexRecord>& points) {
  points.clear();
  FindItemGroup(error, symbolId, index, firstIndex, lastIndex);
  if (error != 0) return;
  const int32_t items = S_SymbolItemArray(symbolId);
  ItemRecord r;
  for (int32_t k = firstIndex; k <= lastIndex; ++k) {
    if (!ReadItem(items, k, r)) {
      error = 1;
      return;
    }
    points.push_back(
        {0, static_cast<double>(r.x), static_cast<double>(r.y), r.layerByte, r.style, r.link, r.width});
  }
  // A run of n lines gives n + 1 points. The record still holds the last line here, so the closing
  // point takes its attributes and adds its extent: a line at (10, 20) with shape (5, 0) ends at
  // (15, 20).
  PolygonVertexRecord end = points.back();
  end.x += r.shape1;
  end.y += r.shape2;
  points.push_back(end);
  error = 0;
}

void ReadCurrentItem(int32_t& error, int32_t symbolId, int32_t index, std::string& text) {
  ItemEditState& s = ItemEdit();
  error = 1;
  s.polylineSelected = false;
  const int32_t item = ItemHandle(symbolId, index);
  if (symbolId != 0) {
    // For a symbol the item is read into CurrentItem() whatever its kind; a text is then read
    // again below into currentText, and savedItem keeps its former value.
    ItemRecord& current = CurrentItem();
    if (item == 0 || I_ReadItem(item, current) == 0) return;
    if (current.kind != KRN_ITEM_TEXT) {
      s.savedItem = current;
      text.clear();
      if (IsPolylineLine(current)) {
        int32_t polylineError = 1;
        ReadPolylinePoints(polylineError, symbolId, index, s.polylineFirst, s.polylineLast, s.polylinePoints);
        // A run that cannot be read whole is no error: the item then counts as a single line and
        // polylineSelected stays false.
        if (polylineError == 0) {
          s.polylineSelected = true;
          s.savedPolylinePoints = s.polylinePoints;
        }
      }
      error = 0;
      return;
    }
  }
  ItemRecord r;
  if (item == 0 || I_ReadItem(item, r) == 0) return;
  // Stored before the kind is tested, so currentText changes even when the call ends with error 1.
  s.currentText = r;
  if (r.kind != KRN_ITEM_TEXT) return;
  s.savedText = r;
  // The record holds just a pointer to its text, so the characters are copied into strings.
  text = Text(r);
  s.currentItemText = text;
  error = 0;
}

void WriteSymbolItem(int32_t symbolId, int32_t index, const ItemRecord& record) {
  WriteItem(S_SymbolItem(symbolId, index), record);
}

void WriteTextItem(int32_t symbolId, int32_t index, const ItemRecord& record) {
  const int32_t item = ItemHandle(symbolId, index);
  WriteItem(item, record);
  // WriteItem leaves the shape values alone, so the text size needs its own call.
  I_ChangeTextSize(item, record.shape1, record.shape2);
}

void DeleteMarkedItems(int32_t ownerKind, int32_t ownerId, int32_t mask) {
  const int32_t items = OwnerItemArray(ownerKind, ownerId);
  // Later items move down; a refused deletion is stepped over.
  for (int32_t k = OA_SearchMask(items, 1, mask); k > 0;)
    k = OA_SearchMask(items, OA_Delete(items, k) != 0 ? k : k + 1, mask);
}

void DeleteItemGroup(int32_t& error, int32_t symbolId, int32_t index) {
  error = 1;
  const int32_t items = S_SymbolItemArray(symbolId);
  ItemRecord r;
  for (int32_t k = index; ReadItem(items, k, r);) {
    // Other items lying between the lines are stepped over and kept.
    if (!IsPolylineLine(r)) {
      ++k;
      continue;
    }
    if (OA_Delete(items, k) == 0) ++k;
    // The status comes from the record read before the deletion, so it can still be tested here.
    if ((r.status & kPolylineLast) != 0) {
      error = 0;
      return;
    }
  }
}

void DrawMarkedItems(int32_t symbolId, int32_t mask) {
  const int32_t items = ItemArray(symbolId);
  for (int32_t k = OA_SearchMask(items, 1, mask); k > 0; k = OA_SearchMask(items, k + 1, mask)) {
    // The mark is used up by the drawing, so a second call with the same mask does not draw these
    // items again.
    O_Mask(OA_Object(items, k), 0, mask);
    DrawItemOrText(symbolId, k);
  }
}

void DrawItemRange(int32_t symbolId, int32_t firstIndex, int32_t lastIndex, int32_t drawMode) {
  G_SetDrawMode(drawMode);
  const int32_t items = S_SymbolItemArray(symbolId);
  for (int32_t k = firstIndex; k <= lastIndex; ++k) {
    const int32_t item = OA_Object(items, k);
    // A missing item ends the drawing, with the items before it drawn and marked.
    if (item == 0) return;
    I_DrawItem(item);
    O_Mask(item, kDrawnBit, kDrawnBit);
  }
}

void DrawPolyline(int32_t drawMode, const std::vector<PolygonVertexRecord>& points) {
  G_SetDrawMode(drawMode);
  // Points are rounded as in CreatePolylineItems, so the lines shown match the items that would be
  // made from them.
  for (size_t i = 1; i < points.size(); ++i)
    G_Line(Whole(points[i - 1].x), Whole(points[i - 1].y), Whole(points[i].x), Whole(points[i].y));
}

}  // namespace layed
