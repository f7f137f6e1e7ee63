#include "layout/editing/state_steps.h"

#include <cmath>
#include <functional>

#include "frame/geometry.h"
#include "layout/data/board.h"
#include "layout/data/component_ops.h"
#include "layout/data/item_groups.h"
#include "layout/data/net_highlight.h"
#include "layout/data/tear_drop_ends.h"
#include "layout/data/trace_drawing.h"
#include "layout/editing/block_steps.h"
#include "layout/editing/command_state.h"
#include "layout/editing/component_command.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/item_steps.h"
#include "layout/editing/mode_operations.h"
#include "layout/editing/net_operations.h"
#include "layout/editing/placement_cell_states.h"
#include "layout/editing/text_command.h"
#include "layout/editing/trace_operations.h"
#include "layout/editing/trace_steps.h"
#include "platform/kernel.h"

namespace layed {

namespace {

void Call(const std::function<void()>& f) {
  if (f) f();
}

void OpenView() { Call(WindowHooks().openViewContext); }
void CloseView() { Call(WindowHooks().closeViewContext); }

// The picked net drawn anew over the backing copy: its ratsnest, its
// highlight and the copper items marked for it.
void RenewNetDisplay() {
  Call(WindowHooks().restoreViewFromCopyOnTop);
  OpenView();
  Call(WindowHooks().removeNetHighlight);
  RedrawCurrentNet();
  CloseView();
  Call(WindowHooks().takeViewCopy);
}

// The component the band placed is drawn there; a new one is deleted when
// the command was ended.
bool StepComponent(int32_t state) {
  CommandFlags& c = Command();
  EditingObjects& o = Current();
  OpenView();
  RedrawComponent(o.CurrentComponent);
  if (state == kMoveComponentState) {
    // The drops its pins' segments no longer fit go (none when it was put back).
    DeleteLostTearDrops(ComponentCommand().tearDropEnds);
    ComponentCommand().tearDropEnds.clear();
  }
  CloseView();
  const int32_t pressed = state == 2 ? 0 : state == 3 ? 1 : state == 4 ? 3 : -1;
  if (pressed >= 0 && WindowHooks().pressFunction) WindowHooks().pressFunction(pressed);
  if (state == 1 || state == 5) return false;
  if (c.EndRequest != 0) {
    DeleteComponentAndRedraw(o.CurrentComponent);
    o.CurrentComponent = 0;
  } else if (state == 8 || state == 9) {
    int32_t error = 0;
    CreateComponentArray(error);
  }
  return false;
}

// State 16: the box gives the group's anchor, then the components in it are
// selected; a failed selection ends without handing the click on.
void StepSelectionBox(int32_t x, int32_t y) {
  CommandFlags& c = Command();
  if (c.EndRequest != 0) return;
  TakeSelectionBox();
  int32_t error = 0;
  MoveComponentSelection(error, 0, x, y);
  if (error != 0) return;
  OpenView();
  HighlightComponentSelection();
  CloseView();
  c.RedispatchClick = -1;
}

// State 19 ended: the traces shown again, the split's tables emptied and an
// armed split offer back to the Traces mode.
void EndNetSplit() {
  CommandFlags& c = Command();
  c.SelectedBranch = 0;
  c.CommandState = 0;
  Call(WindowHooks().closeNetTextWindow);
  OM_MaskAll(N_NodeMap(Current().CurrentNet), 0, 128);
  OpenView();
  ShowAllTraces(true);
  CloseView();
  // The view is drawn afresh: its copy holds the split's marks and the
  // traces erased over pads, which a restore would leave on the screen.
  Call(WindowHooks().redrawView);
  Call(WindowHooks().publishIdle);
  SplitAnalysis().Clear();
  const NetOperations& ops = NetOps();
  if (WindowHooks().netSplitOfferStep && WindowHooks().netSplitOfferStep() > 0 && ops.offerNetSplit)
    ops.offerNetSplit(1, 0);
}

// The box zoom or box copy of state 99: the end button ends it without
// either and leaves a pending box copy set for the next idle click.
void StepBox(int32_t x, int32_t y) {
  CommandFlags& c = Command();
  c.CommandState = 0;
  if (c.EndRequest != 0) return;
  if (c.BoxCopyPending != 0) {
    c.BoxCopyPending = 0;
    Call(WindowHooks().copyBoxToClipboard);
  } else if (WindowHooks().zoomToRectangle) {
    WindowHooks().zoomToRectangle(c.AnchorPoint[0], c.AnchorPoint[1], x, y);
  }
}

// The case of the state at entry; true while the command goes on.
bool StepState(int32_t state, int32_t x, int32_t y) {
  CommandFlags& c = Command();
  EditingObjects& o = Current();
  const bool end = c.EndRequest != 0;
  int32_t error = 0;
  if (IsTraceState(state)) return StepTraceState(state, x, y);
  if (IsBlockState(state)) return StepBlockState(state, x, y);
  switch (state) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 9: return StepComponent(state);
    case 6:
    case 7: StepText(state); return false;
    case 10:
    case 102:
      RenewNetDisplay();
      MarkTracesAndVias(1);
      if (state == 10 && !end) {
        c.RedispatchClick = -1;
        return true;
      }
      return false;
    case 11:
      if (o.CurrentNet != 0) RenewNetDisplay();
      if (!end) {
        c.RedispatchClick = -1;
        return true;
      }
      OpenView();
      ShowAllTraces(true);
      CloseView();
      return false;
    case 15:
      if (end) {
        OM_MaskAll(DB_LayCompMap(), 0, 256);
        return false;
      }
      if (o.ComponentSelectionStep != 3) {
        c.RedispatchClick = -1;
        return true;
      }
      MoveComponentSelection(error, 3, x, y);
      return false;
    case 16: StepSelectionBox(x, y); return false;
    case 17:
      if (end) {
        o.ComponentSelectionStep = 0;
        o.SelectionVectorStarted = 0;
        return false;
      }
      SwapComponentPositions(error, 1, x, y);
      if (error == 0) return false;
      HighlightComponentSelection();
      return true;
    case 19:
      if (end) {
        EndNetSplit();
        return false;
      }
      if (NetOps().splitNetByBranch) NetOps().splitNetByBranch(error, 1, x, y);
      OpenView();
      HighlightSplitPoints();
      CloseView();
      return true;
    case 97:
    case 98:
      if (end) return false;
      if (state == 97) {
        if (TraceOps().swapGates) {
          TraceOps().swapGates(error, 1, x, y);
        } else {
          error = 1;
        }
      } else {
        SwapPins(error, x, y);
      }
      if (error == 0) return false;
      if (state == 97) {
        HighlightSwapGate();
      } else {
        HighlightSwapPin();
      }
      return true;
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
    case 70:
    case 71:
    case 72:
    case 74:
    case 75:
    case 78:
    case 79:
    case 81:
    case 91:
    case 92:
    case 93:
    case 94: return StepItemState(state, x, y);
    case 99: StepBox(x, y); return false;
    case kMoveRowState:
    case kMoveColumnState:
    case kNewRowState:
    case kNewColumnState:
    case kNewZoneState:
    case kMoveZoneState:
    case kShiftPatternState: StepPlacementCellState(state); return false;
    case 101:
      if (!end) {
        if (NetOps().createNetFromPickedPins) NetOps().createNetFromPickedPins(error, 0);
      } else if (o.CurrentNet != 0) {
        OpenView();
        HighlightNet(o.CurrentNet);
        CloseView();
      }
      return false;
    default: return false;
  }
}

}  // namespace

void TakeSelectionBox() {
  CommandFlags& c = Command();
  const std::array<int32_t, 4>& b = c.SelectionBox;
  c.AnchorPoint = {static_cast<int32_t>(std::lround(b[2] / 2.0 + b[0])),
                   static_cast<int32_t>(std::lround(b[3] / 2.0 + b[1]))};
  int32_t unchanged = 0;
  SnapToGrid(unchanged, c.AnchorPoint[0], c.AnchorPoint[1]);
  c.LastBox = b;
  c.BoxDiagonal = static_cast<int32_t>(std::lround(frame::GetVectorLength(b[2], b[3])));
}

void StepCommandState(int32_t& x, int32_t& y) {
  CommandFlags& c = Command();
  const int32_t entryState = c.CommandState;
  Call(WindowHooks().removeHighlight);
  Call(WindowHooks().hideNetHighlight);
  CloseView();
  c.RedispatchClick = 0;
  if (StepState(entryState, x, y)) return;
  if (WindowHooks().windowClosed && WindowHooks().windowClosed()) return;
  EndCommand(entryState);
}

}  // namespace layed
