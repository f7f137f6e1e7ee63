/*
 * Turns one click, or the end of a command, into the next step of a Copper mode command. The state
 * passed in picks the branch, and in most of them EndRequest decides between carrying the work out
 * and taking it back. A true result means the command goes on, in the state then held by
 * CommandState; several branches that return false leave CommandState as it stands. Pour areas are
 * edited as a list of outline points shared through ItemEdit(), and only the finishing step turns
 * that list into items of the design.
 */
#include "layout/editing/item_steps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "frame/error_table.h"
#include "frame/geometry.h"
#include "frame/menu_profile.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/net_highlight.h"
#include "layout/data/pour_boundary.h"
#include "layout/editing/command_state.h"
#include "layout/editing/copper_items.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/hatch_fill.h"
#include "layout/editing/item_edit.h"
#include "layout/editing/item_picks.h"
#include "layout/editing/state_steps.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

// The item kind that starts its shaping step, state 67, with option 1 pressed.
constexpr int32_t kArc = 5;

void DeleteCurrentItem() { OA_Delete(S_SymbolItemArray(CurrentSymbol()), ItemEditData().CurrentItem); }

void DrawCurrentItem() {
  OpenView();
  DrawItemOrText(CurrentSymbol(), ItemEditData().CurrentItem);
  CloseView();
}

// The pour area as it stands in the design drawn again.
void DrawPourArea() {
  const ItemEditState& edit = ItemEdit();
  OpenView();
  DrawItemRange(CurrentSymbol(), edit.polylineFirst, edit.polylineLast, View().drawFlags | 4);
  CloseView();
}

// Read from the Copper toolbox whatever edit mode is current, so a caller that depends on the mode
// must test EditMode itself.
int32_t PressedFunction() { return frame::ToolboxModes()[kCopperMode].SelectedFunction; }

// The boundary check works on points counted from 1; it may drop collinear
// corners.
bool BoundaryValid(std::vector<PolygonVertexRecord>& points) {
  // The blank record fills index 0, so the outline starts at index 1 as the check expects. The
  // points are copied back without it only on success; a refused outline leaves the caller's list
  // unchanged.
  PointArray counted{PolygonVertexRecord{}};
  counted.insert(counted.end(), points.begin(), points.end());
  if (!CheckPourBoundary(counted)) return false;
  points.assign(counted.begin() + 1, counted.end());
  return true;
}

// A pour area's next click: a point appended or inserted, or the area
// finished here. True while the command goes on.
bool StepPourVertex(int32_t state, int32_t& x, int32_t& y) {
  CommandFlags& c = Command();
  ItemEditState& edit = ItemEdit();
  std::vector<PolygonVertexRecord>& points = edit.polylinePoints;
  int32_t& picked = ItemPick().PickedVertex;
  // Takes the picked corner out of a closed outline, whose last point repeats the first. Removing
  // corner 0 of A B C D A leaves B C D A, so the last point is overwritten to give B C D B. After
  // any other corner the pick steps back by one, for example from 2 to 1. A pick outside the list
  // changes nothing.
  const auto removePicked = [&] {
    if (picked < 0 || picked >= static_cast<int32_t>(points.size())) return;
    points.erase(points.begin() + picked);
    if (picked == 0 && !points.empty()) {
      points.back() = points.front();
    } else if (picked > 0) {
      --picked;
    }
  };
  // The edited points are abandoned. In state 92 the area in the design was not touched, so
  // drawing it again is enough.
  if (c.EndRequest != 0) {
    c.CommandState = 0;
    if (state == 92) DrawPourArea();
    if (state == 91) PressFunction(kCopperCreate);
    return false;
  }
  // Drops the picked point and then goes on to the finish below, so the outline is completed
  // without it.
  if (c.ActionRequest != 0) {
    c.CommandState = 0;
    if (picked >= 0 && picked < static_cast<int32_t>(points.size())) points.erase(points.begin() + picked);
    if (picked == 0 && !points.empty()) points.back() = points.front();
  } else if (c.ModifyRequest != 0) {
    c.ModifyRequest = 0;
    if (OptionDown(4)) {
      // Five points are four corners and the repeated first one. Removing one leaves a closed
      // triangle, the smallest outline allowed here.
      if (points.size() < 5) {
        rt::Beep();
      } else {
        removePicked();
      }
      ReleaseOption(4);
    }
    return true;
  } else if (OptionDown(2) || OptionDown(3)) {
    // A full list refuses the new point but keeps the command alive, so the outline can still be
    // finished.
    if (static_cast<int32_t>(points.size()) > kMaxPourPoints - 1) {
      frame::ReportError(304, "");
      return true;
    }
    // Option 2 inserts after the picked point and option 3 before it. With point 1 picked, option
    // 2 moves the pick to 2 and the new point lands there, pushing the old point 2 to 3.
    if (OptionDown(2)) ++picked;
    // The fields other than x and y are taken over from the first point of the outline.
    PolygonVertexRecord p = points.empty() ? PolygonVertexRecord{} : points.front();
    p.x = x;
    p.y = y;
    points.insert(points.begin() + std::clamp<int32_t>(picked, 0, static_cast<int32_t>(points.size())), p);
    c.NoSnapOnce = -1;
    int32_t unchanged = 0;
    SnapToGrid(unchanged, x, y);
    return true;
  }
  // The finish.
  c.CommandState = 0;
  // Only a valid outline reaches the design. ReplacePourArea draws the old area again itself when
  // it fails, so the branch further down covers just the outline refused here.
  if (BoundaryValid(points)) {
    if (state == 92) {
      ReplacePourArea(x, y);
    } else {
      int32_t kind = 0;
      BeginPourArea(x, y, true, 0, kind);
    }
  } else if (state == 92) {
    DrawPourArea();
  }
  if (state == 91) PressFunction(kCopperCreate);
  return false;
}

}  // namespace

bool ReplacePourArea(int32_t& x, int32_t& y) {
  ItemEditState& edit = ItemEdit();
  // Saved first, because BeginPourArea makes polylineFirst and polylineLast point to the new run.
  const int32_t oldFirst = edit.polylineFirst, oldLast = edit.polylineLast;
  int32_t kind = 0;
  if (!BeginPourArea(x, y, true, 0, kind)) {
    DrawPourArea();
    return false;
  }
  int32_t error = 0;
  OpenView();
  EraseItemRange(false, CurrentSymbol(), oldFirst, oldLast);
  CloseView();
  DeleteItemGroup(error, CurrentSymbol(), oldFirst);
  // The new run was appended after the old one, which has gone.
  if (oldFirst < edit.polylineFirst) {
    // Removing the old run moves the later items down by its length. With the old run at 10 to 14
    // and the new one at 20 to 26, the new one ends up at 15 to 21.
    edit.polylineFirst -= oldLast - oldFirst + 1;
    edit.polylineLast -= oldLast - oldFirst + 1;
  }
  return true;
}

bool StepItemState(int32_t state, int32_t& x, int32_t& y) {
  CommandFlags& c = Command();
  const bool end = c.EndRequest != 0;
  switch (state) {
    case 65:
      // The item is already in the design while it is being placed, so giving up means deleting
      // it.
      if (end) {
        DeleteCurrentItem();
        c.CommandState = 0;
        PressFunction(kCopperCreate);
        return false;
      }
      // A placed item goes straight on to shaping: the Edit function and its options are set up
      // first, then state 67 takes the next click.
      c.CommandState = 0;
      PressFunction(kCopperEdit);
      ReleaseAllOptions();
      if (CurrentItem().kind == kArc) PressOption(1);
      ComputeItemPickPoints(x, y);
      c.NoSnapOnce = -1;
      c.CommandState = 67;
      return true;
    case 66:
    case 68: DrawCurrentItem(); return false;
    case 67:
    case 78:
      // State 67 belongs to a newly created item and state 78 to a copy; either is deleted on an
      // end, and the function pressed afterwards matches where it came from.
      if (end) {
        DeleteCurrentItem();
      } else {
        DrawCurrentItem();
      }
      c.CommandState = 0;
      PressFunction(state == 67 ? kCopperCreate : kCopperCopy);
      return false;
    case 69:
    case 70:
      if (end) return false;
      TakeSelectionBox();
      // The box is only stored here. The next click, in state 74 or 75, does the work on the items
      // in it.
      if (state == 70) {
        c.CommandState = 74;
      } else {
        c.CommandState = 0;
        PressFunction(kCopperMove);
        ReleaseAllOptions();
        c.CommandState = 75;
      }
      return true;
    case 71:
      if (!end) {
        // Kept so that the box of this command is still known after it.
        c.LastBox = c.SelectionBox;
        const bool chooseLayer = OptionDown(0);
        switch (PressedFunction()) {
          case kCopperDelete: DeleteItemsInRectangle(CurrentSymbol(), true); break;
          case kCopperWidth: ModifyItemsInRectangle(CurrentSymbol(), OptionDown(1) ? 3 : 1, false); break;
          case kCopperLayer: ModifyItemsInRectangle(CurrentSymbol(), 2, chooseLayer); break;
          case kCopperLink:
            // The Copper toolbox can show this function while another mode is current, hence the
            // test.
            if (c.EditMode == kCopperMode) ModifyItemsInRectangle(CurrentSymbol(), 4, false);
            break;
          default: break;
        }
      }
      return false;
    case 72:
      if (!end) {
        c.CommandState = 0;
        TakeSelectionBox();
        PressOption(2);
        // When the pick succeeds but no item carries the hatch mark, there is nothing to highlight
        // and the click is used up. Otherwise the selection is shown and the click is handed on.
        if (PickOrHatchItems(x, y) && OA_SearchMask(S_SymbolItemArray(CurrentSymbol()), 1, kHatchSet) <= 0)
          return false;
      }
      OpenView();
      HighlightSelectedItems();
      CloseView();
      c.RedispatchClick = -1;
      return false;
    case 74:
      if (!end) ModifyItemsInRectangle(CurrentSymbol(), 0, false);
      return false;
    case 75:
      c.CommandState = 0;
      PressFunction(kCopperCopy);
      if (!end) {
        PressFunction(kCopperCopy);
        CopyItemsInRectangle(CurrentSymbol());
      }
      return false;
    case 79:
      if (end) {
        OpenView();
        DrawMarkedItems(CurrentSymbol(), kHatchSet);
        CloseView();
        OA_MaskAll(S_SymbolItemArray(CurrentSymbol()), 1, 769);
        return false;
      }
      // Without option 0 the click is passed on and the hatch set stays open. With it, the click
      // picks or hatches and ends the command.
      if (!OptionDown(0)) {
        c.RedispatchClick = -1;
        return true;
      }
      c.CommandState = 0;
      PickOrHatchItems(x, y);
      return false;
    case 81: {
      if (end) {
        if (Links().unloadItemEditDialog) Links().unloadItemEditDialog();
        ItemEditData().ItemEditWindowShown = false;
      } else {
        c.RedispatchClick = -1;
      }
      // Runs for an end and for a click alike, so an edit still active is finished before the
      // command is left.
      if (ItemEditData().ItemEditTarget.active) {
        if (WindowHooks().restoreViewFromCopyOnTop) WindowHooks().restoreViewFromCopyOnTop();
        FinishItemEdit(10);
      }
      return false;
    }
    case 91:
    case 92: return StepPourVertex(state, x, y);
    case 93:
      if (end) {
        DrawPourArea();
      } else {
        ReplacePourArea(x, y);
      }
      return false;
    case 94:
      if (!end) {
        int32_t kind = 0;
        BeginPourArea(x, y, true, 0, kind);
      }
      c.CommandState = 0;
      PressFunction(kCopperCopy);
      return false;
    default: return false;
  }
}

}  // namespace layed
