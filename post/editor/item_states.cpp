/*
 * Moves, turns and finishes one item that follows the cursor. The rows AddItemStates puts into the
 * state table pair a tracker, run as the cursor moves, with a handler that finishes the state. The
 * trackers change the shared current item and write it over the design's item at EditItemIndex at
 * every move, so that index must stay valid while a state lasts. Giving up therefore means
 * restoring the saved item or deleting the written one; the trackers report it through EndRequest.
 */
#include "post/editor/item_states.h"

#include <cmath>

#include "frame/geometry.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/item_picks.h"
#include "platform/kernel.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/item_feedback.h"
#include "post/editor/state_families.h"
#include "post/services/design_context.h"
#include "post/services/item_drawing.h"

namespace layps {

namespace {

constexpr int32_t kLine = 1, kRectangle = 3, kCircle = 4, kArc = 5, kText = 6;

bool Ending() { return layed::Command().EndRequest != 0; }
int32_t EditSymbol() { return SpecialSymbols().edited; }

void PressTool(int32_t k) {
  if (EditWindow().pressTool) EditWindow().pressTool(k);
}

void DeleteEditedItem() { OA_Delete(S_SymbolItemArray(EditSymbol()), EditVars().EditItemIndex); }

void DrawEditedItem() {
  BeginViewDrawing();
  DrawOwnerItem(EditSymbol(), EditVars().EditItemIndex, BaseDrawMode() | 4);
  EndViewDrawing();
}

// 21: the new item fixed where it is; its picked point follows next.
bool FixNewItem(int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  // The new item is already in the design, so giving up has to delete it.
  if (Ending()) {
    DeleteEditedItem();
    v.EditState = 0;
    PressTool(1);
    return true;
  }
  v.EditState = 0;
  PressTool(4);
  // Options left from placing the item would act on the reshaping that follows; an arc starts it
  // with option 1 down.
  for (int32_t k = 0; k <= 10; ++k) SetOption(k, false);
  if (layed::CurrentItem().kind == kArc) SetOption(1, true);
  layed::ComputeItemPickPoints(x, y);
  layed::Command().NoSnapOnce = -1;
  v.EditState = 22;
  // False goes with a state that follows at once, here 22; the other endings return true.
  return false;
}

// 22 and 23: the new item or the copy fixed, or deleted by the end button.
bool FixItemOrCopy(int32_t tool) {
  if (Ending())
    DeleteEditedItem();
  else
    DrawEditedItem();
  EditVars().EditState = 0;
  PressTool(tool);
  return true;
}

// Takes away the picture only: the item keeps its index, which the trackers write to and the
// closing draw uses.
void EraseEditedItem() { EraseItem(false, EditSymbol(), EditVars().EditItemIndex); }

}  // namespace

double ItemAngle(const ItemRecord& item) {
  switch (item.kind) {
    case kLine:
      return frame::GetVectorAngle(static_cast<float>(item.shape1), static_cast<float>(item.shape2));
    case kRectangle:
    // Stored in thousandths of a degree: 22500 gives 22.5.
    case kText: return item.rotation / 1000.0;
    case kArc: return item.shape2 / 1000.0;
    default: return 0;
  }
}

std::string ItemMoveReadout(const ItemRecord& item, double angle, const std::string& itemText) {
  std::string text;
  const std::string deg = " ";
  switch (item.kind) {
    case kLine:
      text =
          frame::GetMessageText("LINE: l=", "99838") +
          BandLength(frame::GetVectorLength(static_cast<float>(item.shape1), static_cast<float>(item.shape2)),
                     true) +
          " @=" + BandAngle(angle) + deg;
      break;
    case kRectangle:
      text = frame::GetMessageText("RECT: ", "991091") + BandLength(std::abs(item.shape1), false) + " x" +
             BandLength(std::abs(item.shape2), true) + frame::GetMessageText(" rot=", "9994") +
             BandAngle(angle) + deg;
      break;
    case kCircle:
      text = frame::GetMessageText("CIRCLE: r=", "99409") + BandLength(std::abs(item.shape1), true);
      break;
    case kArc:
      text = frame::GetMessageText("ARC: r=", "99211") + BandLength(std::abs(item.shape1), true) +
             " @=" + BandAngle(angle) + deg;
      break;
    case kText:
      text = frame::GetMessageText("TEXT: ", "991312") + "'" + itemText + "'" +
             frame::GetMessageText(" rot=", "9994") + BandAngle(angle) + deg;
      break;
    default: break;
  }
  // The low five bits hold the layer number and the bits above are flags: 0x62 gives layer 2.
  const auto& layer = frame::LayerTable()[static_cast<size_t>(item.layerByte & 31)];
  return text + " " + layer.Name + "," + frame::GetMessageText("Size: ", "991219") +
         BandLength(item.width, true) + ",";
}

// Takes one of three ways: option 10 restores the saved item, options 0 and 1 turn it in place,
// and otherwise it is shifted. A refused snap returns before the item is changed.
void TrackItemMove(int16_t shift, int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  ItemRecord& item = layed::CurrentItem();
  const int32_t env = EditWindow().currentEnvironment ? EditWindow().currentEnvironment() : 0;
  // A linked item can only be shifted in environment 1: both turn options are released before they
  // are read.
  if (env == 1 && item.link != 0) {
    SetOption(0, false);
    SetOption(1, false);
  }
  double a = ItemAngle(item);
  // Earlier moves have overwritten the design's item, so the saved one is written back too;
  // EndRequest then tells the finishing handler.
  if (OptionDown(10)) {
    layed::Command().EndRequest = -1;
    item = layed::ItemEdit().savedItem;
    SetOption(10, false);
    layed::WriteSymbolItem(EditSymbol(), v.EditItemIndex, item);
    return;
  }
  // Where the item was grabbed, as its pick left it: the point follows the
  // pointer and turns with the item.
  layed::ItemPickState& grab = layed::ItemPick();
  const bool turnable = item.kind == kLine || item.kind == kRectangle || item.kind == kArc;
  // Read before option 0 is released below; later, a quarter turn with option 1 also down would
  // pass for pointing.
  const bool pointing = turnable && OptionDown(1) && !OptionDown(0);
  int32_t crossX = x, crossY = y;
  int32_t handleX = 0, handleY = 0;
  if (turnable && (OptionDown(0) || OptionDown(1))) {
    const double rad = frame::DegToRad();
    if (OptionDown(0)) {
      a += 90;
      // 300 degrees becomes 390 and then 30.
      if (a > 360) a -= 360;
      // Released after one use, or every further cursor move would add another quarter turn.
      SetOption(0, false);
    } else {
      a = frame::GetVectorAngle(x - item.x, y - item.y);
      if (!SnapBandAngle(shift, a)) return;
    }
    // The pick angle is relative to the item's own, so the grabbed point turns with it and later
    // shifts still hold the same spot. Radius 100 and pick angle 0 at 90 degrees give the offset
    // (0, 100).
    grab.PickOffset = {RoundHalfEven(std::cos((a + grab.PickAngle) * rad) * grab.PickRadius),
                       RoundHalfEven(std::sin((a + grab.PickAngle) * rad) * grab.PickRadius)};
    // The handle keeps the cursor's distance but lies on the snapped angle: a cursor 30, 40 from
    // the item, snapped to 45 degrees, puts it at 35, 35.
    const double r = frame::GetVectorLength(x - item.x, y - item.y);
    handleX = RoundHalfEven(item.x + r * std::cos(a * rad));
    handleY = RoundHalfEven(item.y + r * std::sin(a * rad));
    if (item.kind == kLine) {
      // A line stores its components, so its length is taken before they are overwritten: 30, 40
      // turned to 90 degrees becomes 0, 50.
      const double l =
          frame::GetVectorLength(static_cast<float>(item.shape1), static_cast<float>(item.shape2));
      item.shape1 = RoundHalfEven(l * std::cos(a * rad));
      item.shape2 = RoundHalfEven(l * std::sin(a * rad));
    } else if (item.kind == kRectangle) {
      item.rotation = G_AngleAdj(RoundHalfEven(a * 1000));
    } else {
      item.shape2 = G_AngleAdj(RoundHalfEven(a * 1000));
    }
    if (pointing) {
      crossX = handleX;
      crossY = handleY;
    }
  } else {
    const PointMarker& m0 = v.MarkerTable[0];
    // A set marker 0 stands in for the cursor, and the caller gets its point back through x and y.
    if (m0.set != 0) {
      x = m0.x;
      y = m0.y;
      shift |= 1;
    }
    if (!SnapBandPoint(shift, x, y)) return;
    // With an offset of 20, 10 and the point at 100, 50 the item goes to 80, 40.
    item.x = x - grab.PickOffset[0];
    item.y = y - grab.PickOffset[1];
    crossX = x;
    crossY = y;
  }
  // Must come before the feedback, which draws the item from the design by its index.
  layed::WriteSymbolItem(EditSymbol(), v.EditItemIndex, item);
  RecordFeedback([&] {
    S_DrawItem(EditSymbol(), v.EditItemIndex);
    DrawSquareMarker(item.x, item.y);
    if (pointing) G_Line(item.x, item.y, handleX, handleY);
    layed::DrawCrosshair(v.FullScreenCross, 0, crossX, crossY);
  });
  EndViewDrawing();
  SetMessageLine(ItemMoveReadout(item, a));
}

// Each row holds the entry step, the tracker and the finishing handler. The wrappers pass shift by
// value, so a bit set by a tracker does not reach the caller.
void AddItemStates(EditStateTable& t) {
  const auto move = [](int16_t& shift, int32_t& x, int32_t& y) { TrackItemMove(shift, x, y); };
  const auto reshape = [](int16_t& shift, int32_t& x, int32_t& y) { TrackItemReshape(shift, x, y); };
  const auto drawBack = [](int32_t&, int32_t&) {
    DrawEditedItem();
    return true;
  };
  t[21] = {{}, move, FixNewItem};
  t[22] = {{}, reshape, [](int32_t&, int32_t&) { return FixItemOrCopy(1); }};
  // A text is written from its own text record, which TrackItemMove does not handle, so a copied
  // text has its own tracker.
  t[23] = {{},
           [](int16_t& shift, int32_t& x, int32_t& y) {
             if (layed::CurrentItem().kind == kText)
               TrackTextEdit(shift, x, y);
             else
               TrackItemMove(shift, x, y);
           },
           [](int32_t&, int32_t&) { return FixItemOrCopy(2); }};
  // An existing item is drawn again even after the end button, since the tracker has restored it
  // by then; deleting is for new items and copies.
  t[25] = {EraseEditedItem, move, drawBack};
  t[26] = {[] {
             EraseEditedItem();
             layed::PrepareItemForDrag(EditSymbol(), EditVars().EditItemIndex);
           },
           reshape, drawBack};
}

}  // namespace layps
