#include "layout/modes/traces_mode.h"

#include <string>

#include "frame/error_table.h"
#include "frame/geometry.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "layout/data/board.h"
#include "layout/data/component_ops.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/tear_drop_ends.h"
#include "layout/data/trace_changes.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/trace_picking.h"
#include "layout/data/trace_records.h"
#include "layout/editing/command_state.h"
#include "layout/editing/mode_operations.h"
#include "layout/editing/trace_operations.h"
#include "layout/modes/gate_swap.h"
#include "layout/modes/interactive_routing.h"
#include "layout/modes/mode_window.h"
#include "layout/modes/net_branch_split.h"
#include "layout/modes/net_test_functions.h"
#include "layout/modes/repeated_trace.h"
#include "layout/modes/route_corrections.h"
#include "layout/modes/trace_check.h"
#include "layout/modes/trace_edits.h"
#include "layout/verify/check_markers.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

constexpr int32_t kTracesMode = 2;
constexpr int32_t kEditMark = 256;

// The cover distance of the last trace pick, the offset of later steps.
int32_t pickDistance = 0;

// The trace under the point becomes the cursor's trace, its picked segment
// ending at the current index; false when there is none.
bool PickCurrentTrace(int32_t x, int32_t y) {
  TraceEditCursor& c = TraceCursor();
  int32_t error = 0;
  c.curIndex = 1;
  PickTrace(error, kPickOrdinaryTrace, 0, x, y, pickDistance, c.traceId, c.curIndex, c.header);
  return error == 0;
}

void Enter(int32_t state) { EnterCommandState(state); }

// Before a move of the picked trace's bends, segment or pin end changes it.
void ReadPickedTearDropEnds() {
  TraceEditCursor& c = TraceCursor();
  c.tearDropEnds = ReadTearDropEnds(c.traceId);
}

// Function 0: a new route from a pin, a trace or a free point.
void StartRouting(int32_t& x, int32_t& y) {
  int32_t error = 0;
  CheckTraceLayer(error);
  if (error != 0) return;
  int32_t result = 1;
  StartRoute(result, OptionDown(2) ? 1 : 0, OptionDown(8) ? 1 : 0, x, y);
  if (result == 0) Enter(31);
}

// The nearest end of the picked segment that lies on a pin, as the detach
// will take it; 0 when neither does.
int32_t PinEndNear(int32_t x, int32_t y) {
  const TraceEditCursor& c = TraceCursor();
  TraceVertexRecord cur, prev;
  if (T_ReadRecord(c.traceId, c.curIndex, cur) != 1 || T_ReadRecord(c.traceId, c.curIndex - 1, prev) != 1)
    return 0;
  const auto distance = [x, y](const TraceVertexRecord& r) {
    return frame::GetVectorLength(static_cast<double>(x) - r.x, static_cast<double>(y) - r.y);
  };
  if (distance(cur) > distance(prev) && prev.Kind() == KRN_REC_NODE) return c.curIndex - 1;
  return cur.Kind() == KRN_REC_NODE ? c.curIndex : 0;
}

// Function 1 without options: the trace end at a pin taken off it and moved
// like a route end (state 32). The neighbours are read while the end is
// still on its pin: when they cannot be read or one is an arc, the click
// beeps and nothing changes.
void ReconnectTraceEnd(int32_t x, int32_t y) {
  if (!PickCurrentTrace(x, y)) return;
  TraceEditCursor& c = TraceCursor();
  OfferNetSplit(-1, c.header.netId);
  const int32_t picked = c.curIndex;
  const int32_t end = PinEndNear(x, y);
  if (end != 0) {
    int32_t error = 0;
    c.curIndex = end;
    ReadVertexNeighbours(error);
    if (error != 0 || c.prevIsArc || c.nextIsArc) {
      rt::Beep();
      return;
    }
    c.curIndex = picked;
  }
  ReadPickedTearDropEnds();
  OpenView();
  EraseTraceRecords(kOrdinaryTrace, c.traceId, c.curIndex - 1, 1);
  int32_t error = 0;
  DetachTraceFromNode(error, x, y);
  if (error != 0) {
    DrawTraceRecords(kOrdinaryTrace, c.traceId, picked - 1, 1);
    CloseView();
    c.tearDropEnds.clear();
    return;
  }
  EraseTracesAtPoint(kOrdinaryTrace, c.traceId, c.cur);
  EraseTraceVias(c.traceId, kEditMark);
  UpdateTraceVias(c.traceId);
  T_ReadRecord(c.traceId, c.curIndex, c.cur);
  DrawTraceVias(c.traceId, kEditMark);
  RedrawTracesAtPoint(kOrdinaryTrace, c.traceId, c.cur);
  CloseView();
  ReadVertexNeighbours(error);
  if (error != 0) {
    rt::Beep();
    return;
  }
  PressFunction(4);
  Enter(32);
}

// Function 1: pin or gate swap, repeated trace, or reconnection.
void SwapOrRepeat(int32_t x, int32_t y) {
  EditingObjects& o = Current();
  if (OptionDown(0) || OptionDown(1) || OptionDown(2)) {
    int32_t error = 0;
    int32_t entry = 0;
    PickComponent(error, x, y, o.CurrentComponent, entry, o.CurrentComponentName);
    if (error != 0 || entry < 1) return;
    o.CurrentEntry = entry;
    if (OptionDown(2)) {
      SwapGates(error, 0, x, y);
      if (error != 0) return;
      Enter(97);
    } else {
      Enter(98);
    }
  } else if (OptionDown(4)) {
    if (!PickCurrentTrace(x, y)) return;
    ReadTraceToList(TraceCursor().traceId, TraceCursor().curIndex);
    if (TraceTemplate().size() < 3) return;
    Enter(96);
  } else {
    ReconnectTraceEnd(x, y);
  }
}

// Function 6: the width (or with option 1 the gap) of the picked segment,
// or with option 0 of every segment of the trace.
void ChangeWidthOrGap(int32_t x, int32_t y) {
  if (!PickCurrentTrace(x, y)) return;
  ChangeCursorWidthOrGap(kOrdinaryTrace, OptionDown(0), OptionDown(1), OpenView, CloseView);
}

// Function 7: the layer of the picked segment or, with option 0, of the
// whole trace: the opposite side, or with option 1 a layer from the menu.
void ChangeLayer(int32_t x, int32_t y) {
  if (!PickCurrentTrace(x, y)) return;
  int32_t error = 0;
  ReadSegmentEnds(error);
  if (error != 0) return;
  const bool whole = OptionDown(0);
  const bool choose = OptionDown(1);
  if (choose) {
    const EditingWindow& w = WindowHooks();
    if (!w.chooseCopperLayer || !w.chooseCopperLayer(whole ? "Change Trace Layer" : "Change Segment Layer"))
      return;
    CheckTraceLayer(error);
    if (error != 0) return;
  }
  if (whole) {
    ChangeTraceLayer(choose ? 1 : 0);
  } else {
    ChangeEditSegmentLayer(choose ? 1 : 0, 1, 1);
  }
}

// Option 4 of function 8: the clearance check's error label at the point
// deleted after the question.
void DeleteErrorLabel(int32_t x, int32_t y) {
  int32_t error = 0;
  int32_t index = 0;
  PickItem(error, 0, x, y, index);
  if (error != 0) return;
  std::string text;
  ReadCurrentItem(error, 0, index, text);
  if (error != 0 || (ItemEdit().currentText.status & kMarkerMask) == 0) return;
  if (!Confirm(frame::GetMessageText("Delete Error Label text?", "1495"))) return;
  OpenView();
  EraseItemOrText(true, 0, index);
  CloseView();
}

// Function 8: with option 4 an error label first; with option 6 every trace
// after the question, otherwise the part of the picked trace the options
// choose.
void DeleteTraces(int32_t x, int32_t y) {
  if (OptionDown(4)) DeleteErrorLabel(x, y);
  if (OptionDown(6)) {
    if (frame::AskYesNo(frame::GetMessageText("Clear All Traces from the Board", "99416"))) {
      DeleteAllTraces();
      if (WindowHooks().redrawView) WindowHooks().redrawView();
      if (WindowHooks().refreshViewPort) WindowHooks().refreshViewPort();
    }
    ReleaseOption(6);
    return;
  }
  if (!PickCurrentTrace(x, y)) return;
  int32_t error = 0;
  DeleteTracePart(error, x, y);
  if (error != 0) rt::Beep();
}

// Function 9: a via made at the point (a through via, or a bend point
// there turned into one) with option 0, else the via there picked; option 3
// gives it the current via type, otherwise it follows the pointer (state 38).
void ViaFunctions(int32_t x, int32_t y) {
  TraceEditCursor& c = TraceCursor();
  AffectedTraces().assign(1, 0);
  ReleaseOption(1);
  if (OptionDown(3)) ReleaseOption(0);
  int32_t error = 0;
  if (OptionDown(0)) {
    c.viaId = 0;
    int32_t bendPoint = 0;
    PickBendPoint(error, x, y, bendPoint);
    error = 0;
    if (bendPoint == 0) {
      CreateVia(error, c.viaId, kThroughViaStatus, CurrentViaType(), kThroughViaLayers, x, y);
    } else {
      ReplaceBendPointByVia(bendPoint, c.viaId);
      if (c.viaId == 0) error = 1;
    }
  } else {
    PickVia(error, x, y, c.viaId);
  }
  if (error != 0) return;
  ReadCurrentVia(error);
  if (error != 0) return;
  if (OptionDown(3)) {
    OpenView();
    EraseVia(c.viaId);
    const int32_t type = CurrentViaType();
    if (type >= 1 && type <= 7) {
      const int32_t padStack = Vias().viaPadStackTable[static_cast<size_t>(type)];
      V_ChangeViaPadStack(c.viaId, padStack);
      // Its tear drops were made for the pad it had.
      if (padStack != c.via.padStack) DeleteViaTearDrops({c.viaId});
    }
    RedrawVia(c.viaId);
    CloseView();
    return;
  }
  // A via that starts or ends an arc is not dragged: the arc would no longer
  // reach it.
  if (IsPointAtArc(KRN_REC_VIA, c.viaId)) {
    rt::Beep();
    return;
  }
  // The drops at the via and at the far ends of its segments were made for
  // where it stands.
  c.tearDropEnds = ReadBoardTearDropEnds();
  Enter(38);
}

// Function 10: with option 0 or 1 the net at the point shown (and tested);
// without a net there the trace there is shown (state 39) or, with option
// 4, checked for clearance.
void CheckNetOrTrace(int32_t x, int32_t y) {
  Current().CurrentNet = 0;
  if ((OptionDown(0) || OptionDown(1)) && TestNetAt(x, y, false)) return;
  if (!PickCurrentTrace(x, y)) return;
  int32_t error = 0;
  ReadVertexNeighbours(error);
  if (error != 0) return;
  if (OptionDown(4)) {
    CheckTraceClearance(TraceCursor().traceId);
  } else {
    Enter(39);
  }
}

}  // namespace

void TracesModeClick(int32_t& x, int32_t& y) {
  switch (frame::ToolboxModes()[kTracesMode].SelectedFunction) {
    case 0: StartRouting(x, y); break;
    case 1: SwapOrRepeat(x, y); break;
    case 2: {
      if (!PickCurrentTrace(x, y)) break;
      int32_t error = 0;
      ToggleCornerArc(error, kOrdinaryTrace, x, y);
      if (error != 0) rt::Beep();
      break;
    }
    case 3: {
      if (!PickCurrentTrace(x, y)) break;
      ReadPickedTearDropEnds();
      int32_t error = 0;
      PrepareSegmentDrag(error, 1, x, y, pickDistance);
      if (error != 0) {
        rt::Beep();
      } else {
        Enter(33);
      }
      break;
    }
    case 4:
      if (!PickCurrentTrace(x, y)) break;
      ReadPickedTearDropEnds();
      MoveNearestVertex(kOrdinaryTrace, 34, 36, x, y);
      break;
    case 5: {
      if (!PickCurrentTrace(x, y)) break;
      ReadPickedTearDropEnds();
      int32_t error = 0;
      InsertVertexAndDrag(error, kOrdinaryTrace, 4, 35, x, y);
      break;
    }
    case 6: ChangeWidthOrGap(x, y); break;
    case 7: ChangeLayer(x, y); break;
    case 8: DeleteTraces(x, y); break;
    case 9: ViaFunctions(x, y); break;
    case 10: CheckNetOrTrace(x, y); break;
    default: break;
  }
}

void InstallTraceOperations() {
  TraceOperations& ops = TraceOps();
  ops.stepExtendTrace = StepExtendTrace;
  ops.connectRouteEnd = ConnectRouteEnd;
  ops.stepBackRoute = StepBackRoute;
  ops.changeSegmentLayerAtPoint = ChangeSegmentLayerAtPoint;
  ops.deleteCurrentTracePoint = DeleteCurrentTracePoint;
  ops.createRepeatedTrace = CreateRepeatedTrace;
  ops.swapGates = SwapGates;
}

}  // namespace layed
