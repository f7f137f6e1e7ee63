// The design's connectivity indexes: which traces refer to which nodes, bend
// points and vias (with node bit 4, "a trace ends here", kept by it), which
// nodes sit on which pins, and the live positions of trace records.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/kernel/families/placement.h"
#include "platform/kernel/store/design_store.h"

namespace krn {

struct TraceLinks {
  // (kind bit, referenced id) -> the traces with such records and how many each holds.
  std::unordered_map<int64_t, std::unordered_map<Trace*, int32_t>> refs;
  // (view, component, entry) -> the ids of the nodes on that pin, lowest first.
  std::map<std::tuple<int32_t, int32_t, int32_t>, std::set<int32_t>> pins;
};

// The vertex kind of a record (2, 4 or 8), 0 for arc records and records without a kind.
int32_t VertexKind(const TraceVertexRecord& r);

// The design's indexes, built from its traces and nodes on first use.
TraceLinks& Links(Design& d);
// The traces holding records of that kind naming ref (empty when none).
const std::unordered_map<Trace*, int32_t>* LinkedTraces(Design& d, int32_t kind, int32_t ref);

// Index upkeep around every change of a record's kind or ref (the caller
// builds the index with Links before it changes the records). Linking a node
// record sets bit 4 on its node; unlinking the last one clears it.
void LinkRecord(Design& d, Trace& t, const TraceVertexRecord& r);
void UnlinkRecord(Design& d, Trace& t, const TraceVertexRecord& r);
int32_t NodeRecordCount(Design& d, int32_t node);

// Pin index upkeep: a node's present sides (both numbers non-zero) are indexed.
void IndexNodePins(Design& d, const Node& n);
void UnindexNodePins(Design& d, const Node& n);
// The nodes on a pin in a view (entry 0: on every pin of the component), lowest id first.
std::vector<int32_t> NodesOnPin(Design& d, int32_t view, int32_t comp, int32_t entry);

// A node's pin position in a view (1 layout, 0 schematic); false when that
// side is absent or its pin cannot be placed.
bool NodePosition(const Design& d, const Node& n, int32_t view, Point2& at);

// The position record index (0-based) reports: its object's position while
// the object lives, else the last known one; for an arc record, that of the
// vertex before it.
Point2 RecordPosition(const Design& d, const Trace& t, size_t index);
// Stores the reported position as the record's last known one.
void FreezePosition(const Design& d, Trace& t, size_t index);

// An id for a new bend point, junction or node: an explicit one (positive,
// no live object uses it) leaves the heap, 0 takes the heap's lowest free id.
// 0 when the explicit id is not acceptable.
int32_t TakeHeapId(Design& d, int32_t heapKind, int32_t id);

}  // namespace krn
