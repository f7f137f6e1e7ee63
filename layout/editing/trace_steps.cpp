#include "layout/editing/trace_steps.h"

#include "layout/data/net_deletion.h"
#include "layout/data/tear_drop_ends.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/trace_picking.h"
#include "layout/data/trace_records.h"
#include "layout/editing/command_state.h"
#include "layout/editing/net_operations.h"
#include "layout/editing/rubber_bands.h"
#include "layout/editing/trace_operations.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kEditMark = 256;
constexpr int32_t kMadeMark = 512;
constexpr int32_t kSplitState = 19;

// The board outline states are those below 31; their drawing mode is 1.
int32_t DrawingMode(int32_t state) { return state < 31 ? kBoardOutline : kOrdinaryTrace; }
int32_t RouteNet() { return TraceCursor().header.netId; }
void ClearNodeMarks() { OM_MaskAll(N_NodeMap(RouteNet()), 0, kMadeMark); }

// The moving vertex dropped where it is; false when the drop was refused
// and the command goes on. `joined` tells whether it joined a pin or trace
// of another net, or became a pin.
bool DropVertex(int32_t x, int32_t y, bool& joined) {
  int32_t result = 1;
  int32_t merged = 0;
  OpenView();
  if (TraceOps().connectRouteEnd)
    TraceOps().connectRouteEnd(result, merged, OptionDown(2), OptionDown(8), x, y);
  CloseView();
  if (result != 0) return false;
  TraceEditCursor& c = TraceCursor();
  TraceVertexRecord r;
  joined = merged != 0 || (T_ReadRecord(c.traceId, c.curIndex, r) == 1 && r.Kind() == KRN_REC_NODE);
  return true;
}

void DeleteCurrentPoint(int32_t mode) {
  OpenView();
  if (TraceOps().deleteCurrentTracePoint) TraceOps().deleteCurrentTracePoint(mode);
  CloseView();
}

// A move of the Traces mode's bends, segment, pin end or via has ended: the
// drops of the ends it moved go (none when it was put back).
void DeleteMovedTearDrops() {
  TraceEditCursor& c = TraceCursor();
  OpenView();
  DeleteLostTearDrops(c.tearDropEnds);
  CloseView();
  c.tearDropEnds.clear();
}

// State 32 has ended: function 1 again, and the split of the route's net
// offered when the analysis before the change armed it. True when the
// split command started.
bool OfferSplitAfterReconnect() {
  CommandFlags& f = Command();
  const EditingWindow& w = WindowHooks();
  f.CommandState = 0;
  PressFunction(1);
  if (!w.netSplitOfferStep || w.netSplitOfferStep() <= 0) return false;
  if (w.removeNetHighlight) w.removeNetHighlight();
  f.CommandCursor = 0;
  RefreshView(false);
  const int32_t net = RouteNet();
  const NetOperations& ops = NetOps();
  if (ops.offerNetSplit) ops.offerNetSplit(0, net);
  if (f.CommandState == kSplitState) return true;
  if (ops.offerNetSplit) ops.offerNetSplit(1, net);
  return false;
}

// States 20 and 33: the moved segment drawn with its neighbours; the end
// button deletes the records the move made.
void StepSegmentMove(int32_t mode) {
  TraceEditCursor& c = TraceCursor();
  OpenView();
  int32_t first = 0;
  if (Command().EndRequest != 0) DeleteMarkedTraceRecords(c.traceId, kMadeMark, first);
  if (first > 0) {
    RedrawTracesAtPoint(mode, c.traceId, c.prev);
    RedrawTracesAtPoint(mode, c.traceId, c.cur);
    DrawTraceRecords(mode, c.traceId, first, 2);
  } else {
    RedrawTracesAtSegmentEnds(mode, c.traceId, c.prev, c.cur);
    T_MaskTraceRecords(c.traceId, 0, kMadeMark);
  }
  CloseView();
}

// States 22, 23, 35 and 36: vertices inserted by the command. True while
// the command goes on.
bool StepVertexInsertion(int32_t state, int32_t x, int32_t y) {
  CommandFlags& f = Command();
  TraceEditCursor& c = TraceCursor();
  const int32_t mode = DrawingMode(state);
  const bool repeating = state == 22 || state == 35;
  bool request = false;
  if (f.EndRequest != 0) {
    request = true;
    if (repeating) {
      // Every vertex the command inserted goes again.
      OpenView();
      EraseTraceVias(c.traceId, kEditMark);
      TraceRecord header;
      if (T_ReadTrace(c.traceId, header) == 1) EraseTraceRecords(mode, c.traceId, 1, header.recordCount - 1);
      CloseView();
      int32_t first = 0;
      DeleteMarkedTraceRecords(c.traceId, kMadeMark, first);
      bool deleted = false;
      DeleteMarkedNetNodes(RouteNet(), kMadeMark, deleted);
      if (c.traceId != 0 && T_Trace(c.traceId) != 0) {
        UpdateTraceVias(c.traceId);
        // Drawn back as it was erased, which also takes off the erase's
        // edit marks: a trace left marked is passed over by the picks as the
        // trace under edit, and a route drawn onto it would not join it.
        OpenView();
        if (T_ReadTrace(c.traceId, header) == 1) DrawTraceRecords(mode, c.traceId, 1, header.recordCount - 1);
        DrawTraceVias(c.traceId, kEditMark);
        CloseView();
      }
    } else {
      f.ActionRequest = -1;
    }
  }
  if (f.ActionRequest != 0) {
    request = true;
    DeleteCurrentPoint(mode);
    if (c.traceId != 0) T_MaskTraceRecords(c.traceId, 0, kMadeMark);
    ClearNodeMarks();
  }
  if (request) {
    f.CommandState = 0;
    PressFunction(repeating ? 5 : 4);
    return false;
  }
  bool joined = false;
  if (state == 22 || state == 23) {
    OpenView();
    RedrawTracesAtPoint(mode, c.traceId, c.cur);
    CloseView();
  } else {
    if (!DropVertex(x, y, joined)) return true;
    if (joined) ClearNodeMarks();
  }
  if (!repeating || joined) return false;
  // The next vertex is inserted before the one just placed and follows the
  // pointer in its turn.
  OpenView();
  EraseTraceRecords(mode, c.traceId, c.curIndex - 1, 1);
  int32_t error = 0;
  InsertTraceVertex(error);
  if (error == 0) {
    CloseView();
    return true;
  }
  DrawTraceRecords(mode, c.traceId, c.curIndex - 1, 1);
  CloseView();
  PressFunction(5);
  return false;
}

// State 38: the via placed, or deleted on the action request (one between
// segments of one layer becomes a bend point, one between layers stays).
void StepVia() {
  CommandFlags& f = Command();
  TraceEditCursor& c = TraceCursor();
  const bool remove = f.ActionRequest != 0;
  if (remove) O_Mask(V_Via(c.viaId), kMadeMark, kMadeMark | kEditMark);
  OpenView();
  RedrawVia(c.viaId);
  if (remove) {
    int32_t connected = 0;
    IsViaConnected(connected, c.viaId);
    if (connected == 0) {
      EraseVia(c.viaId);
      OM_Delete(DB_ViaMap(), c.viaId);
      c.viaId = 0;
    } else {
      ReplaceViaByBendPoint(c.viaId);
      if (c.viaId != 0) DrawMarkedVias(kMadeMark);
    }
  }
  CloseView();
}

// One step of a trace state; true while the command goes on.
bool StepState(int32_t state, int32_t x, int32_t y) {
  CommandFlags& f = Command();
  TraceEditCursor& c = TraceCursor();
  const int32_t mode = DrawingMode(state);
  const bool layerState = (state >= 21 && state <= 23) || (state >= 31 && state <= 36 && state != 33);
  if (layerState && f.ModifyRequest != 0) {
    OpenView();
    if (TraceOps().changeSegmentLayerAtPoint) TraceOps().changeSegmentLayerAtPoint(!OptionDown(5));
    CloseView();
    ReleaseOption(5);
    ReleaseOption(6);
    f.ModifyRequest = 0;
    if (state == 21 || state == 32 || state == 34) {
      OpenView();
      DragRoute(1, x, y);
    }
    return true;
  }
  switch (state) {
    case 20:
    case 33: StepSegmentMove(mode); return false;
    case 21:
    case 32:
    case 34:
      if (f.ActionRequest != 0) {
        DeleteCurrentPoint(mode);
      } else if (state == 21) {
        OpenView();
        RedrawTracesAtPoint(mode, c.traceId, c.cur);
        CloseView();
      } else {
        bool joined = false;
        if (!DropVertex(x, y, joined)) return true;
        ClearNodeMarks();
      }
      if (state != 32) return false;
      DeleteMovedTearDrops();
      return OfferSplitAfterReconnect();
    case 22:
    case 23:
    case 35:
    case 36: return StepVertexInsertion(state, x, y);
    case 24:
    case 39: {
      TraceRecord header;
      OpenView();
      if (T_ReadTrace(c.traceId, header) == 1) DrawTraceRecords(mode, c.traceId, 1, header.recordCount - 1);
      CloseView();
      if (state == 39) MarkTracesAndVias(1);
      if (f.EndRequest == 0) f.RedispatchClick = -1;
      return false;
    }
    case 31: {
      int32_t keep = 0;
      OpenView();
      if (TraceOps().stepExtendTrace) TraceOps().stepExtendTrace(keep, x, y);
      CloseView();
      return keep != 0;
    }
    case 38: StepVia(); return false;
    case 96:
      if (f.EndRequest != 0) return false;
      if (TraceOps().createRepeatedTrace) TraceOps().createRepeatedTrace();
      return true;
    default: return false;
  }
}

}  // namespace

bool IsTraceState(int32_t state) {
  return (state >= 20 && state <= 24) || (state >= 31 && state <= 36) || state == 38 || state == 39 ||
         state == 96;
}

bool StepTraceState(int32_t state, int32_t x, int32_t y) {
  const bool goesOn = StepState(state, x, y);
  if (!goesOn && ((state >= 33 && state <= 36) || state == 38)) DeleteMovedTearDrops();
  return goesOn;
}

void PrepareTraceState(int32_t state) {
  TraceEditCursor& c = TraceCursor();
  const int32_t mode = DrawingMode(state);
  switch (state) {
    case 20:
    case 33:
      AffectedTraces().assign(1, 0);
      EraseTracesAtSegmentEnds(mode, c.traceId, c.prev, c.cur);
      ListAffectedTraces(c.traceId, kEditMark);
      break;
    case 21:
    case 32:
    case 34:
      AffectedTraces().assign(1, 0);
      EraseTracesAtPoint(mode, c.traceId, c.cur);
      ListAffectedTraces(c.traceId, kEditMark);
      break;
    case 22:
    case 23:
    case 31:
    case 35:
    case 36: AffectedTraces().assign(1, 0); break;
    case 24:
    case 39: {
      TraceRecord header;
      if (T_ReadTrace(c.traceId, header) == 1) EraseTraceRecords(mode, c.traceId, 1, header.recordCount - 1);
      T_MaskTraceRecords(c.traceId, kEditMark, kEditMark | 1);
      HighlightSelectedTrace();
      RefreshView(false);
      break;
    }
    case 38:
      EraseVia(c.viaId);
      ListAffectedTraces(0, kEditMark);
      break;
    default: break;
  }
}

}  // namespace layed
