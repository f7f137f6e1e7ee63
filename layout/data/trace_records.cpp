/*
 * Edits the records of traces and keeps the bend points, vias and nodes they refer to in step,
 * from swapping references to cutting, deleting and repairing whole traces. Changes at a shared
 * point mark its traces and records, visit them through ForEachMarkedRecord and end in
 * ClearWalkMarks, which clears the marks everywhere, so two such walks must not be nested.
 * UpdateTraceVias follows cuts and detachments to put vias where layers meet and remove needless
 * ones. Record indices start at 1 and close up after a deletion, so deleting walks search again
 * from the same index. Trace -1, the board outline, gets special treatment.
 */
#include "layout/data/trace_records.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "frame/error_table.h"
#include "layout/data/board.h"
#include "layout/data/net_deletion.h"
#include "layout/data/pin_copper.h"
#include "layout/data/tear_drop_ends.h"
#include "platform/kernel.h"
#include "platform/kernel_automatic_via.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

constexpr int32_t kKinds = KRN_REC_VERTEX_KINDS;  // 14
constexpr int32_t kRefMark = 1024;                // records at the object
constexpr int32_t kWalkMark = 2048;               // traces at it; records of its segments
constexpr int32_t kBlockMark = 512;
// The same bit as kRefMark, but this one is set on traces and kRefMark on records, so the two do
// not meet.
constexpr int32_t kLoadCheckMark = 1024;
constexpr int32_t kEditMark = 256;  // the running command's mark of a via
constexpr int32_t kOutlineTrace = -1;

// Calls f(trace, index, record) for every non-arc record carrying `mask` and
// referring to `ref` of every trace marked kWalkMark.
template <class F>
void ForEachMarkedRecord(int32_t mask, int32_t ref, F f) {
  const int32_t traces = DB_TraceMap();
  int32_t cursor = OM_GetFirst(traces);
  for (int32_t trace = OM_SearchMask(traces, cursor, kWalkMark, kWalkMark); trace != 0;
       trace = OM_SearchMask(traces, cursor, kWalkMark, kWalkMark)) {
    TraceRecord header;
    if (T_ReadTrace(trace, header) != 1) continue;
    TraceVertexRecord r;
    // The search goes on from i + 1, so f may change the reference and the kind of its record but
    // must not insert or delete records. A ref of 0 does not narrow the search to one object.
    for (int32_t i = T_SearchRecordMaskRef(trace, 1, mask, ref, r); i != 0;
         i = T_SearchRecordMaskRef(trace, i + 1, mask, ref, r))
      if (!r.IsArc()) f(trace, i, r);
  }
}

void ClearWalkMarks(int32_t recordMask) {
  T_MaskAllRecords(0, recordMask);
  OM_MaskAll(DB_TraceMap(), 0, kWalkMark);
}

// The layer changes, from -1, among the segments that meet at the records
// marked kRefMark of the traces marked kWalkMark: the segment that ends at
// such a record (the layer of the vertex before it) and the one that starts
// there (its own layer, unless it is the last record).
int32_t CountMarkedLayerChanges() {
  int32_t count = -1;
  bool seen = false;
  int32_t last = 0;
  const auto see = [&](int32_t layer) {
    // From -1 the first segment brings the count to 0 and each change adds 1, so layers 1, 1, 2
    // end at 1. Thus -1 means no segment, 0 a single layer, and more than 0 that the point joins
    // layers. Changes are counted in the order of the walk: 1, 2, 1 gives 2.
    if (!seen || layer != last) ++count;
    seen = true;
    last = layer;
  };
  ForEachMarkedRecord(kRefMark, 0, [&](int32_t trace, int32_t i, const TraceVertexRecord& r) {
    TraceVertexRecord before;
    // Arc records are stepped over, because the layer of an arc lies in the vertex before it.
    for (int32_t j = i - 1; j >= 1; --j)
      if (T_ReadRecord(trace, j, before) == 1 && !before.IsArc()) {
        see(before.layer);
        break;
      }
    TraceRecord header;
    if (T_ReadTrace(trace, header) == 1 && i < header.recordCount) see(r.layer);
  });
  return count;
}

// Acts without asking whether the object is still in use; CleanUpObject asks first. A node
// outlives its traces and loses only its trace-end mark.
void DisposeOfObject(int32_t netId, int32_t kind, int32_t ref) {
  if (kind == KRN_REC_VIA) {
    OM_Delete(DB_ViaMap(), ref);
  } else if (kind == KRN_REC_BEND) {
    DeleteBendPoint(ref);
  } else if (kind == KRN_REC_NODE) {
    const int32_t node = N_Node(netId, ref);
    if (node != 0) O_Mask(node, 0, KRN_NODE_TRACE_END);
  }
}

bool TraceRefersTo(int32_t traceId, int32_t kind, int32_t ref) {
  TraceVertexRecord r;
  return T_SearchRecordMaskRef(traceId, 1, kind, ref, r) != 0;
}

// Disposes of the object of a deleted record unless a record of this trace
// or another trace of its net still refers to it.
void CleanUpObject(int32_t traceId, int32_t netId, int32_t kind, int32_t ref) {
  // The record must already be deleted when this runs, or the trace would still be found to refer
  // to the object. A point that one trace passes twice therefore stays until the second record
  // goes.
  if (TraceRefersTo(traceId, kind, ref)) return;
  int32_t cursor = 0;
  for (int32_t t = T_SearchNet(cursor, netId); t != 0; t = T_SearchNet(cursor, netId))
    if (TraceRefersTo(t, kind, ref)) return;
  DisposeOfObject(netId, kind, ref);
}

bool IsBroken(int32_t netId, const TraceVertexRecord& r) {
  switch (r.Kind()) {
    case KRN_REC_NODE: {
      NodeRecord node;
      SymbolEntryRecord entry;
      // The order matters: the node must be read before its component and entry can be looked up,
      // and the chain stops at the first failure.
      return N_Node(netId, r.ref) == 0 || N_ReadNode(netId, r.ref, node) != 1 ||
             L_Component(node.layoutComponentId) == 0 ||
             L_ReadEntry(node.layoutComponentId, node.layoutEntry, entry) != 1;
    }
    case KRN_REC_BEND: return T_BendPoint(r.ref) == 0;
    case KRN_REC_VIA: return V_Via(r.ref) == 0;
    default: return false;
  }
}

bool HasBrokenRecord(int32_t traceId, const TraceRecord& header) {
  for (int32_t i = 1; i <= header.recordCount; ++i) {
    TraceVertexRecord r;
    // A record that cannot be read is passed over, not taken as broken.
    if (T_ReadRecord(traceId, i, r) == 1 && IsBroken(header.netId, r)) return true;
  }
  return false;
}

}  // namespace

int32_t NewBendPointId() { return GetFreeID(KRN_HEAP_BEND_POINTS); }

void DeleteBendPoint(int32_t bendPointId) { AddToHeap(0, bendPointId, KRN_HEAP_BEND_POINTS); }

void CreateVia(int32_t& error, int32_t& viaId, int32_t statusBits, int32_t viaType, int32_t layerMask,
               int32_t x, int32_t y) {
  const ViaFacts& v = Vias();
  // A type outside 1 to 7 is not looked up in the pad stack table and ends like a refusal by the
  // kernel, with viaId 0 and the error reported. A valid type also becomes a status bit: type 3
  // adds 1 << 3 = 8. On success the error stays as the caller set it.
  const bool known = viaType >= 1 && viaType <= 7;
  const int32_t padStack = known ? v.viaPadStackTable[static_cast<size_t>(viaType)] : 0;
  viaId = known ? V_CreateVia(viaId, statusBits | (1 << viaType), x, y, padStack, layerMask) : 0;
  if (viaId == 0) {
    frame::ReportError(52, "");
    error = 1;
  }
}

void ReplaceRecordRefs(int32_t kind, int32_t oldId, int32_t newId) {
  static constexpr std::pair<int32_t, int32_t> kKindsOf[] = {{0, 0},
                                                             {KRN_REC_BEND, KRN_REC_BEND},
                                                             {KRN_REC_VIA, KRN_REC_VIA},
                                                             {KRN_REC_BEND, KRN_REC_NODE},
                                                             {KRN_REC_VIA, KRN_REC_NODE},
                                                             {KRN_REC_NODE, KRN_REC_NODE},
                                                             {KRN_REC_VIA, KRN_REC_BEND},
                                                             {KRN_REC_BEND, KRN_REC_VIA}};
  // The kind picks a row of the table: 4 turns records on a via into records on a node, 6 turns
  // them into records on a bend point. Row 0 is a filler. The new object is not made here.
  if (kind < 1 || kind > 7) return;
  // Plain names: clang 14 cannot capture a structured binding in a lambda.
  const int32_t oldKind = kKindsOf[kind].first, newKind = kKindsOf[kind].second;
  T_MaskSelRecords(oldKind, oldId, kWalkMark, kWalkMark, kRefMark, kRefMark, 0, 0);
  ForEachMarkedRecord(oldKind | kRefMark, oldId, [&](int32_t trace, int32_t i, const TraceVertexRecord&) {
    T_ChangeRecordRef(trace, i, newId);
    // With kKinds as the mask the old kind bit is cleared while the new one is set, so the record
    // ends with one kind.
    T_MaskRecord(trace, i, newKind, kKinds);
  });
  // The old object goes after its records have been moved to the new one; an old node stays.
  if (oldKind == KRN_REC_BEND) DeleteBendPoint(oldId);
  if (oldKind == KRN_REC_VIA) OM_Delete(DB_ViaMap(), oldId);
  ClearWalkMarks(kRefMark);
}

void ReplaceBendPointByVia(int32_t bendPointId, int32_t& viaId) {
  BendPointRecord bend;
  if (T_ReadBendPoint(bendPointId, bend) != 1) return;
  T_MaskSelRecords(KRN_REC_BEND, bendPointId, kWalkMark, kWalkMark, kRefMark, kRefMark, 0, 0);
  int32_t error = 0;
  // A viaId other than 0 names an existing via that takes over the records; 0 asks for a new one
  // at the bend point's place and returns its id. If none can be made, the bend point and its
  // records stay as they were.
  if (viaId == 0) {
    CreateVia(error, viaId, kAutomaticVia, Vias().viaPadStack, kThroughViaLayers, bend.x, bend.y);
    // The command that made it draws it with the vias it has marked.
    if (error == 0) O_Mask(V_Via(viaId), kEditMark, kEditMark);
  }
  if (error == 0) {
    ForEachMarkedRecord(kRefMark | KRN_REC_BEND, bendPointId,
                        [&](int32_t trace, int32_t i, const TraceVertexRecord&) {
                          T_ChangeRecordRef(trace, i, viaId);
                          T_MaskRecord(trace, i, KRN_REC_VIA, KRN_REC_BEND | KRN_REC_VIA);
                        });
    DeleteBendPoint(bendPointId);
  }
  ClearWalkMarks(kRefMark);
}

void ReplaceViaByBendPoint(int32_t& viaId) {
  ViaRecord via;
  if (V_ReadVia(viaId, via) != 1) return;
  T_MaskSelRecords(KRN_REC_VIA, viaId, kWalkMark, kWalkMark, kRefMark, kRefMark, kWalkMark, kWalkMark);
  // Below 1 the segments that meet here, over all the traces, share one layer, so the via can go.
  // Otherwise it stays and viaId keeps its value; a viaId of 0 afterwards tells the caller that it
  // was replaced.
  if (CountMarkedLayerChanges() < 1) {
    const int32_t bend = NewBendPointId();
    // The bend point is made before a record is touched, so a refusal leaves the via and its
    // records whole.
    if (T_CreateBendPoint(bend, 1, via.x, via.y) == 0) {
      frame::ReportError(56, "");
    } else {
      ForEachMarkedRecord(kRefMark | KRN_REC_VIA, viaId,
                          [&](int32_t trace, int32_t i, const TraceVertexRecord&) {
                            T_ChangeRecordRef(trace, i, bend);
                            T_MaskRecord(trace, i, KRN_REC_BEND, KRN_REC_BEND | KRN_REC_VIA);
                          });
      OM_Delete(DB_ViaMap(), viaId);
      viaId = 0;
    }
  }
  // The segments' records were marked with kWalkMark as well, so it has to come off the records
  // and not just the traces.
  ClearWalkMarks(kRefMark | kWalkMark);
}

void CountLayerChangesAtVertex(int32_t& count, const TraceVertexRecord& record) {
  T_MaskSelRecords(record.flags & (KRN_REC_BEND | KRN_REC_VIA), record.ref, kWalkMark, kWalkMark, kRefMark,
                   kRefMark, kWalkMark, kWalkMark);
  count = CountMarkedLayerChanges();
  ClearWalkMarks(kRefMark | kWalkMark);
}

// Puts a via where the layer changes along the trace and takes needless ones away. A vertex
// carries the layer of the segment that starts there, so comparing it with the vertex before
// compares the segments on its two sides: layers 1, 1, 2, 2 call for a via at record 3. The
// replacements change references and kinds but not the number of records, so the header's count
// holds throughout.
void UpdateTraceVias(int32_t traceId) {
  TraceRecord header;
  if (T_ReadTrace(traceId, header) != 1 || header.recordCount < 2) return;
  TraceVertexRecord previous;
  if (T_ReadRecord(traceId, 1, previous) != 1) return;
  if (previous.Kind() == KRN_REC_VIA) ReplaceViaByBendPoint(previous.ref);
  // Read again, since the replacement may have made the record a bend point and set previous.ref
  // to 0.
  if (T_ReadRecord(traceId, 1, previous) != 1) return;
  for (int32_t i = 2; i <= header.recordCount; ++i) {
    TraceVertexRecord r;
    if (T_ReadRecord(traceId, i, r) != 1) return;
    if (r.IsArc()) continue;
    if (i == header.recordCount) {
      // No segment starts at the last record, so it takes the layer of the segment that ends
      // there; a stale layer would look like a change.
      T_ChangeRecordLayer(traceId, i, previous.layer);
      r.layer = previous.layer;
    }
    if (r.layer == previous.layer) {
      // ReplaceViaByBendPoint counts the layers itself, so a via that joins another trace's layer
      // stays. r is the copy read earlier and still says via, so the bend point test below does
      // not look at the new point.
      if (r.Kind() == KRN_REC_VIA) ReplaceViaByBendPoint(r.ref);
      // Another trace may end here on another layer (a T-connection): the
      // point still joins two layers.
      int32_t count = 0;
      if (r.Kind() == KRN_REC_BEND) CountLayerChangesAtVertex(count, r);
      if (count > 0) {
        int32_t via = 0;
        ReplaceBendPointByVia(r.ref, via);
      }
    } else if (r.Kind() == KRN_REC_BEND) {
      int32_t via = 0;
      ReplaceBendPointByVia(r.ref, via);
    }
    previous = r;
  }
  // The loop starts at record 2, so a bend point at record 1 that another trace meets on a
  // different layer becomes a via only here. Ends on nodes are left alone.
  for (const int32_t end : {1, header.recordCount}) {
    TraceVertexRecord r;
    if (T_ReadRecord(traceId, end, r) != 1 || r.IsArc() || r.Kind() == KRN_REC_NODE) continue;
    int32_t count = 0;
    CountLayerChangesAtVertex(count, r);
    if (r.Kind() == KRN_REC_VIA && count <= 0) ReplaceViaByBendPoint(r.ref);
    if (r.Kind() == KRN_REC_BEND && count > 0) {
      int32_t via = 0;
      ReplaceBendPointByVia(r.ref, via);
    }
  }
}

void DetachNodeRecords(int32_t componentId, int32_t entry, int32_t mask) {
  // With componentId 0 nothing is marked here, and the walk takes the marks the caller has set.
  // The mask must not be 1024 or 2048, which UpdateTraceVias clears on all records between one
  // trace and the next.
  if (componentId != 0) T_MaskNodeRecords(componentId, entry, mask, mask, mask, mask, 0, 0);
  const int32_t traces = DB_TraceMap();
  int32_t cursor = OM_GetFirst(traces);
  for (int32_t trace = OM_SearchMask(traces, cursor, mask, mask); trace != 0;
       trace = OM_SearchMask(traces, cursor, mask, mask)) {
    // Cleared before the work, so that the restart after a deletion does not come back to this
    // trace.
    O_Mask(T_Trace(trace), 0, mask);
    TraceRecord header;
    if (T_ReadTrace(trace, header) != 1) continue;
    TraceVertexRecord r;
    for (int32_t i = T_SearchRecordMaskRef(trace, 1, mask, 0, r); i != 0;
         i = T_SearchRecordMaskRef(trace, i, mask, 0, r)) {
      bool moved = false;
      if (!r.IsArc()) {
        // Each marked record gets a bend point of its own at the place where it is, so the trace
        // keeps its shape and only lets go of the node. If that fails the record is deleted, and
        // the search goes on at the same i, where the next record now stands.
        const int32_t bend = NewBendPointId();
        if (T_CreateBendPoint(bend, 1, r.x, r.y) != 0) {
          moved = T_ChangeRecordRef(trace, i, bend) == 1;
          if (!moved) DeleteBendPoint(bend);
        }
      }
      if (moved) {
        T_MaskRecord(trace, i, KRN_REC_BEND, mask | kKinds);
        ++i;
      } else if (r.IsArc() || T_DeleteRecord(trace, i) != 1) {
        T_MaskRecord(trace, i, 0, mask);  // passed over, so that the walk ends
        ++i;
      }
    }
    if (T_ReadTrace(trace, header) == 1 && header.recordCount >= 2) {
      UpdateTraceVias(trace);
    } else {
      DeleteTrace(trace);
      // The cursor may stand on the trace just deleted, so the walk starts again; finished traces
      // no longer carry the mask.
      cursor = OM_GetFirst(traces);
    }
  }
}

namespace {

// A copy of records first..last of a trace (vertex records at both ends) as
// a new trace of the net; 0 when the kernel refused it (nothing is left).
int32_t CopyTraceRun(const std::vector<TraceVertexRecord>& records, int32_t first, int32_t last,
                     int32_t netId) {
  const int32_t trace = T_CreateTrace(0, 1, netId);
  if (trace == 0) return 0;
  for (int32_t i = first; i <= last; ++i) {
    const TraceVertexRecord& r = records[size_t(i)];
    // Inserting at -1 appends, so the copy keeps the order of the records. The gap is not among
    // the values inserted and is set afterwards.
    const int32_t index = r.IsArc()
                              ? T_InsertArcRecord(trace, -1, r.flags, r.CentreDx(), r.CentreDy(), r.Radius())
                              : T_InsertRecord(trace, -1, r.flags, r.ref, r.layer, r.width);
    if (index == 0) {
      // OM_Delete drops the unfinished copy alone. DeleteTrace could also give back a bend point
      // made for this piece, which the undo of CutTraceAtRecords gives back itself.
      OM_Delete(DB_TraceMap(), trace);
      return 0;
    }
    if (!r.IsArc()) T_ChangeRecordGap(trace, index, r.gap);
  }
  return trace;
}

// `onPad`: the vias whose copper touches the pad; a step to or from one of
// them goes too, so that no via of the net is left on the pad.
void CutTraceOffPad(int32_t traceId, int32_t netId, const PinCopper& pad, const std::set<int32_t>& onPad) {
  TraceRecord header;
  if (T_ReadTrace(traceId, header) != 1 || header.recordCount < 2) return;
  std::vector<TraceVertexRecord> records(size_t(header.recordCount) + 1);
  std::vector<int32_t> vertices;
  for (int32_t i = 1; i <= header.recordCount; ++i) {
    if (T_ReadRecord(traceId, i, records[size_t(i)]) != 1) return;
    if (!records[size_t(i)].IsArc()) vertices.push_back(i);
  }
  // Runs of vertex records joined by steps clear of the pad.
  std::vector<std::pair<int32_t, int32_t>> runs;
  bool cut = false;
  // With vertices 1 to 5 and only the step from 2 to 3 on the pad, the runs become {1, 2} and {3,
  // 5}. A run holds at least one step, so a vertex between two cut steps drops out.
  for (size_t k = 0; k + 1 < vertices.size(); ++k) {
    const int32_t from = vertices[k], to = vertices[k + 1];
    // Indices two apart mean that an arc record lies between the two vertices.
    const TraceVertexRecord* arc = to - from == 2 ? &records[size_t(from + 1)] : nullptr;
    const auto isOnPad = [&onPad](const TraceVertexRecord& r) {
      return r.Kind() == KRN_REC_VIA && onPad.count(r.ref) != 0;
    };
    if (isOnPad(records[size_t(from)]) || isOnPad(records[size_t(to)]) ||
        pad.MeetsStep(records[size_t(from)], arc, records[size_t(to)])) {
      cut = true;
    } else if (!runs.empty() && runs.back().second == from) {
      runs.back().second = to;
    } else {
      runs.push_back({from, to});
    }
  }
  if (!cut) return;
  if (runs.empty()) {
    DeleteTrace(traceId);
    return;
  }
  // The runs after the first become traces of their own before the records
  // go, so that the bend points and vias they share stay.
  std::vector<int32_t> made;
  for (size_t k = 1; k < runs.size(); ++k) {
    const int32_t trace = CopyTraceRun(records, runs[k].first, runs[k].second, netId);
    if (trace == 0) {
      // The original has not been touched yet, so removing the copies restores the state before
      // the cut.
      for (const int32_t t : made) OM_Delete(DB_TraceMap(), t);
      frame::ReportError(51, "");
      return;
    }
    made.push_back(trace);
  }
  // The tail goes from the end backwards and the head then at index 1 each time, so the indices
  // still to be used do not shift. The run that stays has at least two records, so
  // DeleteTraceRecord does not delete the trace along the way.
  for (int32_t i = header.recordCount; i > runs[0].second; --i) DeleteTraceRecord(traceId, i);
  for (int32_t i = 1; i < runs[0].first; ++i) DeleteTraceRecord(traceId, 1);
  made.push_back(traceId);
  for (const int32_t t : made) UpdateTraceVias(t);
}

}  // namespace

// The cuts are indices of inner vertex records in rising order. With 7 records and cuts {3, 5} the
// trace keeps 1 to 3, and new traces hold 3 to 5 and 5 to 7, so a cut record is in both its
// neighbours. No cuts return the trace alone; an empty result means failure, with the original's
// records unchanged.
std::vector<int32_t> CutTraceAtRecords(int32_t traceId, const std::vector<int32_t>& cuts) {
  TraceRecord header;
  if (T_ReadTrace(traceId, header) != 1) return {};
  std::vector<TraceVertexRecord> records(size_t(header.recordCount) + 1);
  for (int32_t i = 1; i <= header.recordCount; ++i)
    if (T_ReadRecord(traceId, i, records[size_t(i)]) != 1) return {};
  std::vector<int32_t> ends = cuts;
  ends.push_back(header.recordCount);
  std::vector<int32_t> pieces{traceId}, ownBends;
  // A refused piece takes back every piece and bend point made before it.
  const auto undo = [&] {
    for (size_t m = 1; m < pieces.size(); ++m) OM_Delete(DB_TraceMap(), pieces[m]);
    for (const int32_t bend : ownBends) DeleteBendPoint(bend);
    return std::vector<int32_t>{};
  };
  for (size_t k = 0; k + 1 < ends.size(); ++k) {
    const int32_t first = ends[k], last = ends[k + 1];
    TraceVertexRecord& start = records[size_t(first)];
    const int32_t sharedBend = start.Kind() == KRN_REC_BEND ? start.ref : 0;
    // A bend point at a cut is split: the piece before it keeps the shared one, and the piece
    // after it starts on its own at the same place. Vias and nodes stay shared.
    if (sharedBend != 0) {
      BendPointRecord bend;
      const int32_t own = NewBendPointId();
      if (own != 0) ownBends.push_back(own);  // its id goes back to the heap on undo
      if (T_ReadBendPoint(sharedBend, bend) == 0 || T_CreateBendPoint(own, 1, bend.x, bend.y) == 0)
        return undo();
      start.ref = own;
    }
    // A repeated or falling cut leaves no run to copy and ends in undo.
    const int32_t trace = first < last ? CopyTraceRun(records, first, last, header.netId) : 0;
    if (sharedBend != 0) start.ref = sharedBend;
    if (trace == 0) return undo();
    pieces.push_back(trace);
  }
  // The original is shortened only when all the pieces exist. T_DeleteRecord leaves the objects of
  // the tail alone, because the new pieces use them.
  if (!cuts.empty())
    for (int32_t i = header.recordCount; i > cuts.front(); --i) T_DeleteRecord(traceId, i);
  return pieces;
}

void CutTracesOffPin(int32_t netId, const NodeRecord& node) {
  const PinCopper pad = ReadPinCopper(node);
  if (pad.shapes.empty() || netId == 0) return;
  // The traces are listed before one is cut, because cutting makes and deletes traces of this same
  // net while the search would still be running.
  std::vector<int32_t> traces;
  std::set<int32_t> vias, onPad;
  int32_t cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t t = T_SearchNet(cursor, netId); t > 0; t = T_SearchNet(cursor, netId)) {
    traces.push_back(t);
    TraceVertexRecord r;
    // The set of vias seen lets each via's copper be compared with the pad once, however many
    // records refer to it.
    for (int32_t i = T_SearchRecordMaskRef(t, 1, KRN_REC_VIA, 0, r); i != 0;
         i = T_SearchRecordMaskRef(t, i + 1, KRN_REC_VIA, 0, r))
      if (vias.insert(r.ref).second && pad.MeetsCopper(ReadViaCopper(r.ref))) onPad.insert(r.ref);
  }
  for (const int32_t t : traces) CutTraceOffPad(t, netId, pad, onPad);
}

void DeleteTraceRecord(int32_t& traceId, int32_t recordIndex) {
  TraceRecord header;
  TraceVertexRecord r;
  if (T_ReadTrace(traceId, header) != 1 || T_ReadRecord(traceId, recordIndex, r) != 1) return;
  // The outline keeps its first and last records, and with four or fewer it loses none; of five,
  // only 2 to 4 can go. The test stands before the kernel call, so a refusal changes nothing.
  if (traceId == -1 && (recordIndex == 1 || recordIndex == header.recordCount || header.recordCount <= 4)) {
    rt::Beep();
    return;
  }
  if (T_DeleteRecord(traceId, recordIndex) != 1) return;
  if (!r.IsArc()) CleanUpObject(traceId, header.netId, r.Kind(), r.ref);
  // A single record makes no segment, so the rest of the trace goes too. The traceId of 0 tells
  // the caller, who must not use the old id again.
  if (T_ReadTrace(traceId, header) == 1 && header.recordCount < 2) {
    DeleteTrace(traceId);
    traceId = 0;
  }
}

void DeleteMarkedTraceRecords(int32_t& traceId, int32_t mask, int32_t& firstIndex) {
  // Ends as the index before the first deleted record, so 0 when record 1 went, and -1 when
  // nothing was deleted or the whole trace is gone. With 3 and 5 marked in a longer trace, 3 goes,
  // the old 5 is found at 4, and the result is 2.
  firstIndex = -1;
  bool first = true;
  TraceVertexRecord r;
  for (int32_t i = T_SearchRecordMaskRef(traceId, 1, mask, 0, r); i != 0;
       i = T_SearchRecordMaskRef(traceId, i, mask, 0, r)) {
    TraceRecord before;
    T_ReadTrace(traceId, before);
    DeleteTraceRecord(traceId, i);
    if (traceId == 0) {
      firstIndex = -1;
      return;
    }
    TraceRecord after;
    // With an unchanged count record i is still there and still marked, so the search from i would
    // find it again without end.
    if (T_ReadTrace(traceId, after) != 1 || after.recordCount == before.recordCount) return;  // refused
    if (first) firstIndex = i - 1;
    first = false;
  }
}

namespace {

// Deletes every record of the trace that refers to an object, handing the
// kind and id of each deleted record to `deleted`, then the trace itself. A
// record the kernel refuses to delete is stepped over, so the walk ends.
template <class OnDeleted>
void DeleteTraceRecords(int32_t traceId, OnDeleted deleted) {
  TraceRecord header;
  if (T_ReadTrace(traceId, header) != 1) return;
  TraceVertexRecord r;
  for (int32_t i = T_SearchRecordMaskRef(traceId, 1, kKinds, 0, r); i != 0;
       i = T_SearchRecordMaskRef(traceId, i, kKinds, 0, r)) {
    if (T_DeleteRecord(traceId, i) != 1) {
      ++i;
      continue;
    }
    deleted(header.netId, r.Kind(), r.ref);
  }
  OM_Delete(DB_TraceMap(), traceId);
}

}  // namespace

void DeleteTrace(int32_t traceId) {
  DeleteTraceRecords(
      traceId, [traceId](int32_t net, int32_t kind, int32_t ref) { CleanUpObject(traceId, net, kind, ref); });
}

// Disposes of the objects without a look at other traces, so it suits only a trace whose points
// are not needed afterwards. The set keeps a point that the trace passes twice from being disposed
// of twice, which would hand one bend point id to the heap two times.
void DeleteNetTrace(int32_t traceId) {
  std::set<std::pair<int32_t, int32_t>> disposed;
  DeleteTraceRecords(traceId, [&disposed](int32_t net, int32_t kind, int32_t ref) {
    if (disposed.insert({kind, ref}).second) DisposeOfObject(net, kind, ref);
  });
}

void DeleteAllTraces() {
  const int32_t traces = DB_TraceMap();
  const int32_t bends = DB_BendPointMap();
  // Everything is marked first, then the outline and its bend points are unmarked, and the loop
  // below deletes what still carries the mark. The same calls clear the two lowest status bits, on
  // the outline as well.
  OM_MaskAll(bends, kBlockMark, kBlockMark | 3);
  OM_MaskAll(traces, kBlockMark, kBlockMark | 3);
  O_Mask(T_Trace(-1), 0, kBlockMark);
  TraceVertexRecord r;
  for (int32_t i = T_SearchRecordMaskRef(-1, 1, KRN_REC_BEND, 0, r); i != 0;
       i = T_SearchRecordMaskRef(-1, i + 1, KRN_REC_BEND, 0, r))
    O_Mask(T_BendPoint(r.ref), 0, kBlockMark);
  OM_DeleteAll(DB_ViaMap());
  for (const int32_t map : {traces, bends}) {
    int32_t cursor = OM_GetFirst(map);
    for (int32_t id = OM_SearchMask(map, cursor, kBlockMark, kBlockMark); id != 0;
         id = OM_SearchMask(map, cursor, kBlockMark, kBlockMark)) {
      O_Mask(OM_Object(map, id), 0, kBlockMark);
      OM_Delete(map, id);
    }
  }
  N_MaskAllNodes(0, KRN_NODE_TRACE_END);
  // The tear drops widened trace ends that are gone: left, each would lie
  // on its pad or where its via was, in the way of the next routing.
  DeleteAllTearDrops();
  const int32_t nets = DB_NetMap();
  int32_t cursor = OM_GetFirst(nets);
  for (int32_t net = OM_SearchMask(nets, cursor, 0, 0); net != 0; net = OM_SearchMask(nets, cursor, 0, 0)) {
    bool deleted = false;
    DeleteNetIfEmpty(net, deleted);
  }
  // The loop deleted the bend points through OM_Delete without handing back their ids one by one,
  // so the heap is made anew once they are gone.
  MakeHeap(KRN_HEAP_BEND_POINTS, 0);
}

std::vector<int32_t> RestoreOutlineCorners() {
  std::vector<int32_t> restored;
  TraceRecord header;
  if (T_ReadTrace(kOutlineTrace, header) != 1) return restored;
  std::map<int32_t, int32_t> viaCorners;  // a lost via's id: the bend point made for it
  for (int32_t i = 1; i <= header.recordCount; ++i) {
    TraceVertexRecord r;
    if (T_ReadRecord(kOutlineTrace, i, r) != 1 || r.IsArc()) continue;
    const bool lostBend = r.Kind() == KRN_REC_BEND && T_BendPoint(r.ref) == 0;
    const bool lostVia = r.Kind() == KRN_REC_VIA && V_Via(r.ref) == 0;
    if (!lostBend && !lostVia) continue;
    // Under its old id where that is free, so that any other record naming
    // it (the closing one) finds it again.
    if (lostBend && T_CreateBendPoint(r.ref, 1, r.x, r.y) != 0) {
      restored.push_back(KRN_REC_BEND);
      continue;
    }
    const auto made = viaCorners.find(r.ref);
    const int32_t bend =
        made != viaCorners.end() ? made->second : T_CreateBendPoint(NewBendPointId(), 1, r.x, r.y);
    if (bend == 0) continue;
    if (T_ChangeRecordRef(kOutlineTrace, i, bend) != 1 ||
        T_MaskRecord(kOutlineTrace, i, KRN_REC_BEND, kKinds) != 1) {
      // A record that cannot be moved gets its old reference back. A bend point made for it alone
      // is given back, but one that an earlier record already uses stays.
      T_ChangeRecordRef(kOutlineTrace, i, r.ref);
      if (made == viaCorners.end()) DeleteBendPoint(bend);
      continue;
    }
    // A further record on the same lost via shares the bend point and adds no entry, so the list
    // holds the former kind once for each corner made good.
    if (made != viaCorners.end()) continue;
    if (lostVia) viaCorners[r.ref] = bend;
    restored.push_back(r.Kind());
  }
  return restored;
}

void RemoveBrokenTraces(int32_t& changed) {
  // The outline comes first: the walk below tests trace -1 like the others and would delete it as
  // broken for a lost corner.
  changed = RestoreOutlineCorners().empty() ? 0 : 1;
  const int32_t traces = DB_TraceMap();
  OM_MaskAll(traces, kLoadCheckMark, kLoadCheckMark);
  int32_t cursor = OM_GetFirst(traces);
  for (int32_t trace = OM_SearchMask(traces, cursor, kLoadCheckMark, kLoadCheckMark); trace != 0;
       trace = OM_SearchMask(traces, cursor, kLoadCheckMark, kLoadCheckMark)) {
    // Unmarked before the test, so that the restart after a deletion goes on with the traces not
    // yet looked at.
    O_Mask(T_Trace(trace), 0, kLoadCheckMark);
    TraceRecord header;
    if (T_ReadTrace(trace, header) != 1 || !HasBrokenRecord(trace, header)) continue;
    // Its tear drops go with it: left behind, each would be copper pointing
    // along a trace (and from a via) no longer there.
    const std::vector<TearDropEnd> ends = ReadTearDropEnds(trace);
    DeleteTrace(trace);
    DeleteLostTearDrops(ends);
    bool deleted = false;
    // The header is a copy read before the deletion, so its net id still holds now that the trace
    // is gone.
    DeleteNetIfEmpty(header.netId, deleted);
    changed = 1;
    cursor = OM_GetFirst(traces);
  }
  OM_MaskAll(traces, 0, kLoadCheckMark);
}

}  // namespace layed
