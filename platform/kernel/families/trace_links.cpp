// The reverse index of trace vertex records with node bit 4, the index of
// nodes by pin, live record positions, and what deleting a trace or a
// referenced object does to them.
#include "platform/kernel/families/trace_links.h"

#include <functional>

namespace krn {

namespace {

// Packs both numbers into one map key: kind 2 with ref 7 becomes 2 * 2^32 + 7 = 8589934599. The
// cast to uint32_t stops a negative ref from spreading its sign bits over the kind.
int64_t Key(int32_t kind, int32_t ref) {
  return (static_cast<int64_t>(kind) << 32) | static_cast<uint32_t>(ref);
}

// Adds delta to the number of records by which trace t names the object. Counts that reach zero
// are erased, and so is an object's map once no trace is left, so LinkedTraces can answer nullptr
// for "none". Arc records and records without a kind are ignored.
void Count(TraceLinks& links, Trace& t, const TraceVertexRecord& r, int32_t delta) {
  const int32_t kind = VertexKind(r);
  if (kind == 0) return;
  auto& traces = links.refs[Key(kind, r.ref)];
  const int32_t n = (traces[&t] += delta);
  if (n <= 0) traces.erase(&t);
  if (traces.empty()) links.refs.erase(Key(kind, r.ref));
}

// A record may name a node that has since been deleted, so a missing node is passed over silently.
void SetNodeBit(Design& d, int32_t node, bool on) {
  auto it = d.nodesById.find(node);
  if (it == d.nodesById.end()) return;
  it->second->status = ApplyMask(it->second->status, on ? KRN_NODE_TRACE_END : 0, KRN_NODE_TRACE_END);
}

// A node can sit on a schematic pin, a layout pin, both or neither; a side counts when its
// component and entry are both non-zero. Indexing and unindexing share this function so that they
// always work on the same keys.
void PinKeys(const Node& n, const std::function<void(std::tuple<int32_t, int32_t, int32_t>)>& f) {
  if (n.schComp != 0 && n.schEntry != 0) f({KRN_VIEW_SCHEMATIC, n.schComp, n.schEntry});
  if (n.layComp != 0 && n.layEntry != 0) f({KRN_VIEW_LAYOUT, n.layComp, n.layEntry});
}

void IndexPins(TraceLinks& links, const Node& n) {
  PinKeys(n, [&](auto key) { links.pins[key].insert(n.id); });
}

// Records of live traces naming the object keep its position from now on.
void FreezeReferences(Design& d, int32_t kind, int32_t ref) {
  const auto* traces = LinkedTraces(d, kind, ref);
  if (traces == nullptr) return;
  for (const auto& [trace, count] : *traces)
    for (size_t i = 0; i < trace->records.size(); ++i) {
      const TraceVertexRecord& r = trace->records[i];
      // Freezing writes just x and y, never kind or ref, so the map being iterated stays
      // unchanged.
      if (VertexKind(r) == kind && r.ref == ref) FreezePosition(d, *trace, i);
    }
}

}  // namespace

int32_t VertexKind(const TraceVertexRecord& r) {
  if (r.IsArc()) return 0;
  const int32_t k = r.flags & KRN_REC_VERTEX_KINDS;
  return k == KRN_REC_NODE || k == KRN_REC_BEND || k == KRN_REC_VIA ? k : 0;
}

// The first call scans the whole design; after that the index is kept current by hand. It counts
// records as they stand at that moment, so a caller about to change records must call this first,
// or the change is counted by the scan and again by the update.
TraceLinks& Links(Design& d) {
  if (!d.traceLinks) {
    auto links = std::make_shared<TraceLinks>();
    d.traces.ForEach([&](Object& o) {
      auto& t = static_cast<Trace&>(o);
      for (const TraceVertexRecord& r : t.records) Count(*links, t, r, 1);
    });
    for (const auto& [id, node] : d.nodesById) IndexPins(*links, *node);
    d.traceLinks = std::move(links);
  }
  return *d.traceLinks;
}

// The pointer leads into the index itself and dies when the last record naming the object is
// unlinked, so do not link or unlink while using it.
const std::unordered_map<Trace*, int32_t>* LinkedTraces(Design& d, int32_t kind, int32_t ref) {
  TraceLinks& links = Links(d);
  auto it = links.refs.find(Key(kind, ref));
  return it == links.refs.end() ? nullptr : &it->second;
}

void LinkRecord(Design& d, Trace& t, const TraceVertexRecord& r) {
  Count(Links(d), t, r, 1);
  if (VertexKind(r) == KRN_REC_NODE) SetNodeBit(d, r.ref, true);
}

void UnlinkRecord(Design& d, Trace& t, const TraceVertexRecord& r) {
  Count(Links(d), t, r, -1);
  // The count is lowered first, so zero here means that no trace ends at the node any more. With
  // two records on the node, the first unlink leaves 1 and the bit stays set; the second clears
  // it.
  if (VertexKind(r) == KRN_REC_NODE && NodeRecordCount(d, r.ref) == 0) SetNodeBit(d, r.ref, false);
}

int32_t NodeRecordCount(Design& d, int32_t node) {
  const auto* traces = LinkedTraces(d, KRN_REC_NODE, node);
  int32_t n = 0;
  if (traces != nullptr)
    for (const auto& [trace, count] : *traces) n += count;
  return n;
}

void IndexNodePins(Design& d, const Node& n) { IndexPins(Links(d), n); }

// The keys come from the node's current component and entry numbers, so call this before changing
// them; afterwards the old pin would keep the id.
void UnindexNodePins(Design& d, const Node& n) {
  TraceLinks& links = Links(d);
  PinKeys(n, [&](auto key) {
    auto it = links.pins.find(key);
    if (it == links.pins.end()) return;
    it->second.erase(n.id);
    if (it->second.empty()) links.pins.erase(it);
  });
}

std::vector<int32_t> NodesOnPin(Design& d, int32_t view, int32_t comp, int32_t entry) {
  TraceLinks& links = Links(d);
  std::vector<int32_t> out;
  if (entry != 0) {
    auto it = links.pins.find({view, comp, entry});
    if (it != links.pins.end()) out.assign(it->second.begin(), it->second.end());
    return out;
  }
  // Keys sort by view, component, then entry, so a component's pins are neighbours: the scan
  // starts at its lowest possible entry and stops at the first key of another component or view.
  for (auto it = links.pins.lower_bound({view, comp, INT32_MIN});
       it != links.pins.end() && std::get<0>(it->first) == view && std::get<1>(it->first) == comp; ++it)
    out.insert(out.end(), it->second.begin(), it->second.end());
  return out;
}

// Live objects win over stored coordinates, so moving a via or bend point moves its records
// without touching them. The stored x and y serve when the object is gone or the record has no
// kind.
Point2 RecordPosition(const Design& d, const Trace& t, size_t index) {
  const TraceVertexRecord& r = t.records[index];
  if (r.IsArc()) {
    // An arc reports the nearest earlier vertex, skipping other arcs. The recursion goes one level
    // deep, since record j is not an arc.
    for (size_t j = index; j-- > 0;)
      if (!t.records[j].IsArc()) return RecordPosition(d, t, j);
    return {r.x, r.y};
  }
  switch (VertexKind(r)) {
    case KRN_REC_NODE: {
      auto it = d.nodesById.find(r.ref);
      if (it == d.nodesById.end()) break;
      Point2 at;
      NodePosition(d, *it->second, KRN_VIEW_LAYOUT, at);
      return at;
    }
    case KRN_REC_BEND:
      if (const auto* b = As<BendPoint>(d.bendPoints.Find(r.ref))) return {b->x, b->y};
      break;
    case KRN_REC_VIA:
      if (const auto* v = As<Via>(d.vias.Find(r.ref))) return {v->x, v->y};
      break;
    default: break;
  }
  return {r.x, r.y};
}

void FreezePosition(const Design& d, Trace& t, size_t index) {
  const Point2 at = RecordPosition(d, t, index);
  t.records[index].x = at.x;
  t.records[index].y = at.y;
}

// Must run while the object is still in the design, because freezing reads its live position.
// Records naming a deleted object are neither removed nor unlinked; they go on reporting the
// frozen position.
void BeforeDeleteMember(Design& d, Object& o) {
  switch (o.GetKind()) {
    case Kind::Trace: {
      auto& t = static_cast<Trace&>(o);
      // If the index does not exist yet, the first unlink builds it with this trace still counted,
      // so the subtractions come out even.
      for (const TraceVertexRecord& r : t.records) UnlinkRecord(d, t, r);
      break;
    }
    case Kind::BendPoint: FreezeReferences(d, KRN_REC_BEND, o.id); break;
    case Kind::Via: FreezeReferences(d, KRN_REC_VIA, o.id); break;
    case Kind::Node:
      FreezeReferences(d, KRN_REC_NODE, o.id);
      UnindexNodePins(d, static_cast<Node&>(o));
      break;
    case Kind::Net:
      // A net takes its nodes with it, so each node gets the same treatment as if it were deleted
      // by itself.
      static_cast<Net&>(o).nodes.ForEach([&](Object& node) {
        FreezeReferences(d, KRN_REC_NODE, node.id);
        UnindexNodePins(d, static_cast<Node&>(node));
      });
      break;
    default: break;
  }
}

}  // namespace krn
