/*
 * Turns a point in the view into a bend point, via, trace, trace vertex or segment, and marks what
 * a block rectangle selects. The settings of a pick come from the one PickState that Picks() hands
 * out, so they must be set beforehand. Candidates come from the kernel's Cover calls, a first hit
 * and then the next ones, until one passes the filters or 0 ends them. Marks on traces, records
 * and vias carry state between the calls: 64 is scratch and is taken off before a pick returns,
 * 256 stands for the trace under edit and for selected vertices, and 512 for objects inside the
 * block.
 */
#include "layout/data/trace_picking.h"

#include <cstdlib>

#include "frame/geometry.h"
#include "frame/system_tables.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kPickMark = 64;
constexpr int32_t kEditMark = 256;
constexpr int32_t kInsideMark = 512;
constexpr int32_t kSameLayerOnly = 1;
constexpr int32_t kSameNetOnly = 2;

bool InBlock(int32_t x, int32_t y) {
  const auto& r = Picks().blockRectangle;
  return DB_CoverRectangle(x, y, 1, r[0], r[1], r[2], r[3]) != 0;
}

// The layer filter rejects a record on another layer while T-connecting on
// the same layer only; the net filter a trace of another net likewise.
bool LayerRejected(int32_t layerFilter, int32_t layer) {
  return layerFilter >= 0 && (Picks().tConnectModes & kSameLayerOnly) != 0 && layer != layerFilter;
}
bool NetRejected(int32_t netFilter, int32_t netId) {
  return netFilter >= 0 && (Picks().tConnectModes & kSameNetOnly) != 0 && netId != netFilter;
}

// Marks 64 the traces and records at the first covered bend point or via
// (kind 4 or 8) that does not lie on the trace under edit; its id or 0.
template <class First, class Next>
int32_t MarkFreeVertex(int32_t kind, First first, Next next) {
  const int32_t traces = DB_TraceMap();
  for (int32_t id = first(); id != 0; id = next()) {
    // The marks go on the traces and records at the candidate. A trace with both 64 and 256 then
    // shows that the trace under edit is one of them. In that case the marks come off before the
    // next candidate; otherwise they stay on for the caller, who must clear them.
    T_MaskSelRecords(kind, id, kPickMark, kPickMark, kPickMark, kPickMark, 0, 0);
    if (OM_FindMask(traces, kPickMark | kEditMark, kPickMark | kEditMark) == 0) return id;
    T_MaskSelRecords(kind, id, 0, kPickMark, 0, kPickMark, 0, 0);
  }
  return 0;
}

void MarkVia(int32_t viaId, int32_t value) { O_Mask(V_Via(viaId), value, value); }

}  // namespace

int32_t RoundToSnapStep(int32_t v, int32_t step) {
  if (step <= 0) return v;
  // Half the step takes the sign of v, because the division cuts towards zero. With step 10, 5
  // gives 10 / 10 * 10 = 10 and -5 gives -10; with step 5, -7 gives -9 / 5 * 5 = -5. The sum is 64
  // bits wide, so a v near the limits does not overflow in it.
  const int64_t half = (v < 0 ? -static_cast<int64_t>(step) : step) / 2;
  return static_cast<int32_t>((v + half) / step * step);
}

PickState& Picks() {
  static PickState state;
  return state;
}

void PickBendPoint(int32_t& error, int32_t x, int32_t y, int32_t& bendPointId) {
  // A corner of the board outline is no bend point of copper: a via made of
  // it would carry the board's edge along.
  const auto outlineCorner = [](int32_t id) {
    TraceVertexRecord r;
    return T_SearchRecordMaskRef(-1, 1, KRN_REC_BEND, id, r) > 0;
  };
  bendPointId = T_CoverBendPoint(x, y, 2 * Picks().pickAperture);
  while (bendPointId != 0 && outlineCorner(bendPointId)) bendPointId = T_CoverNextBendPoint();
  if (bendPointId == 0) error = 1;
}

void PickVia(int32_t& error, int32_t x, int32_t y, int32_t& viaId) {
  error = 0;
  viaId = V_CoverVia(x, y, Picks().pickAperture);
  if (viaId == 0) error = 1;
}

void PickTrace(int32_t& error, int32_t mode, int32_t excludedTrace, int32_t x, int32_t y, int32_t& distance,
               int32_t& traceId, int32_t& segmentIndex, TraceRecord& header) {
  traceId = T_CoverTrace(x, y, Picks().pickAperture, segmentIndex);
  if (traceId == 0) {
    error = 1;
    return;
  }
  distance = DB_GetCoverDistance();
  const auto rejected = [&](int32_t t) {
    if (t == excludedTrace) return true;
    if (mode == kPickOrdinaryTrace) return t == -1;
    if (mode == kPickBoardOutline) return t != -1;
    return false;
  };
  // Each rejection moves on to the kernel's next hit, so the distance is read again once a trace
  // is accepted. When the hits run out, traceId is 0 and the header is left as it was.
  while (rejected(traceId)) {
    traceId = T_CoverNextTrace();
    if (traceId == 0) {
      error = 1;
      return;
    }
  }
  distance = DB_GetCoverDistance();
  if (T_ReadTrace(traceId, header) != 1) error = 1;
}

void PickTraceVertex(int32_t& error, int32_t x, int32_t y, int32_t& traceId, int32_t& recordIndex,
                     int32_t netFilter, int32_t layerFilter) {
  error = 1;
  const int32_t aperture = Picks().pickAperture;
  int32_t kind = KRN_REC_BEND;
  // Bend points are tried before vias and with twice the aperture, so a free bend point within
  // reach wins over a via.
  int32_t id = MarkFreeVertex(
      kind, [&] { return T_CoverBendPoint(x, y, 2 * aperture); }, [] { return T_CoverNextBendPoint(); });
  if (id == 0) {
    kind = KRN_REC_VIA;
    id = MarkFreeVertex(
        kind, [&] { return V_CoverVia(x, y, aperture); }, [] { return V_CoverNextVia(); });
  }
  if (id == 0) return;
  traceId = OM_FindMask(DB_TraceMap(), kPickMark, kPickMark);
  TraceRecord header;
  if (traceId != 0 && T_ReadTrace(traceId, header) == 1) {
    TraceVertexRecord record;
    recordIndex = T_SearchRecordMaskRef(traceId, 1, kind | kPickMark, id, record);
    if (recordIndex > 0) {
      error = 0;
      // A vertex that a filter rejects still fills in traceId and recordIndex, so callers have to
      // look at the error first.
      if (LayerRejected(layerFilter, record.layer) || NetRejected(netFilter, header.netId)) error = 1;
    }
  }
  // Takes off the marks that MarkFreeVertex left on the accepted candidate; the next pick would
  // otherwise find them in its own search for 64.
  T_MaskSelRecords(kind, id, 0, kPickMark, 0, kPickMark, 0, 0);
}

void PickTraceSegment(int32_t& error, int32_t& x, int32_t& y, int32_t& traceId, int32_t& segmentIndex,
                      int32_t netFilter, int32_t layerFilter) {
  error = 1;
  TraceRecord header;
  TraceVertexRecord start, end;
  for (traceId = T_CoverTrace(x, y, Picks().pickAperture, segmentIndex); traceId != 0;
       traceId = T_CoverNextTrace()) {
    if (T_ReadTrace(traceId, header) != 1 || (header.status & kEditMark) != 0) continue;
    // The layer of an arc lies in the vertex before its arc record.
    int32_t startIndex = segmentIndex - 1;
    // The segment index names the record that ends the segment. With a vertex at 3, an arc at 4
    // and the arc's end at 5, a hit gives 5; record 4 is an arc, so the layer is read from 3.
    bool startRead = T_ReadRecord(traceId, startIndex, start) == 1;
    if (startRead && start.IsArc()) startRead = T_ReadRecord(traceId, --startIndex, start) == 1;
    if (!(startRead && LayerRejected(layerFilter, start.layer)) && !NetRejected(netFilter, header.netId))
      break;
  }
  if (traceId == 0) return;
  error = 0;
  // An arc hit (its arc record before the end record) leaves the point alone.
  if (T_ReadRecord(traceId, segmentIndex - 1, start) != 1 || T_ReadRecord(traceId, segmentIndex, end) != 1 ||
      start.IsArc() || end.IsArc())
    return;
  const int32_t step = frame::Tables().snapStep;
  x = RoundToSnapStep(x, step);
  y = RoundToSnapStep(y, step);
  // Rounding can move the point off a slanted segment, so the projection comes after it.
  frame::ProjectPointOnSegment(x, y, start.x, start.y, end.x, end.y);
}

void IsViaConnected(int32_t& result, int32_t viaId) {
  const int32_t traces = DB_TraceMap();
  T_MaskSelRecords(KRN_REC_VIA, viaId, kPickMark, kPickMark, 0, 0, 0, 0);
  result = OM_FindMask(traces, kPickMark, kPickMark) != 0 ? 1 : 0;
  // This clears 64 on every trace, so the function must not be called while another operation
  // still needs its own pick marks.
  OM_MaskAll(traces, 0, kPickMark);
}

bool IsPointAtArc(int32_t kind, int32_t id) {
  const int32_t traces = DB_TraceMap();
  T_MaskSelRecords(kind, id, kPickMark, kPickMark, 0, 0, 0, 0);
  bool atArc = false;
  int32_t cursor = OM_GetFirst(traces);
  for (int32_t t = OM_SearchMask(traces, cursor, kPickMark, kPickMark); t != 0 && !atArc;
       t = OM_SearchMask(traces, cursor, kPickMark, kPickMark)) {
    TraceVertexRecord r;
    for (int32_t i = T_SearchRecordMaskRef(t, 1, kind, id, r); i > 0 && !atArc;
         i = T_SearchRecordMaskRef(t, i + 1, kind, id, r)) {
      TraceVertexRecord side;
      // A neighbour that cannot be read, as at either end of the trace, counts as no arc.
      atArc = (T_ReadRecord(t, i - 1, side) == 1 && side.IsArc()) ||
              (T_ReadRecord(t, i + 1, side) == 1 && side.IsArc());
    }
  }
  OM_MaskAll(traces, 0, kPickMark);
  return atArc;
}

void SelectFreeViasInRect(int32_t& error, int32_t x, int32_t y, int32_t distance) {
  OM_MaskAll(DB_ViaMap(), 0, kInsideMark);
  error = 1;
  for (int32_t id = V_CoverVia(x, y, distance); id != 0; id = V_CoverNextVia()) {
    ViaRecord via;
    // The mark, not the automatic setting that the via's status reports.
    if (V_ReadVia(id, via) != 1 || (O_GetStatus(V_Via(id)) & kEditMark) != 0) continue;
    int32_t connected = 0;
    IsViaConnected(connected, id);
    if (connected != 0 || !InBlock(via.x, via.y)) continue;
    MarkVia(id, kInsideMark);
    error = 0;
  }
}

void SelectTracesInRect(int32_t& error, int32_t x, int32_t y, int32_t distance) {
  error = 1;
  // Marks of an earlier selection go first, on traces, vias and records alike, since apart from
  // the error the marks are the only result.
  OM_MaskAll(DB_TraceMap(), 0, kInsideMark | kEditMark);
  OM_MaskAll(DB_ViaMap(), 0, kEditMark);
  T_MaskAllRecords(0, kEditMark);
  int32_t index = 0;
  for (int32_t t = T_CoverTrace(x, y, distance, index); t != 0; t = T_CoverNextTrace()) {
    TraceRecord header;
    if (T_ReadTrace(t, header) != 1) continue;
    int32_t frame[4] = {};
    // 512 needs both corners of the trace's frame in the block, while 256 below is set as soon as
    // one vertex is selected.
    if (T_FrameTraceLines(t, -1, frame) != 0 && InBlock(frame[0], frame[1]) && InBlock(frame[2], frame[3]))
      O_Mask(T_Trace(t), kInsideMark, kInsideMark);
    const auto select = [&](int32_t i, const TraceVertexRecord& r) {
      T_MaskRecord(t, i, kEditMark, kEditMark);
      if (r.Kind() == KRN_REC_VIA) MarkVia(r.ref, kEditMark);
    };
    TraceVertexRecord r;
    for (int32_t i = 1; T_ReadRecord(t, i, r) == 1; ++i) {
      if (r.IsArc()) {
        // One end in the block is enough to take the arc with both its ends, so an end outside the
        // block, or one on a node, is marked too.
        TraceVertexRecord before, after;
        if (T_ReadRecord(t, i - 1, before) != 1 || T_ReadRecord(t, i + 1, after) != 1 ||
            !(InBlock(before.x, before.y) || InBlock(after.x, after.y)))
          continue;
        O_Mask(T_Trace(t), kEditMark, kEditMark);
        select(i - 1, before);
        select(i, r);
        select(i + 1, after);
        error = 0;
        ++i;  // the arc's end goes with the arc
      } else if ((r.flags & (KRN_REC_BEND | KRN_REC_VIA)) != 0 && InBlock(r.x, r.y)) {
        O_Mask(T_Trace(t), kEditMark, kEditMark);
        select(i, r);
        error = 0;
      }
    }
  }
}

}  // namespace layed
