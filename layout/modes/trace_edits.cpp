#include "layout/modes/trace_edits.h"

#include "frame/error_table.h"
#include "frame/messages.h"
#include "layout/data/net_deletion.h"
#include "layout/data/net_highlight.h"
#include "layout/data/tear_drop_ends.h"
#include "layout/data/trace_arcs.h"
#include "layout/data/trace_changes.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/trace_picking.h"
#include "layout/data/trace_records.h"
#include "layout/editing/command_state.h"
#include "layout/editing/mode_operations.h"
#include "layout/modes/mode_window.h"
#include "layout/modes/net_branch_split.h"
#include "layout/modes/route_corrections.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

constexpr int32_t kEditMark = 256;
constexpr int32_t kMadeMark = 512;
constexpr int32_t kFrameMark = 2048;

bool Read(int32_t index, TraceVertexRecord& r) { return T_ReadRecord(TraceCursor().traceId, index, r) == 1; }

// A trace that still has a segment gets its vias renewed and is drawn with
// them; one left with a single record goes.
void FinishPart(int32_t traceId) {
  TraceRecord header;
  if (T_ReadTrace(traceId, header) != 1) return;
  if (header.recordCount < 2) {
    DeleteTrace(traceId);
    return;
  }
  UpdateTraceVias(traceId);
  EraseTraceVias(traceId, kEditMark);
  DrawTraceAndVias(traceId, 0);
  DrawTraceVias(traceId, kEditMark);
}

// The tail after prevIndex moved onto `target`; false when an insertion was
// refused (the move stops there).
bool MoveTail(int32_t target) {
  const TraceEditCursor& c = TraceCursor();
  TraceVertexRecord r;
  bool first = true;
  while (Read(c.prevIndex + 1, r)) {
    if (r.IsArc()) {
      // An arc cannot open a trace: its start vertex stays behind.
      if (!first && T_InsertArcRecord(target, -1, r.flags, r.CentreDx(), r.CentreDy(), r.Radius()) == 0) {
        frame::ReportError(51, "");
        return false;
      }
    } else {
      const int32_t index = T_InsertRecord(target, -1, r.flags, r.ref, r.layer, r.width);
      if (index == 0) {
        frame::ReportError(51, "");
        return false;
      }
      T_ChangeRecordGap(target, index, r.gap);
      first = false;
    }
    if (T_DeleteRecord(c.traceId, c.prevIndex + 1) != 1) return false;
  }
  return true;
}

// The segment (or arc) from prevIndex to curIndex taken out: the records
// after it go to a new trace of the same net.
void DeleteTraceSegment() {
  TraceEditCursor& c = TraceCursor();
  EraseTraceAndVias(c.traceId, 0);
  const int32_t tail = T_CreateTrace(0, 1, c.header.netId);
  if (tail == 0) {
    frame::ReportError(50, "");
    SetTraceRecordMarks(kOrdinaryTrace, c.traceId, c.prevIndex);
    DrawTraceAndVias(c.traceId, 0);
    return;
  }
  MoveTail(tail);
  FinishPart(c.traceId);
  FinishPart(tail);
  if (c.header.netId != 0) HighlightNetNodes(c.header.netId, kEditMark);
  if (T_Trace(c.traceId) != 0) O_Mask(T_Trace(c.traceId), 0, kFrameMark | kEditMark);
  if (T_Trace(tail) != 0) O_Mask(T_Trace(tail), 0, kFrameMark);
}

// The run of bend points from prevIndex to nextIndex removed: the trace
// then runs straight between the pins or vias around it.
void DeleteFreeTracePoints() {
  TraceEditCursor& c = TraceCursor();
  EraseTraceAndVias(c.traceId, 0);
  for (int32_t i = c.prevIndex; i <= c.nextIndex; ++i) T_MaskRecord(c.traceId, i, kMadeMark, kMadeMark);
  int32_t first = 0;
  DeleteMarkedTraceRecords(c.traceId, kMadeMark, first);
  if (c.traceId != 0 && T_Trace(c.traceId) != 0) DrawTraceAndVias(c.traceId, 0);
}

enum class Deletion { kWhole, kSegment, kPoint, kFreePoints };

}  // namespace

void ToggleCornerArc(int32_t& error, int32_t mode, int32_t x, int32_t y) {
  TraceEditCursor& c = TraceCursor();
  SelectNearestTraceVertex(error, x, y);
  if (error != 0) return;
  OpenView();
  if (c.prevIsArc || c.nextIsArc) {
    if (c.nextIsArc) {
      EraseTraceRecords(mode, c.traceId, c.curIndex, 1);
      T_MaskRecord(c.traceId, c.nextArcIndex, kMadeMark, kMadeMark);
    }
    if (c.prevIsArc) {
      EraseTraceRecords(mode, c.traceId, c.prevIndex, 1);
      T_MaskRecord(c.traceId, c.prevArcIndex, kMadeMark, kMadeMark);
    }
    const int32_t segments = c.prevIsArc && c.nextIsArc ? 2 : 1;
    int32_t first = 0;
    DeleteMarkedTraceRecords(c.traceId, kMadeMark, first);
    if (c.traceId != 0 && T_Trace(c.traceId) != 0 && first > 0)
      DrawTraceRecords(mode, c.traceId, first, segments);
    CloseView();
    return;
  }
  if (c.prevIndex == 0 || c.nextIndex == 0) {
    CloseView();
    return;
  }
  EraseTraceRecords(mode, c.traceId, c.prevIndex, 2);
  int32_t radius = CornerArcRadius();
  int32_t ax = c.prev.x, ay = c.prev.y, bx = c.cur.x, by = c.cur.y, cx = c.next.x, cy = c.next.y;
  int32_t direction = 0;
  FitCornerArc(error, radius, ax, ay, bx, by, cx, cy, direction);
  if (error == 0) {
    // AppendArcToTrace reads the tangent points from prev and next and the
    // centre offset from cur.
    c.prev.x = ax;
    c.prev.y = ay;
    c.cur.x = bx;
    c.cur.y = by;
    c.next.x = cx;
    c.next.y = cy;
    AppendArcToTrace(radius, direction);
    DrawTraceRecords(mode, c.traceId, c.prevIndex, 3);
  } else {
    DrawTraceRecords(mode, c.traceId, c.prevIndex, 2);
  }
  CloseView();
}

void InsertVertexAndDrag(int32_t& error, int32_t mode, int32_t button, int32_t state, int32_t x, int32_t y) {
  TraceEditCursor& c = TraceCursor();
  OpenView();
  EraseTraceRecords(mode, c.traceId, c.curIndex - 1, 1);
  // The new bend point starts at the click; the band moves it from there.
  c.cur.x = x;
  c.cur.y = y;
  InsertTraceVertex(error);
  if (error != 0) {
    rt::Beep();
    DrawTraceRecords(mode, c.traceId, c.curIndex - 1, 1);
    CloseView();
    return;
  }
  CloseView();
  PressFunction(button);
  EnterCommandState(state);
}

void MoveNearestVertex(int32_t mode, int32_t moveState, int32_t insertState, int32_t x, int32_t y) {
  TraceEditCursor& c = TraceCursor();
  int32_t error = 0;
  SelectNearestTraceVertex(error, x, y);
  // A point another trace's arc starts or ends at is not moved either.
  if (error != 0 || (c.prevIsArc && c.nextIsArc) ||
      (!c.prevIsArc && !c.nextIsArc && IsPointAtArc(c.cur.Kind(), c.cur.ref))) {
    rt::Beep();
  } else if (!c.prevIsArc && !c.nextIsArc) {
    EnterCommandState(moveState);
  } else {
    if (c.prevIsArc) c.curIndex = c.nextIndex;
    InsertVertexAndDrag(error, mode, 4, insertState, x, y);
  }
}

void ChangeEditSegmentLayer(int32_t choose, int32_t redraw, int32_t updateVias) {
  TraceEditCursor& c = TraceCursor();
  // A segment changed on its own takes the tear drops of the side it
  // leaves; a whole trace's change reads its ends once for all segments.
  std::vector<TearDropEnd> ends;
  if (redraw != 0) {
    ends = ReadTearDropEnds(c.traceId);
    OpenView();
    EraseTracesAtSegmentEnds(kOrdinaryTrace, c.traceId, c.prev, c.cur);
  }
  const int32_t layer = choose != 0 ? CurrentLayer() : c.prev.layer ^ 31;
  int32_t error = 0;
  ChangeSegmentLayer(error, c.traceId, c.header.netId, c.prevIndex, c.prev, c.cur, layer);
  if (error == 0 && updateVias != 0) UpdateTraceVias(c.traceId);
  if (redraw != 0) {
    DeleteLostTearDrops(ends);
    Read(c.prevIndex, c.prev);
    Read(c.curIndex, c.cur);
    RedrawTracesAtSegmentEnds(kOrdinaryTrace, c.traceId, c.prev, c.cur);
    CloseView();
  }
}

void ChangeTraceLayer(int32_t choose) {
  TraceEditCursor& c = TraceCursor();
  if (T_ReadTrace(c.traceId, c.header) != 1 || c.header.recordCount < 2) return;
  // The tear drops on the side the segments leave go with them.
  const std::vector<TearDropEnd> ends = ReadTearDropEnds(c.traceId);
  OpenView();
  EraseTraceAndVias(c.traceId, 0);
  EraseTraceVias(c.traceId, kEditMark);
  // Segment by segment, each to its own opposite side; an unreadable record
  // ends the walk, and the segments changed so far still get their vias.
  for (int32_t i = 1; i < c.header.recordCount; ++i) {
    c.prevIndex = i;
    c.curIndex = i + 1;
    if (!Read(i, c.prev) || !Read(i + 1, c.cur)) break;
    ChangeEditSegmentLayer(choose, 0, 0);
  }
  UpdateTraceVias(c.traceId);
  DeleteLostTearDrops(ends);
  DrawTraceAndVias(c.traceId, 0);
  DrawTraceVias(c.traceId, kEditMark);
  CloseView();
}

void DeleteTracePart(int32_t& error, int32_t x, int32_t y) {
  TraceEditCursor& c = TraceCursor();
  error = 1;
  Deletion kind{};
  if (OptionDown(0)) {
    kind = Deletion::kWhole;
    ReadSegmentEnds(error);
  } else if (OptionDown(1)) {
    kind = Deletion::kSegment;
    ReadSegmentEnds(error);
  } else if (OptionDown(2)) {
    kind = Deletion::kPoint;
    SelectNearestTraceVertex(error, x, y);
    if (error == 0 && (c.prevIsArc || c.nextIsArc)) error = 1;
  } else if (OptionDown(3)) {
    kind = Deletion::kFreePoints;
    FindFreeVertexRun(error);
  }
  if (error != 0) return;
  const int32_t net = c.header.netId;
  const bool offerSplit = OptionDown(8);
  if (offerSplit) OfferNetSplit(-1, net);
  std::string question;
  OpenView();
  switch (kind) {
    case Deletion::kWhole:
      EraseTraceAndVias(c.traceId, 0);
      question = frame::GetMessageText("Delete whole Trace", "99534");
      break;
    case Deletion::kSegment:
      EraseTraceRecords(kOrdinaryTrace, c.traceId, c.prevIndex, c.curIndex - c.prevIndex);
      question = frame::GetMessageText("Delete Trace Segment", "99532");
      break;
    case Deletion::kPoint:
      EraseTracesAtPoint(kOrdinaryTrace, c.traceId, c.cur);
      question = frame::GetMessageText("Delete Trace Point", "99531");
      break;
    case Deletion::kFreePoints: question = frame::GetMessageText("Delete Free Trace Points", "99525"); break;
  }
  CloseView();
  if (kind != Deletion::kFreePoints) RefreshView(false);
  const bool yes = Confirm(question);
  OpenView();
  if (!yes) {
    switch (kind) {
      case Deletion::kWhole: DrawTraceAndVias(c.traceId, 0); break;
      case Deletion::kSegment:
        DrawTraceRecords(kOrdinaryTrace, c.traceId, c.prevIndex, c.curIndex - c.prevIndex);
        break;
      case Deletion::kPoint: RedrawTracesAtPoint(kOrdinaryTrace, c.traceId, c.cur); break;
      case Deletion::kFreePoints: break;
    }
    CloseView();
    return;
  }
  // The tear drops of the segments that go, go with them.
  const std::vector<TearDropEnd> ends = ReadTearDropEnds(c.traceId);
  switch (kind) {
    case Deletion::kWhole: DeleteTrace(c.traceId); break;
    case Deletion::kSegment: DeleteTraceSegment(); break;
    case Deletion::kPoint: DeleteCurrentTracePoint(kOrdinaryTrace); break;
    case Deletion::kFreePoints: DeleteFreeTracePoints(); break;
  }
  DeleteLostTearDrops(ends);
  CloseView();
  bool deleted = false;
  DeleteNetIfEmpty(net, deleted);
  const EditingWindow& w = WindowHooks();
  if (offerSplit && !deleted && w.netSplitOfferStep && w.netSplitOfferStep() > 0) OfferNetSplit(0, net);
}

}  // namespace layed
