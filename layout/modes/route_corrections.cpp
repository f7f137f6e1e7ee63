/*
 * Three edits act on the trace point held by the shared TraceCursor: the route loses its last
 * vertex, one segment changes layer, or the current point is deleted. Each stops before changing
 * anything when the record it starts from can't be read. Graphics are redrawn in step with the
 * records, since an old segment can only be erased while its records still exist. The first two
 * edits then read the cursor's copies again, because they don't follow changes to the trace.
 */
#include "layout/modes/route_corrections.h"

#include <vector>

#include "frame/error_table.h"
#include "frame/messages.h"
#include "layout/data/net_deletion.h"
#include "layout/data/pin_layers.h"
#include "layout/data/tear_drop_ends.h"
#include "layout/data/trace_changes.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/trace_records.h"
#include "layout/data/view_state.h"
#include "layout/modes/mode_window.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

constexpr int32_t kKindBits = KRN_REC_BEND | KRN_REC_VIA;  // 12
constexpr int32_t kOtherUseMark = 64;
constexpr int32_t kEditMark = 256;

bool Read(int32_t index, TraceVertexRecord& r) { return T_ReadRecord(TraceCursor().traceId, index, r) == 1; }

// The object of a vertex record no other record uses any more is removed.
void DropUnusedObject(int32_t kind, int32_t ref) {
  const int32_t traces = DB_TraceMap();
  // This marks the traces that still name the object. The caller must first clear the kind bits of
  // its own record, or that record would count as a use and keep the object alive.
  T_MaskSelRecords(kind, ref, kOtherUseMark, kOtherUseMark, 0, 0, 0, 0);
  if (OM_FindMask(traces, kOtherUseMark, kOtherUseMark) == 0) {
    if (kind == KRN_REC_VIA) {
      G_SetDrawMode(View().drawFlags | KRN_DRAW_DRAW | KRN_DRAW_ERASE);
      V_DrawVia(ref);
      OM_Delete(DB_ViaMap(), ref);
    } else {
      DeleteBendPoint(ref);
    }
  }
  // The marks come off again, or the next call would take these traces for users of its own
  // object.
  OM_MaskAll(traces, 0, kOtherUseMark);
}

}  // namespace

void StepBackRoute(int32_t& error) {
  TraceEditCursor& c = TraceCursor();
  const int32_t n = c.curIndex;
  // The start vertex and the moving end have to remain, so two records leave nothing to take back.
  if (n <= 2) {
    rt::Beep();
    return;
  }
  TraceVertexRecord moving, last;
  if (!Read(n, moving) || !Read(n - 1, last)) return;
  // A route never steps back over a pin.
  if ((last.flags & kKindBits) == 0) return;
  DeleteTraceRecord(c.traceId, n);
  G_SetDrawMode(View().drawFlags | KRN_DRAW_DRAW | KRN_DRAW_ERASE);
  T_DrawRecords(c.traceId, n - 2, 1);

  // The vertex stops being a bend or via before the search for other users. With n = 5, record 5
  // is gone and record 4 becomes the moving end, with a new bend point at its old position.
  T_MaskRecord(c.traceId, n - 1, 0, kKindBits);
  DropUnusedObject(last.flags & kKindBits, last.ref);
  const int32_t bendPoint = T_CreateBendPoint(NewBendPointId(), 1, last.x, last.y);
  if (bendPoint <= 0) {
    frame::ReportError(56, "");
    error = 1;
    return;
  }
  T_ChangeRecordRef(c.traceId, n - 1, bendPoint);
  T_MaskRecord(c.traceId, n - 1, KRN_REC_BEND, kKindBits);

  if (!Read(n - 1, c.cur) || !Read(n - 2, c.prev)) {
    error = 1;
    return;
  }
  for (const int32_t i : {n - 1, n - 2}) T_MaskRecord(c.traceId, i, 768, 769);
  // The new end takes the values of the segment leading to it, so after a removed via the route is
  // back on the layer it had before that via.
  T_ChangeRecordWidth(c.traceId, n - 1, c.prev.width);
  T_ChangeRecordGap(c.traceId, n - 1, c.prev.gap);
  T_ChangeRecordLayer(c.traceId, n - 1, c.prev.layer);
  c.curIndex = n - 1;
  c.prevIndex = n - 2;
  if (!Read(c.curIndex, c.cur) || !Read(c.prevIndex, c.prev)) {
    error = 1;
    return;
  }
  c.curSaved = c.cur;
  c.prevSaved = c.prev;
}

void ChangeSegmentLayerAtPoint(bool choose) {
  TraceEditCursor& c = TraceCursor();
  // With curIndex 4 the segment runs from 4 to 5 when the anchor is the next vertex, else from 3
  // to 4.
  const int32_t startIndex = c.anchorIsNext ? c.curIndex : c.curIndex - 1;
  TraceVertexRecord start, end;
  if (!Read(startIndex, start) || !Read(startIndex + 1, end)) return;
  RedrawTracesAtPoint(kOrdinaryTrace, c.traceId, c.cur);
  // Flipping the low five bits gives the opposite layer: 0 becomes 31, and 31 becomes 0.
  int32_t layer = start.layer ^ 31;
  if (choose) {
    const bool chosen =
        WindowHooks().chooseCopperLayer &&
        WindowHooks().chooseCopperLayer(frame::GetMessageText("Change Segment Layer", "1458"));
    DrawTraceAndVias(c.traceId, 0);
    EraseTracesAtPoint(kOrdinaryTrace, c.traceId, c.cur);
    int32_t error = 0;
    if (chosen) CheckTraceLayer(error);
    // A cancelled menu, an unset hook and a refused layer all end here, before any record has
    // changed.
    if (!chosen || error != 0) {
      EraseTracesAtPoint(kOrdinaryTrace, c.traceId, c.cur);
      return;
    }
    layer = CurrentLayer();
  }
  // The tear drops of the side the segment leaves go with it.
  const std::vector<TearDropEnd> ends = ReadTearDropEnds(c.traceId);
  int32_t error = 0;
  ChangeSegmentLayer(error, c.traceId, c.header.netId, startIndex, start, end, layer);
  if (error != 0) {
    rt::Beep();
    EraseTracesAtPoint(kOrdinaryTrace, c.traceId, c.cur);
    return;
  }
  EraseTracesAtPoint(kOrdinaryTrace, c.traceId, start);
  EraseTracesAtPoint(kOrdinaryTrace, c.traceId, end);
  UpdateTraceVias(c.traceId);
  DeleteLostTearDrops(ends);
  TraceVertexRecord farEnd;
  if (Read(c.anchorIsNext ? startIndex + 1 : startIndex, farEnd))
    RedrawTracesAtPoint(kOrdinaryTrace, c.traceId, farEnd);
  if (Read(c.curIndex, c.cur)) EraseTracesAtPoint(kOrdinaryTrace, c.traceId, c.cur);
  if (c.prevIndex != 0) Read(c.prevIndex, c.prev);
  if (c.nextIndex != 0) Read(c.nextIndex, c.next);
}

void DeleteCurrentTracePoint(int32_t mode) {
  TraceEditCursor& c = TraceCursor();
  TraceVertexRecord current, before, after;
  if (!Read(c.curIndex, current)) return;
  const int32_t beforeIndex = Read(c.curIndex - 1, before) ? c.curIndex - 1 : 0;
  const int32_t afterIndex = Read(c.curIndex + 1, after) ? c.curIndex + 1 : 0;
  // Bends, end vertices and outline points need no layer check, so they are deleted directly.
  if (mode != 0 || current.Kind() == KRN_REC_BEND || beforeIndex == 0 || afterIndex == 0) {
    DeleteTraceRecord(c.traceId, c.curIndex);
    RedrawTracesAtPoint(mode, c.traceId, current);
    DrawMarkedVias(kEditMark);
    if (c.prevIndex > 0 && c.traceId != 0) SetTraceRecordMarks(mode, c.traceId, c.prevIndex);
    return;
  }
  // An inner via or pin: the segment before it will run straight to the
  // next vertex, which must reach its layer when it is a pin.
  if (after.Kind() == KRN_REC_NODE) {
    NodeRecord node;
    // The error starts as 1 so that a node that can't be read refuses the deletion just like a pin
    // not on the layer.
    int32_t error = 1;
    if (N_ReadNode(c.header.netId, after.ref, node) == 1)
      CheckPinOnLayer(error, node.layoutComponentId, node.layoutEntry, before.layer, 0);
    if (error != 0) {
      RedrawTracesAtPoint(kOrdinaryTrace, c.traceId, current);
      rt::Beep();
      return;
    }
  }
  RedrawTracesAtPoint(kOrdinaryTrace, c.traceId, current);
  EraseTraceVias(c.traceId, kEditMark);
  // With the current point at 4, the two segments from 3 and 4 are erased. After the deletion one
  // segment from 3 replaces them.
  EraseTraceRecords(kOrdinaryTrace, c.traceId, beforeIndex, afterIndex - beforeIndex);
  DeleteTraceRecord(c.traceId, c.curIndex);
  // The cursor's trace id is tested again because the deletion may have cleared it.
  if (c.traceId == 0) return;
  UpdateTraceVias(c.traceId);
  DrawTraceRecords(kOrdinaryTrace, c.traceId, beforeIndex, 1);
  DrawMarkedVias(kEditMark);
}

}  // namespace layed
