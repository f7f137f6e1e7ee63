/*
 * Keeps the one shared cursor that trace edits work on and fills it from the kernel. A caller sets
 * traceId and curIndex, runs one of the reading operations, and on error 0 finds the current
 * vertex, its neighbours and mostly also saved copies to compare with or go back to. Operations
 * that insert or detach a vertex change the kernel's trace at once and adjust the indices to
 * match. Moved points go back through MoveRecordPoint and WriteViaRecord. A separate list holds a
 * trace copied out as a template.
 */
#include "layout/data/trace_cursor.h"

#include <algorithm>

#include "frame/geometry.h"
#include "layout/data/trace_picking.h"
#include "layout/data/trace_records.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kArcBits = KRN_REC_ARC | KRN_REC_CLOCKWISE;  // 0x30
// Scratch mark on traces, set and cleared again within DetachTraceFromNode.
constexpr int32_t kTempMark = 64;

bool Read(int32_t index, TraceVertexRecord& r) { return T_ReadRecord(TraceCursor().traceId, index, r) == 1; }
// Either bit is enough to make the record an arc.
bool IsArcRecord(const TraceVertexRecord& r) { return (r.flags & kArcBits) != 0; }
bool ReadsAsArc(int32_t index) {
  TraceVertexRecord r;
  return Read(index, r) && IsArcRecord(r);
}

double Distance(int32_t x, int32_t y, const TraceVertexRecord& r) {
  return frame::GetVectorLength(static_cast<double>(x) - r.x, static_cast<double>(y) - r.y);
}

// A new bend point at (x, y) as a vertex before record `index` with `flags`,
// layer, width and gap; the new record's index, 0 when the kernel refuses
// (the bend point is then given back).
int32_t InsertBendVertex(int32_t index, int32_t flags, int32_t x, int32_t y, int32_t layer, int32_t width,
                         int32_t gap) {
  const int32_t bendPoint = T_CreateBendPoint(NewBendPointId(), 1, x, y);
  if (bendPoint <= 0) return 0;
  const int32_t traceId = TraceCursor().traceId;
  const int32_t inserted = T_InsertRecord(traceId, index, flags, bendPoint, layer, width);
  if (inserted == 0) {
    DeleteBendPoint(bendPoint);
    return 0;
  }
  // The insertion takes layer and width only, so the gap is written separately.
  T_ChangeRecordGap(traceId, inserted, gap);
  return inserted;
}

// Reads the header, cur and prev = the record before cur.
bool ReadCurAndPrev() {
  TraceEditCursor& c = TraceCursor();
  if (T_ReadTrace(c.traceId, c.header) != 1 || !Read(c.curIndex, c.cur) || !Read(c.curIndex - 1, c.prev))
    return false;
  c.prevIndex = c.curIndex - 1;
  return true;
}

}  // namespace

TraceEditCursor& TraceCursor() {
  static TraceEditCursor cursor;
  return cursor;
}

std::vector<TemplateElement>& TraceTemplate() {
  // Starts with the header element in place, so element 0 can be read before any trace was copied.
  static std::vector<TemplateElement> list{TemplateElement{}};
  return list;
}

// For an arc at record 2 between vertices 1 and 3, with cur at 3, prevArcIndex becomes 2 and
// prevIndex 1. At an end of the trace the index on that side stays 0 and the record there keeps
// its earlier contents, so test the index before using prev or next.
void ReadVertexNeighbours(int32_t& error) {
  TraceEditCursor& c = TraceCursor();
  error = 1;
  c.prevIndex = c.nextIndex = 0;
  c.prevIsArc = c.nextIsArc = false;
  if (T_ReadTrace(c.traceId, c.header) != 1 || !Read(c.curIndex, c.cur)) return;
  if (c.curIndex > 1) {
    if (!Read(c.curIndex - 1, c.prev)) return;
    c.prevIndex = c.curIndex - 1;
    // The arc is kept apart and the step goes one further back, so that prev is a vertex with a
    // real position.
    if (IsArcRecord(c.prev)) {
      c.prevArc = c.prev;
      c.prevArcIndex = c.prevIndex;
      c.prevIsArc = true;
      c.prevIndex -= 1;
      if (!Read(c.prevIndex, c.prev)) return;
    }
  }
  if (c.curIndex < c.header.recordCount) {
    if (!Read(c.curIndex + 1, c.next)) return;
    c.nextIndex = c.curIndex + 1;
    if (IsArcRecord(c.next)) {
      c.nextArc = c.next;
      c.nextArcIndex = c.nextIndex;
      c.nextIsArc = true;
      c.nextIndex += 1;
      if (!Read(c.nextIndex, c.next)) return;
    }
  }
  c.prevSaved = c.prev;
  c.curSaved = c.cur;
  c.nextSaved = c.next;
  error = 0;
}

void SelectNearestTraceVertex(int32_t& error, int32_t x, int32_t y) {
  TraceEditCursor& c = TraceCursor();
  error = 1;
  if (!ReadCurAndPrev()) return;
  // An arc's x and y are no position to measure to, so then cur stays; it also stays when both are
  // equally near.
  if (!IsArcRecord(c.prev) && Distance(x, y, c.cur) > Distance(x, y, c.prev)) c.curIndex = c.prevIndex;
  if (!Read(c.curIndex, c.cur)) return;
  // Node vertices are refused: error is still 1 from above. For the others ReadVertexNeighbours
  // sets the result.
  if (c.cur.Kind() == KRN_REC_BEND || c.cur.Kind() == KRN_REC_VIA) ReadVertexNeighbours(error);
}

void DetachTraceFromNode(int32_t& error, int32_t x, int32_t y) {
  TraceEditCursor& c = TraceCursor();
  error = 1;
  if (!ReadCurAndPrev()) return;
  // The nearer end counts only if it is a node; otherwise cur is tried, and refused below when it
  // is none.
  if (Distance(x, y, c.cur) > Distance(x, y, c.prev) && c.prev.Kind() == KRN_REC_NODE)
    c.curIndex = c.prevIndex;
  if (!Read(c.curIndex, c.cur) || c.cur.Kind() != KRN_REC_NODE) return;
  NodeRecord node;
  if (N_ReadNode(c.header.netId, c.cur.ref, node) != 1) return;
  c.detachedNode = c.cur.ref;
  c.detachedComponent = node.layoutComponentId;
  c.detachedEntry = node.layoutEntry;
  // The trace keeps its shape: the new bend point lies exactly where the pin's vertex was, and the
  // record is turned from node to bend.
  const int32_t bendPoint = T_CreateBendPoint(NewBendPointId(), 1, c.cur.x, c.cur.y);
  if (bendPoint <= 0) return;
  T_ChangeRecordRef(c.traceId, c.curIndex, bendPoint);
  T_MaskRecord(c.traceId, c.curIndex, KRN_REC_BEND, KRN_REC_NODE | KRN_REC_BEND);
  const int32_t traces = DB_TraceMap();
  // Marks the traces that still have a record at the old node. This has to follow the change of
  // reference above, or this trace would count itself; bit 4 of the node is cleared only when no
  // trace is left.
  T_MaskSelRecords(KRN_REC_NODE, c.detachedNode, kTempMark, kTempMark, 0, 0, 0, 0);
  if (OM_FindMask(traces, kTempMark, kTempMark) == 0) O_Mask(N_Node(c.header.netId, c.detachedNode), 0, 4);
  OM_MaskAll(traces, 0, kTempMark);
  if (Read(c.curIndex, c.cur)) error = 0;
}

// On entry cur.x and cur.y hold the wanted position; cur is read from the kernel only after the
// insertion. A segment that ends an arc cannot be split here.
void InsertTraceVertex(int32_t& error) {
  TraceEditCursor& c = TraceCursor();
  error = 1;
  c.prevIndex = c.nextIndex = 0;
  if (T_ReadTrace(c.traceId, c.header) != 1 || !Read(c.curIndex - 1, c.prev) || IsArcRecord(c.prev)) return;
  c.prevIndex = c.curIndex - 1;
  if (!Read(c.curIndex, c.next)) return;
  // Takes layer, width and gap from prev, so both halves look like the old segment. With curIndex
  // 3 the new vertex becomes record 3 and the old record 3 becomes 4, which is next.
  const int32_t inserted =
      InsertBendVertex(c.curIndex, 772, c.cur.x, c.cur.y, c.prev.layer, c.prev.width, c.prev.gap);
  if (inserted == 0) return;
  c.curIndex = inserted;
  if (!Read(c.curIndex, c.cur)) return;
  c.nextIndex = c.curIndex + 1;
  c.prevSaved = c.prev;
  c.curSaved = c.cur;
  c.nextSaved = c.next;
  error = 0;
}

void FindFreeVertexRun(int32_t& error) {
  TraceEditCursor& c = TraceCursor();
  error = 1;
  if (T_ReadTrace(c.traceId, c.header) != 1 || !Read(c.curIndex, c.cur) || c.header.recordCount < 3) return;
  // Here prevIndex and nextIndex are the bounds of the run, set up as an empty one. These starting
  // values also serve when the current record is an end of the trace: from record 1 the run starts
  // at 2.
  c.prevIndex = c.curIndex + 1;
  c.nextIndex = c.curIndex - 1;
  constexpr int32_t kFixed = KRN_REC_NODE | KRN_REC_VIA;
  // The trace's first and last records never join the run, also when one
  // of them is the current record.
  const int32_t last = c.header.recordCount - 1;
  bool took = false;
  // With 7 records, a via at 4 and curIndex 6, this stops at the via and leaves 5; the loop
  // upwards leaves 6, so the run is 5..6. The loops use prev and next as scratch, so they need not
  // match the bounds afterwards.
  for (int32_t i = std::min(c.curIndex, last); i >= 2 && Read(i, c.prev) && (c.prev.flags & kFixed) == 0;
       --i) {
    c.prevIndex = i;
    took = true;
  }
  for (int32_t i = std::max(c.curIndex, 2); i <= last && Read(i, c.next) && (c.next.flags & kFixed) == 0;
       ++i) {
    c.nextIndex = i;
    took = true;
  }
  if (took) error = 0;
}

void ReadSegmentEnds(int32_t& error) {
  TraceEditCursor& c = TraceCursor();
  error = 1;
  if (T_ReadTrace(c.traceId, c.header) != 1) return;
  c.prevIndex = c.curIndex - 1;
  if (!Read(c.prevIndex, c.prev)) return;
  if (IsArcRecord(c.prev)) {
    // Steps over the arc to the vertex it starts from.
    c.prevIndex = c.curIndex - 2;
    if (!Read(c.prevIndex, c.prev)) return;
  }
  if (!Read(c.curIndex, c.cur)) return;
  c.prevSaved = c.prev;
  c.curSaved = c.cur;
  error = 0;
}

void PrepareSegmentDrag(int32_t& error, int32_t split, int32_t x, int32_t y, int32_t offset) {
  TraceEditCursor& c = TraceCursor();
  error = 1;
  if (T_ReadTrace(c.traceId, c.header) != 1 || ReadsAsArc(c.curIndex - 1)) return;
  // Read before any insertion, which would shift the record after cur.
  const bool nextIsArc = ReadsAsArc(c.curIndex + 1);
  // The segment's own layer is that of its start record.
  if (!Read(c.curIndex, c.cur) || !Read(c.curIndex - 1, c.prev)) return;
  // A pin, and a point where an arc (of this trace or another) starts or
  // ends, stay where they are.
  if (split != 0 && (c.cur.Kind() == KRN_REC_NODE || nextIsArc || IsPointAtArc(c.cur.Kind(), c.cur.ref))) {
    // The end stays where it is: a bend point there carries the moved
    // segment, and the piece from it to the end is of that segment.
    if (InsertBendVertex(c.curIndex, 517, c.cur.x, c.cur.y, c.prev.layer, c.prev.width, c.prev.gap) == 0 ||
        !Read(c.curIndex, c.cur))
      return;
  }
  c.prevIndex = c.curIndex - 1;
  const bool beforeIsArc = ReadsAsArc(c.curIndex - 2);
  if (!Read(c.prevIndex, c.prev)) return;
  if (split != 0 &&
      (c.prev.Kind() == KRN_REC_NODE || beforeIsArc || IsPointAtArc(c.prev.Kind(), c.prev.ref))) {
    // With pins at 2 and 3, the first insertion puts a bend at 3 and this one another before it:
    // pin 2, bends 3 and 4, pin 5. Hence both indices move on by one.
    const int32_t inserted =
        InsertBendVertex(c.curIndex, 517, c.prev.x, c.prev.y, c.prev.layer, c.prev.width, c.prev.gap);
    if (inserted == 0) return;
    c.prevIndex = inserted;
    c.curIndex = inserted + 1;
    if (!Read(c.prevIndex, c.prev)) return;
  }
  if (!Read(c.curIndex, c.cur)) return;
  c.prevSaved = c.prev;
  c.curSaved = c.cur;
  const double dx = static_cast<double>(c.prev.x) - c.cur.x, dy = static_cast<double>(c.prev.y) - c.cur.y;
  const double length = frame::GetVectorLength(dx, dy);
  // The click is stored relative to cur and shifted sideways by offset. With cur (0, 0), prev
  // (100, 0), click (40, 3) and offset 5 it becomes (40, -2). A segment without length has no
  // direction and leaves the stored point alone.
  if (length != 0) {
    Picks().pickPoint = {static_cast<int32_t>(rt::Round(x - c.cur.x + offset * dy / length)),
                         static_cast<int32_t>(rt::Round(y - c.cur.y - offset * dx / length))};
  }
  error = 0;
}

void ReadCurrentVia(int32_t& error) {
  TraceEditCursor& c = TraceCursor();
  error = 1;
  if (V_ReadVia(c.viaId, c.via) != 1) return;
  // The copy is what the via was before the edit.
  c.viaSaved = c.via;
  error = 0;
}

void ReadTraceToList(int32_t traceId, int32_t recordIndex) {
  std::vector<TemplateElement>& list = TraceTemplate();
  list.assign(1, TemplateElement{});
  TraceRecord header;
  if (T_ReadTrace(traceId, header) != 1) return;
  // Of 5 records, record 3 lies in the second half (3 > 2.5) and record 2 does not.
  list[0] = {header.status, header.netId, recordIndex > header.recordCount / 2.0 ? -1 : 0, 0, 0, 0, 0};
  for (int32_t i = 1; i <= header.recordCount; ++i) {
    TraceVertexRecord r;
    if (T_ReadRecord(traceId, i, r) != 1) continue;
    if (r.IsArc()) {
      list.push_back({r.flags, r.Radius(), 0, 0, 0, r.CentreDx(), r.CentreDy()});
      continue;
    }
    ViaRecord via;
    // Stays 0 for a vertex that is no via or whose via cannot be read.
    const int32_t padStack = r.Kind() == KRN_REC_VIA && V_ReadVia(r.ref, via) == 1 ? via.padStack : 0;
    list.push_back({r.flags, padStack, r.layer, r.width, r.gap, r.x, r.y});
  }
}

void MoveRecordPoint(const TraceVertexRecord& record) {
  // Whatever is not a via is taken for a bend point, so a node record must not be passed: its
  // reference numbers a node.
  const int32_t object = record.Kind() == KRN_REC_VIA ? V_Via(record.ref) : T_BendPoint(record.ref);
  O_ChangePosition(object, record.x, record.y);
}

void MoveSegmentPoints(const TraceVertexRecord& recordA, const TraceVertexRecord& recordB) {
  MoveRecordPoint(recordA);
  MoveRecordPoint(recordB);
}

void WriteViaRecord(int32_t viaId, const ViaRecord& record) {
  O_ChangePosition(V_Via(viaId), record.x, record.y);
  V_ChangeViaPadStack(viaId, record.padStack);
  V_ChangeViaLayMask(viaId, record.layerMask);
}

}  // namespace layed
