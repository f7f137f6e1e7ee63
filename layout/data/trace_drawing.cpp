/*
 * Draws and erases traces, vias and the board outline, and keeps mark bits in the kernel in step
 * with what is on screen. Bit 1 (bit 2 for the outline trace) says drawn, bit 256 says waiting to
 * be redrawn. An edit erases at its points, which sets the 256 marks, then moves the points, then
 * redraws by those marks and clears them. Other traces touched by the edit come from the shared
 * affected list, which ListAffectedTraces has to fill beforehand. The drawing mode is global
 * state, so it is set before drawing.
 */
#include "layout/data/trace_drawing.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "layout/data/net_highlight.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kDrawn = 1;
constexpr int32_t kOutlineDrawn = 2;
constexpr int32_t kPicked = 256;
constexpr int32_t kOutlineColour = 93;
constexpr int32_t kMarkerSide = 157480;
constexpr int32_t kHalfMarker = kMarkerSide / 2;

int32_t Draw() { return View().drawFlags | KRN_DRAW_DRAW; }
// Erasing is drawing with one more flag, so the same kernel calls serve for both.
int32_t Erase() { return View().drawFlags | KRN_DRAW_DRAW | KRN_DRAW_ERASE; }
int32_t CurrentNet() { return TraceCursor().header.netId; }
void Changed() { View().viewChanged = -1; }

// The board outline's markers: a diamond on the first corner of its frame
// and a square on its first vertex.
void DrawOutlineMarkers() {
  G_SetWidth(1);
  int32_t frame[4] = {};
  if (T_FrameTraceLines(-1, -1, frame) != 0) {
    // Half the diagonal of the square, 111355: turned by 45 degrees about its lowered corner, the
    // square ends up centred on the frame corner.
    const auto drop = static_cast<int32_t>(std::nearbyint(std::sqrt(2.0) * kHalfMarker));
    G_Rectangle(frame[0], frame[1] - drop, kMarkerSide, kMarkerSide, 45000);
  }
  TraceVertexRecord first;
  if (T_ReadRecord(-1, 1, first) == 1)
    G_Rectangle(first.x - kHalfMarker, first.y - kHalfMarker, kMarkerSide, kMarkerSide, 0);
}

// Outline drawing: style 0, colour 93, single colour.
void OutlinePen() {
  G_SetStyle(0);
  G_SetColor(kOutlineColour);
  G_SetDrawMode(Draw() | KRN_DRAW_SINGLE_COLOUR);
}

// The trace value and mask of a mode's marks; (0, 0) for modes that mark
// nothing.
std::pair<int32_t, int32_t> DrawnMark(int32_t mode) {
  // The mask takes in 256 as well, so writing the drawn value also clears a pending redraw: 256
  // becomes 1 under 257.
  if (mode == kOrdinaryTrace) return {kDrawn, kDrawn | kPicked};
  if (mode == kBoardOutline) return {kOutlineDrawn, kOutlineDrawn | kPicked};
  return {0, 0};
}

void MarkAtRecord(const TraceVertexRecord& r, int32_t kindMask, int32_t traceValue, int32_t traceMask,
                  int32_t recordValue, int32_t recordMask) {
  // The first value and mask go to the traces that have a record at this point, the others to the
  // records themselves.
  T_MaskSelRecords(r.flags & kindMask, r.ref, traceValue, traceMask, recordValue, recordMask, recordValue,
                   recordMask);
  // A via is an object of its own, with marks apart from those of the records that refer to it.
  if (r.Kind() == KRN_REC_VIA) O_Mask(V_Via(r.ref), recordValue, recordMask);
}

// Redraw marks at the records: traces drawn, records and vias 1 under 257.
void MarkRedrawn(int32_t mode, std::initializer_list<const TraceVertexRecord*> records) {
  const auto [value, mask] = DrawnMark(mode);
  if (mask == 0) return;
  for (const TraceVertexRecord* r : records)
    MarkAtRecord(*r, KRN_REC_VERTEX_KINDS, value, mask, kDrawn, kDrawn | kPicked);
}

// Erase marks: traces drawn and to redraw, records and vias 256 under 257.
void MarkErased(int32_t mode, int32_t kindMask, std::initializer_list<const TraceVertexRecord*> records) {
  // The mask serves as the value too, which sets both bits on the trace: it counts as drawn and
  // has records to redraw.
  const int32_t mask = DrawnMark(mode).second;
  if (mask == 0) return;
  for (const TraceVertexRecord* r : records)
    MarkAtRecord(*r, kindMask, mask, mask, kPicked, kDrawn | kPicked);
}

// The marks select what is drawn here, so they are cleared only after all drawing is done;
// clearing them first would leave nothing to find.
void RedrawAtRecords(int32_t mode, int32_t traceId, std::initializer_list<const TraceVertexRecord*> records) {
  if (mode == kOrdinaryTrace) {
    G_SetDrawMode(Draw());
    T_DrawAllRecords(traceId, kPicked);
    DrawAffectedTraces(kPicked);
    V_DrawAllVias(kPicked);
    if (CurrentNet() != 0) HighlightNetNodes(CurrentNet(), kPicked);
  } else {
    OutlinePen();
    T_DrawAllRecords(traceId, kPicked);
    DrawOutlineMarkers();
  }
  MarkRedrawn(mode, records);
  Changed();
}

void EraseAtRecords(int32_t mode, int32_t traceId, int32_t kindMask,
                    std::initializer_list<const TraceVertexRecord*> records) {
  // Has to come first: the calls below erase just what carries the 256 mark.
  MarkErased(mode, kindMask, records);
  // The node highlight's own erase mode is not that of the traces.
  if (CurrentNet() != 0) UnhighlightNetNodes(CurrentNet(), kPicked);
  G_SetDrawMode(Erase());
  T_DrawAllRecords(traceId, kPicked);
  if (mode == kOrdinaryTrace) {
    DrawAffectedTraces(kPicked);
    V_DrawAllVias(kPicked);
  } else {
    DrawOutlineMarkers();
  }
  Changed();
}

// Calls f(via) for each via vertex of the trace, in record order.
template <class F>
void ForEachViaRecord(int32_t traceId, F f) {
  TraceVertexRecord r;
  // The search includes its starting index, hence i + 1 to get past the via just handled.
  for (int32_t i = T_SearchRecordMaskRef(traceId, 1, KRN_REC_VIA, 0, r); i > 0;
       i = T_SearchRecordMaskRef(traceId, i + 1, KRN_REC_VIA, 0, r))
    f(r.ref);
}

void DrawTraceAndViasIn(int32_t drawMode, int32_t traceId, int32_t mask) {
  G_SetDrawMode(drawMode);
  T_DrawAllRecords(traceId, mask);
  // Drawing the records does not cover the vias, so each is drawn by itself, whatever its marks.
  ForEachViaRecord(traceId, [](int32_t via) { V_DrawVia(via); });
  Changed();
}

void DrawViasIn(int32_t drawMode, int32_t traceId, int32_t value, int32_t mask) {
  G_SetDrawMode(drawMode);
  ForEachViaRecord(traceId, [&](int32_t via) {
    V_DrawVia(via);
    O_Mask(V_Via(via), value, mask);
  });
  Changed();
}

}  // namespace

std::vector<int32_t>& AffectedTraces() {
  // Element 0 is a placeholder; the traces start at 1.
  static std::vector<int32_t> list{0};
  return list;
}

void DrawTraceRecords(int32_t mode, int32_t traceId, int32_t firstIndex, int32_t count) {
  if (mode == kOrdinaryTrace) {
    G_SetDrawMode(Draw());
    T_DrawRecords(traceId, firstIndex, count);
    if (CurrentNet() != 0) HighlightNetNodes(CurrentNet(), kPicked);
  } else {
    OutlinePen();
    T_DrawRecords(traceId, firstIndex, count);
    DrawOutlineMarkers();
  }
  // Any mode other than the two known ones draws like the outline but leaves the marks alone.
  const auto [value, mask] = DrawnMark(mode);
  if (mask != 0) {
    O_Mask(T_Trace(traceId), value, mask);
    T_MaskTraceRecords(traceId, kDrawn, kDrawn | kPicked);
  }
  Changed();
}

void EraseTraceRecords(int32_t mode, int32_t traceId, int32_t firstIndex, int32_t count) {
  G_SetDrawMode(Erase());
  T_DrawRecords(traceId, firstIndex, count);
  if (CurrentNet() != 0) UnhighlightNetNodes(CurrentNet(), kPicked);
  if (mode != kOrdinaryTrace) {
    // Set again because removing the node highlight uses a drawing mode of its own.
    G_SetDrawMode(Erase());
    DrawOutlineMarkers();
  }
  const int32_t mask = DrawnMark(mode).second;
  if (mask != 0) {
    O_Mask(T_Trace(traceId), mask, mask);
    T_MaskRecord(traceId, firstIndex, kPicked, kDrawn | kPicked);
  }
  Changed();
}

void RedrawTracesAtPoint(int32_t mode, int32_t traceId, const TraceVertexRecord& record) {
  RedrawAtRecords(mode, traceId, {&record});
}

void EraseTracesAtPoint(int32_t mode, int32_t traceId, const TraceVertexRecord& record) {
  // Node is left out of the kinds here, unlike at segment ends, where all vertex kinds are passed.
  EraseAtRecords(mode, traceId, KRN_REC_BEND | KRN_REC_VIA, {&record});
}

void RedrawTracesAtSegmentEnds(int32_t mode, int32_t traceId, const TraceVertexRecord& recordA,
                               const TraceVertexRecord& recordB) {
  RedrawAtRecords(mode, traceId, {&recordA, &recordB});
}

void EraseTracesAtSegmentEnds(int32_t mode, int32_t traceId, const TraceVertexRecord& recordA,
                              const TraceVertexRecord& recordB) {
  EraseAtRecords(mode, traceId, KRN_REC_VERTEX_KINDS, {&recordA, &recordB});
}

void DrawTraceAndVias(int32_t traceId, int32_t mask) { DrawTraceAndViasIn(Draw(), traceId, mask); }
void EraseTraceAndVias(int32_t traceId, int32_t mask) { DrawTraceAndViasIn(Erase(), traceId, mask); }
// Drawing and erasing are mirror images in the marks: with 256, drawing turns 256 into 1 and
// erasing turns 1 into 256.
void DrawTraceVias(int32_t traceId, int32_t mask) { DrawViasIn(Draw(), traceId, kDrawn, mask | kDrawn); }
void EraseTraceVias(int32_t traceId, int32_t value) { DrawViasIn(Erase(), traceId, value, value | kDrawn); }

void RedrawVia(int32_t viaId) {
  G_SetDrawMode(Draw());
  DrawAffectedTraces(kPicked);
  V_DrawAllVias(kPicked);
  // Follows the drawing, which picks vias and records by the 256 mark that this takes away.
  T_MaskSelRecords(KRN_REC_VIA, viaId, kDrawn, kDrawn | kPicked, kDrawn, kDrawn | kPicked, kDrawn,
                   kDrawn | kPicked);
  O_Mask(V_Via(viaId), kDrawn, kDrawn | kPicked);
  Changed();
}

void EraseVia(int32_t viaId) {
  constexpr int32_t both = kDrawn | kPicked;
  // Marks the via and the records at it before drawing, since the erase finds the via by its mark.
  // The traces' records are only marked here, not erased.
  T_MaskSelRecords(KRN_REC_VIA, viaId, both, both, kPicked, both, kPicked, both);
  O_Mask(V_Via(viaId), kPicked, both);
  G_SetDrawMode(Erase());
  V_DrawAllVias(kPicked);
  Changed();
}

void ShowAllTraces(bool show) {
  const int32_t traces = DB_TraceMap(), vias = DB_ViaMap();
  if (show) {
    G_SetDrawMode(Draw());
    OM_MaskAll(traces, kDrawn, kDrawn);
    OM_MaskAll(vias, kDrawn, kDrawn);
    // The board outline is in the trace map too and would be drawn as an ordinary trace; it has
    // its own drawn bit.
    O_Mask(T_Trace(-1), 0, kDrawn);
    T_DrawAllTraceMask(kDrawn, kDrawn);
    V_DrawAllVias(kDrawn);
  } else {
    G_SetDrawMode(Erase());
    // The marks still tell what is on screen, so the erase runs before they are cleared.
    T_DrawAllTraceMask(kDrawn, kDrawn);
    V_DrawAllVias(kDrawn);
    OM_MaskAll(traces, 0, kDrawn);
    OM_MaskAll(vias, 0, kDrawn);
  }
  Changed();
}

void DrawMarkedVias(int32_t mask) {
  G_SetDrawMode(Draw());
  const int32_t vias = DB_ViaMap();
  int32_t cursor = OM_GetFirst(vias);
  for (int32_t v = OM_SearchMask(vias, cursor, mask, mask); v != 0;
       v = OM_SearchMask(vias, cursor, mask, mask)) {
    V_DrawVia(v);
    // Turns the mark into drawn, so that a second call does not draw the via again.
    O_Mask(V_Via(v), kDrawn, mask | kDrawn);
  }
  Changed();
}

// Sets no drawing mode: the traces found are drawn in the one the caller left, so a caller that
// erases has to set that first. The excluded trace is left to be drawn on its own.
void ListAffectedTraces(int32_t excludedTrace, int32_t mask) {
  std::vector<int32_t>& list = AffectedTraces();
  list.assign(1, 0);
  const int32_t traces = DB_TraceMap();
  int32_t cursor = OM_GetFirst(traces);
  for (int32_t t = OM_SearchMask(traces, cursor, mask, mask); t != 0;
       t = OM_SearchMask(traces, cursor, mask, mask))
    if (t != excludedTrace) list.push_back(t);
  DrawAffectedTraces(mask);
}

void DrawAffectedTraces(int32_t mask) {
  const std::vector<int32_t>& affected = AffectedTraces();
  // Starts past the placeholder and, like the list's builder, uses the current drawing mode.
  for (size_t i = 1; i < affected.size(); ++i) T_DrawAllRecords(affected[i], mask);
}

// Brings the marks of one record and its trace to drawn without drawing anything.
void SetTraceRecordMarks(int32_t mode, int32_t traceId, int32_t recordIndex) {
  const auto [value, mask] = DrawnMark(mode);
  if (mask == 0) return;
  T_MaskRecord(traceId, recordIndex, kDrawn, kDrawn | kPicked);
  O_Mask(T_Trace(traceId), value, mask);
}

}  // namespace layed
