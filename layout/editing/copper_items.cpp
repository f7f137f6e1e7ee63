/*
 * Turns the view's markers into copper items or pour area outlines, and deletes, copies or
 * modifies the items inside the selection box. The box operations share WalkItemsInBox, which
 * reads each candidate into the current item and hands its index to a callback; deleting and
 * copying mark items with kItemSelected first and process the marks in a second pass, while
 * modifying rewrites them during the walk. The current item and the polyline state of ItemEdit()
 * are shared, so a read replaces what an earlier one left there. Drawing is done between OpenView
 * and CloseView.
 */
#include "layout/editing/copper_items.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "frame/error_table.h"
#include "frame/geometry.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "layout/data/editor_options.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/net_highlight.h"
#include "layout/editing/block_transforms.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/item_arcs.h"
#include "layout/editing/item_edit.h"
#include "layout/editing/item_picks.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kLine = 1, kRectangle = 3, kCircle = 4, kArc = 5, kText = 6;
// A short-lived mark that singles out one item for FrameOneItem.
constexpr int32_t kFrameMark = 2048;

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

const Marker& MarkerAt(int32_t i) { return Options().markers[static_cast<size_t>(i)]; }
bool MarkerSet(int32_t i) { return MarkerAt(i).set != 0; }

void ClearAllMarkers() {
  if (WindowHooks().clearMarkers) WindowHooks().clearMarkers(1);
}

// Only a board item (layer byte 96..127) lies on a layer that can be hidden;
// the template's items carry their colour in that byte and are always
// taken, as a pick takes them.
bool LayerShown(const ItemRecord& r) {
  if (r.layerByte < 96 || r.layerByte > 127) return true;
  // The low five bits index the layer table: byte 96 gives entry 0 and byte 127 gives entry 31.
  return frame::LayerTable()[static_cast<size_t>(r.layerByte & 31)].Shown != 0;
}

bool Inside(int32_t x, int32_t y) {
  const std::array<int32_t, 4>& b = Command().SelectionBox;
  return DB_CoverRectangle(x, y, 1, b[0], b[1], b[2], b[3]) != 0;
}

bool FrameInside(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { return Inside(x1, y1) && Inside(x2, y2); }

// Calls `take(index, isRunMember)` for every item (flags under `filter`) of
// a shown layer wholly in the selection box; a pour area's run counts by the
// frame of the whole run and is taken member by member.
template <typename Take>
void WalkItemsInBox(int32_t symbol, int32_t filter, Take take) {
  // The callback may mark or rewrite items but must not insert or delete any, because the search
  // goes on by index from k + 1.
  const int32_t items = S_SymbolItemArray(symbol);
  // Marks left by an earlier operation would otherwise be taken as part of this selection.
  OA_MaskAll(items, 0, kItemSelected);
  for (int32_t k = OA_SearchMask(items, 1, filter); k > 0; k = OA_SearchMask(items, k + 1, filter)) {
    int32_t error = 1;
    std::string text;
    ReadCurrentItem(error, symbol, k, text);
    if (error != 0) continue;
    const ItemEditState& edit = ItemEdit();
    if (!LayerShown(CurrentItem())) continue;
    if (edit.polylineSelected) {
      int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      // Copied out of the shared edit state, so that the loop bounds hold whatever the callback
      // reads.
      const int32_t first = edit.polylineFirst, last = edit.polylineLast;
      FrameItemRange(symbol, first, last, x1, y1, x2, y2);
      const bool inside = FrameInside(x1, y1, x2, y2);
      for (int32_t m = k; m <= last; ++m)
        if (inside) take(m, true);
      // Skips the rest of the run, so it is framed and taken once: a run 5 to 8 met at k = 5 hands
      // over 5, 6, 7 and 8, and the search resumes at 9.
      k = last;
      continue;
    }
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    FrameOneItem(symbol, k, x1, y1, x2, y2);
    if (FrameInside(x1, y1, x2, y2)) take(k, false);
  }
}

void SelectInBox(int32_t symbol, int32_t filter) {
  const int32_t items = S_SymbolItemArray(symbol);
  WalkItemsInBox(symbol, filter,
                 [&](int32_t k, bool) { O_Mask(OA_Object(items, k), kItemSelected, kItemSelected); });
}

// The other side, or the chosen layer when one was chosen.
void ApplyLayerRule(ItemRecord& r, bool chooseLayer, bool layerChosen) {
  if (!chooseLayer) {
    // Flipping the low five bits mirrors the layer number: 96 becomes 127, 97 becomes 126, and a
    // second flip restores it. When a choice was offered but none made, neither branch runs and
    // the layer stays.
    r.layerByte ^= 0x1F;
  } else if (layerChosen) {
    r.layerByte = static_cast<uint8_t>(CurrentLayer() | KRN_LAYOUT_LAYER_BYTE);
  }
}

// The record an arc or circle takes from a centre and radius.
void SetCircle(ItemRecord& r, double cx, double cy, double radius) {
  r.x = Round(cx);
  r.y = Round(cy);
  r.shape1 = Round(radius);
}

}  // namespace

int32_t SelectedNet() { return Options().selectedNet.id; }

void FrameOneItem(int32_t symbol, int32_t item, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  // The kernel frames items by mark, so the mark is cleared from every item, set on this one alone
  // and removed again afterwards.
  const int32_t items = S_SymbolItemArray(symbol);
  OA_MaskAll(items, 0, kFrameMark);
  const int32_t object = OA_Object(items, item);
  O_Mask(object, kFrameMark, kFrameMark);
  int32_t frame[4] = {0, 0, 0, 0};
  if (S_FrameSymbolItems(symbol, kFrameMark, frame) == 0) std::fill(frame, frame + 4, 0);
  O_Mask(object, 0, kFrameMark);
  x1 = frame[0];
  y1 = frame[1];
  x2 = frame[2];
  y2 = frame[3];
}

bool CreateItemFromMarkers(int32_t& x, int32_t& y, int32_t net, int32_t& continuation, int32_t& itemIndex) {
  continuation = 0;
  static constexpr int32_t kKinds[] = {kLine, kRectangle, kCircle, kArc};
  int32_t kind = 0;
  // The lowest option that is down decides the kind.
  for (int32_t option = 0; option <= 3 && kind == 0; ++option)
    if (OptionDown(option)) kind = kKinds[option];
  // The markers are kept and itemIndex is left untouched here, so a caller must not use the index
  // on the strength of the true result alone.
  if (kind == 0) return true;
  ItemRecord r;
  r.kind = kind;
  r.status = kItemDrawn;
  r.link = net;
  r.layerByte = static_cast<uint8_t>(CurrentLayer() | KRN_LAYOUT_LAYER_BYTE);
  const bool filled = OptionDown(5) && (kind == kRectangle || kind == kCircle);
  r.style = filled ? KRN_ITEM_FILLED : 0;
  // A filled rectangle or circle has no outline width.
  r.width = filled ? 0 : CurrentWidth();
  r.gap = CurrentGap();
  const Marker &m0 = MarkerAt(0), &m1 = MarkerAt(1), &m2 = MarkerAt(2);
  if (kind == kLine || kind == kRectangle) {
    if (MarkerSet(0) && MarkerSet(1)) {
      r.x = m0.x;
      r.y = m0.y;
      // The shape fields are extents from the first marker, possibly negative: markers at (100,
      // 200) and (400, 150) give 300 and -50.
      r.shape1 = m1.x - m0.x;
      r.shape2 = m1.y - m0.y;
      if (r.shape1 == 0 && r.shape2 == 0) return false;
    } else {
      r.x = MarkerSet(0) ? m0.x : x;
      r.y = MarkerSet(0) ? m0.y : y;
      r.shape1 = r.shape2 = kDefaultItemSize;
      continuation = MarkerSet(0) ? 2 : 1;
    }
  } else if (MarkerSet(0) && MarkerSet(1) && MarkerSet(2)) {
    ArcConstruction arc;
    if (!ArcThroughThreePoints({m0.x, m0.y}, {m1.x, m1.y}, {m2.x, m2.y}, arc)) return false;
    SetCircle(r, arc.centreX, arc.centreY, arc.radius);
    if (kind == kArc) {
      // Angles are kept in thousandths of a degree, so a start of 45.5 is stored as 45500.
      r.shape2 = G_AngleAdj(Round(arc.start * 1000));
      r.shape3 = G_AngleAdj(Round(arc.sweep * 1000));
      // A whole turn is kept as one, not as nothing.
      if (r.shape3 == 0 && arc.sweep > 0) r.shape3 = 360000;
    }
  } else if (MarkerSet(0) && MarkerSet(1)) {
    // The two markers are the ends of a diameter: (0, 0) and (6, 8) give centre (3, 4) and radius
    // 5. The sum is made in double because two large int32_t coordinates could overflow.
    const double cx = (m0.x + static_cast<double>(m1.x)) / 2, cy = (m0.y + static_cast<double>(m1.y)) / 2;
    const double radius =
        frame::GetVectorLength(m1.x - static_cast<double>(m0.x), m1.y - static_cast<double>(m0.y)) / 2;
    SetCircle(r, cx, cy, radius);
    // Coinciding markers fail here, and so do markers one unit apart, whose radius of 0.5 rounds
    // to 0.
    if (r.shape1 == 0) return false;
    if (kind == kArc) {
      // The arc starts at marker 0 and sweeps half a turn, which brings its end to marker 1.
      r.shape2 = G_AngleAdj(Round(frame::GetVectorAngle(m0.x - cx, m0.y - cy) * 1000));
      r.shape3 = 180000;
      continuation = 3;
      x = m0.x;
      y = m0.y;
    }
  } else {
    const int32_t cx = MarkerSet(0) ? m0.x : x, cy = MarkerSet(0) ? m0.y : y;
    SetCircle(r, cx, cy, kDefaultItemSize);
    if (kind == kArc) r.shape3 = 180000;
    continuation = MarkerSet(0) ? 4 : 1;
    // The shaping point is put on the circle itself, one default radius to the right of the
    // centre.
    x = cx + kDefaultItemSize;
    y = cy;
  }
  int32_t error = 1;
  CreateItemInOwner(error, kOwnerSymbol, CurrentSymbol(), r, "", itemIndex);
  if (error != 0) return false;
  // Cleared only once the item exists; after a failure the markers are still there for another
  // try.
  ClearAllMarkers();
  return true;
}

bool BeginPourArea(int32_t& x, int32_t& y, bool continueFlag, int32_t net, int32_t& vertexKind) {
  // Drops a pending request to skip snapping, which SnapToGrid would otherwise honour by leaving
  // the point off the grid.
  Command().NoSnapOnce = 0;
  int32_t unchanged = 0;
  SnapToGrid(unchanged, x, y);
  ItemEditState& edit = ItemEdit();
  std::vector<PolygonVertexRecord>& points = edit.polylinePoints;
  bool createNow = continueFlag;
  // Only three markers, or the continue flag, make items in this call. The other cases just leave
  // the points and the current item ready for a later call with the flag on, and vertexKind is
  // written only when the flag is off.
  if (!continueFlag) {
    ItemRecord r;
    r.kind = kLine;
    r.status = kPourAreaFlags;
    r.link = net;
    r.layerByte = static_cast<uint8_t>(CurrentLayer() | KRN_LAYOUT_LAYER_BYTE);
    r.style = 1;
    r.width = CurrentWidth();
    r.gap = CurrentGap();
    CurrentItem() = r;
    const auto point = [](double px, double py) {
      PolygonVertexRecord v;
      v.x = px;
      v.y = py;
      return v;
    };
    const Marker &m0 = MarkerAt(0), &m1 = MarkerAt(1), &m2 = MarkerAt(2);
    if (MarkerSet(0) && MarkerSet(1) && MarkerSet(2)) {
      // The first point is repeated at the end to close the outline, so three markers give four
      // points.
      points = {point(m0.x, m0.y), point(m1.x, m1.y), point(m2.x, m2.y), point(m0.x, m0.y)};
      vertexKind = 0;
      createNow = true;
    } else if (MarkerSet(0) && MarkerSet(1)) {
      // The snapped click becomes the corner between the two markers.
      points = {point(m0.x, m0.y), point(x, y), point(m1.x, m1.y), point(m0.x, m0.y)};
      vertexKind = 1;
    } else {
      points = {point(x, y),
                point(x + static_cast<double>(kDefaultItemSize), y + static_cast<double>(kDefaultItemSize)),
                point(x, y)};
      vertexKind = 2;
    }
    ItemPick().PickedVertex = 1;
    edit.polylineSelected = true;
  }
  bool made = true;
  if (createNow) {
    const int32_t items = S_SymbolItemArray(CurrentSymbol());
    // Marks where the new run begins: with 10 items before and three made when an error comes, 13,
    // 12 and 11 are deleted in that order, so no index still to be used shifts.
    const int32_t before = OA_GetCount(items);
    int32_t error = 0, first = 0, last = 0;
    CreatePolylineItems(error, CurrentSymbol(), CurrentItem(), points, first, last);
    if (error != 0) {
      // A run cut short is no area: what was made of it goes.
      for (int32_t k = OA_GetCount(items); k > before; --k) OA_Delete(items, k);
      made = false;
    } else {
      edit.polylineFirst = first;
      edit.polylineLast = last;
      OpenView();
      DrawItemRange(CurrentSymbol(), first, last, View().drawFlags | 4);
      CloseView();
    }
  }
  // Unlike CreateItemFromMarkers, this clears the markers after a failure too.
  ClearAllMarkers();
  return made;
}

void DeleteItemsInRectangle(int32_t symbol, bool rectangle) {
  const int32_t items = S_SymbolItemArray(symbol);
  if (rectangle) {
    // Option 1 wins when both options are down.
    const int32_t filter = OptionDown(1) ? kHatchLine : OptionDown(2) ? kTearDrop : kItemDrawn;
    bool any = false;
    OpenView();
    // Only the picture is erased and the mark set here; the items stay in the array until the
    // question is answered, so a refusal can draw them again.
    WalkItemsInBox(symbol, filter, [&](int32_t k, bool) {
      EraseItemOrText(false, symbol, k);
      O_Mask(OA_Object(items, k), kItemSelected, kItemSelected);
      any = true;
    });
    CloseView();
    if (!any) return;
    if (!frame::AskYesNo(frame::GetMessageText("Delete Selected items", "99528"))) {
      OpenView();
      for (int32_t k = OA_SearchMask(items, 1, kItemSelected); k > 0;
           k = OA_SearchMask(items, k + 1, kItemSelected)) {
        O_Mask(OA_Object(items, k), 0, kItemSelected);
        DrawItemOrText(symbol, k);
      }
      CloseView();
      return;
    }
  } else {
    // Without the rectangle every item is marked and no question is asked.
    OA_MaskAll(items, kItemSelected, kItemSelected);
  }
  OpenView();
  // The search resumes at k itself, because a deletion moves the next item down into that index:
  // once 4 is deleted, the old 5 is found at 4.
  for (int32_t k = OA_SearchMask(items, 1, kItemSelected); k > 0;
       k = OA_SearchMask(items, k, kItemSelected)) {
    if (rectangle) {
      // The picture is already gone, so only the record is removed. A failed deletion must end the
      // loop, or the search would find the same item forever; the count test below guards the
      // other branch in the same way.
      if (OA_Delete(items, k) == 0) break;
    } else {
      const int32_t count = OA_GetCount(items);
      EraseItemOrText(true, symbol, k);
      if (OA_GetCount(items) == count) break;
    }
  }
  CloseView();
}

bool CopyItemsInRectangle(int32_t symbol) {
  const int32_t items = S_SymbolItemArray(symbol);
  // All originals are marked before the first copy is made, so the walk never meets a copy.
  SelectInBox(symbol, kItemDrawn);
  bool made = true;
  OpenView();
  for (int32_t k = OA_SearchMask(items, 1, kItemSelected); k > 0;
       k = OA_SearchMask(items, k + 1, kItemSelected)) {
    int32_t error = 1;
    std::string text;
    // Must come before the mark is cleared, since the status set below counts on the record still
    // carrying the mark.
    ReadCurrentItem(error, symbol, k, text);
    O_Mask(OA_Object(items, k), 0, kItemSelected);
    if (error != 0) continue;
    ItemRecord& r = CurrentItem();
    // The exclusive or removes the mark the record was read with, 0x101 becoming 0x01. A copy that
    // kept it would be found by this same search and copied again.
    r.status = (r.status ^ kItemSelected) | kItemDrawn;
    TransformCurrentItem();
    int32_t index = 0;
    CreateItemInOwner(error, kOwnerSymbol, symbol, CurrentItem(), text, index);
    if (error != 0) {
      made = false;
      break;
    }
    DrawItemOrText(symbol, index);
  }
  CloseView();
  // Clears the marks of the originals not reached when a failed copy ended the loop.
  OA_MaskAll(items, 0, kItemSelected);
  return made;
}

void ModifyItemsInRectangle(int32_t symbol, int32_t operation, bool chooseLayer,
                            const frame::TextSizeEntry& textSize) {
  bool layerChosen = false;
  // Asked once, before the view is opened, and the answer applies to all items. With the hook
  // unset no layer counts as chosen.
  if (chooseLayer && WindowHooks().chooseCopperLayer)
    layerChosen = WindowHooks().chooseCopperLayer(frame::GetMessageText("Change Items Layer", "99405"));
  const int32_t items = S_SymbolItemArray(symbol);
  bool netlessArea = false;
  OpenView();
  WalkItemsInBox(symbol, kItemDrawn, [&](int32_t k, bool runMember) {
    // Refers to the shared current item, so the read below and TransformCurrentItem both act on
    // the record that is written back.
    ItemRecord& r = CurrentItem();
    if (runMember) {
      // The walk reads a run only once, at the item where it met it, so each member's own record
      // has to be loaded before it is changed.
      if (I_ReadItem(OA_Object(items, k), r) == 0) return;
      if (operation == 1 || operation == 3 || operation == 5) return;
      // A pour area never loses its net.
      if (operation == 4 && SelectedNet() == 0) {
        // Only noted here, so that the error is reported once after the view is closed, however
        // many members were refused.
        netlessArea = true;
        return;
      }
    } else {
      std::string text;
      int32_t error = 1;
      ReadCurrentItem(error, symbol, k, text);
      if (error != 0) return;
      // A tear drop keeps the tag in its width field, its net and its
      // trace's side, by which it goes with its pad or via.
      if ((operation == 1 || operation == 2 || operation == 4) && (r.status & kTearDrop) != 0) return;
    }
    // The old picture is erased before the record changes, while the stored item still matches
    // what is on screen.
    EraseItemOrText(false, symbol, k);
    switch (operation) {
      case 0: TransformCurrentItem(); break;
      case 1: r.width = CurrentWidth(); break;
      case 2: ApplyLayerRule(r, chooseLayer, layerChosen); break;
      case 3: r.gap = CurrentGap(); break;
      case 4: r.link = SelectedNet(); break;
      case 5:
        if (r.kind == kText) {
          r.shape1 = textSize.A;
          r.shape2 = textSize.B;
          r.width = textSize.C;
        }
        break;
      default: break;
    }
    if (r.kind == kText) {
      WriteTextItem(symbol, k, r);
    } else {
      WriteSymbolItem(symbol, k, r);
    }
    DrawItemOrText(symbol, k);
  });
  CloseView();
  if (netlessArea) frame::ReportError(303, "");
}

}  // namespace layed
