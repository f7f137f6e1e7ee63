// The copper states: items selected for the copper tool (70) or by a
// rectangle (71), the vertices of a new (91) or a picked pour area (92), and
// a pour area moved (93) or copied (94).
#include "layout/data/item_groups.h"
#include "layout/data/net_highlight.h"
#include "layout/data/pour_boundary.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/editor/band_steps.h"
#include "post/editor/block_states.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/highlights.h"
#include "post/editor/item_feedback.h"
#include "post/editor/state_families.h"
#include "post/services/design_context.h"
#include "post/services/item_drawing.h"
#include "post/services/polygon_fill.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

constexpr int32_t kSelectedMark = 512;
constexpr int32_t kMaxPourUpperBound = 8000;
constexpr int32_t kNewArea = 91;

bool Ending() { return layed::Command().EndRequest != 0; }
int32_t EditSymbol() { return SpecialSymbols().edited; }
// Vertices are numbered from 1, with element 0 unused, and the last repeats the first to close the
// ring. A triangle thus has five elements and an upper bound of 4; an empty list has an upper
// bound of -1.
layed::PointArray& Vertices() { return layed::ItemEdit().polylinePoints; }
int32_t UpperBound() { return static_cast<int32_t>(Vertices().size()) - 1; }

void PressTool(int32_t k) {
  if (EditWindow().pressTool) EditWindow().pressTool(k);
}

void ReplayMove() {
  if (EditWindow().replayMouseMove) EditWindow().replayMouseMove();
}

void DrawOldArea() {
  const layed::ItemEditState& e = layed::ItemEdit();
  BeginViewDrawing();
  layed::DrawItemRange(EditSymbol(), e.polylineFirst, e.polylineLast, BaseDrawMode() | 4);
  EndViewDrawing();
}

void ShowSelection() {
  BeginViewDrawing();
  HighlightNextSelectableItems();
  EndViewDrawing();
}

bool SelectionClick(int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  if (Ending()) {
    BeginViewDrawing();
    // The redraw finds the items by their mark, so it has to come before OA_MaskAll changes the
    // masks.
    RedrawMaskedItems(EditSymbol(), kSelectedMark);
    EndViewDrawing();
    OA_MaskAll(S_SymbolItemArray(EditSymbol()), 1, 769);
    return true;
  }
  // Without option 0 the click is left to be repeated as an idle click and the state goes on, so
  // more items can be selected. With option 0 the state ends and ApplyCopperTool, which reads the
  // same option, hatches.
  if (!OptionDown(0)) {
    v.RepeatAsIdleClick = -1;
    return false;
  }
  v.EditState = 0;
  int32_t nothing = 0;
  ApplyCopperTool(nothing, x, y);
  return true;
}

bool RectangleClick(int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  if (Ending()) {
    ShowSelection();
    v.RepeatAsIdleClick = -1;
    return true;
  }
  v.EditState = 0;
  // Must come before ApplyCopperTool: it stores the reference corner from which the selection box
  // is handed over.
  TakeBlockPickPoint();
  int32_t nothing = 0;
  ApplyCopperTool(nothing, x, y);
  // A 0 means that the tool did not report an empty selection, so the marked items are shown and
  // the click is repeated as an idle one.
  if (nothing == 0) {
    ShowSelection();
    v.RepeatAsIdleClick = -1;
  }
  return true;
}

// The area made from the vertices; a replaced area goes only once its
// successor exists, and stays drawn when the outline is refused or cannot
// be made.
void MakeArea(bool replacing) {
  bool made = false;
  if (ValidatePourBoundary(Vertices())) {
    int32_t error = 0;
    BeginPourArea(error, Vertices(), 1, 0);
    made = error == 0;
  }
  if (made && replacing) {
    int32_t error = 0;
    // polylineFirst still names the old area here because the BeginPourArea wrapper restored it
    // after making the new one.
    layed::DeleteItemGroup(error, EditSymbol(), layed::ItemEdit().polylineFirst);
  } else if (!made && replacing) {
    DrawOldArea();
  }
}

// The moving vertex dropped; the ring stays closed when it was the first.
void RemoveMovingVertex() {
  PostEditVars& v = EditVars();
  const int32_t at = v.PourVertexIndex;
  layed::RemovePointAt(Vertices(), at);
  if (at == 1 && UpperBound() >= 1) Vertices()[1] = Vertices()[static_cast<size_t>(UpperBound())];
}

// Looks at the requests in a fixed order: end, close, remove a vertex, insert a vertex. Removing
// and inserting return false and keep the band running. Closing, or a click with no request at
// all, falls through to MakeArea and ends the state.
bool VertexClick(int32_t state, int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  const bool replacing = state != kNewArea;
  if (Ending()) {
    v.EditState = 0;
    // A picked area was erased when the state began and has to be drawn again; a new area has no
    // earlier picture to bring back.
    if (replacing)
      DrawOldArea();
    else
      PressTool(1);
    return true;
  }
  if (v.ClosePourRequest != 0) {
    v.EditState = 0;
    RemoveMovingVertex();
  } else if (v.RemoveVertexRequest != 0) {
    v.RemoveVertexRequest = 0;
    if (OptionDown(4)) {
      // An upper bound of 4 is a triangle, which cannot lose a corner and remain an area. A
      // four-sided outline, with 5, may still lose one.
      if (UpperBound() < 5) {
        rt::Beep();
      } else {
        const int32_t at = v.PourVertexIndex;
        RemoveMovingVertex();
        // The vertex before the removed one becomes the moving vertex. Vertex 1 has none before
        // it, so the index stays at 1.
        if (at != 1) v.PourVertexIndex -= 1;
      }
    }
    SetOption(4, false);
    // Running the last move again redraws the band with the changed vertices without waiting for
    // the mouse.
    ReplayMove();
    return false;
  } else if (OptionDown(2) || OptionDown(3)) {
    // Tested before the insertion: an upper bound of 8000 still admits one more vertex, 8001 is
    // refused.
    if (UpperBound() > kMaxPourUpperBound) {
      ShowPostMessage(104, "");
      return false;
    }
    // Option 2 steps the index on first, so the new vertex gets the number after the moving one;
    // with option 3 it is inserted at the moving vertex's own number.
    if (OptionDown(2)) v.PourVertexIndex += 1;
    InsertPolygonVertex(Vertices(), v.PourVertexIndex, x, y);
    layed::Command().NoSnapOnce = -1;
    int32_t unchanged = 0;
    layed::SnapToGrid(unchanged, x, y);
    ReplayMove();
    return false;
  }
  MakeArea(replacing);
  if (!replacing) PressTool(1);
  return true;
}

// Takes the area off the view only. Its items stay in the symbol until MakeArea has a successor,
// which is why an ended edit can simply draw them again.
void EraseOldArea() {
  const layed::ItemEditState& e = layed::ItemEdit();
  layed::EraseItemRange(false, EditSymbol(), e.polylineFirst, e.polylineLast);
}

}  // namespace

// States 92 and 93 replace a picked area and so erase it on the view as they begin. States 91 and
// 94 add an area and leave the existing picture alone.
void AddCopperStates(EditStateTable& t) {
  const auto vertex = [](int16_t& shift, int32_t& x, int32_t& y) { TrackPourVertex(shift, x, y); };
  const auto area = [](int16_t& shift, int32_t& x, int32_t& y) { TrackPourAreaMove(shift, x, y); };
  t[70] = {[] {
             HighlightNextSelectableItems();
             EditVars().StateOwnsCursor = 0;
           },
           [](int16_t&, int32_t&, int32_t&) { layed::TakeEndButtonPress(); }, SelectionClick};
  t[71] = {HighlightNextSelectableItems,
           [](int16_t& shift, int32_t& x, int32_t& y) { TrackBlockOperation(shift, x, y, 1); },
           RectangleClick};
  t[91] = {{}, vertex, [](int32_t& x, int32_t& y) { return VertexClick(91, x, y); }};
  t[92] = {EraseOldArea, vertex, [](int32_t& x, int32_t& y) { return VertexClick(92, x, y); }};
  t[93] = {EraseOldArea, area, [](int32_t&, int32_t&) {
             if (Ending())
               DrawOldArea();
             else
               MakeArea(true);
             return true;
           }};
  t[94] = {{}, area, [](int32_t&, int32_t&) {
             // Passing false keeps the original: the copy is made beside it and no item group is
             // deleted.
             if (!Ending()) MakeArea(false);
             EditVars().EditState = 0;
             PressTool(2);
             return true;
           }};
}

}  // namespace layps
