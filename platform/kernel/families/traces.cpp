// T_ traces and their records: creation, nets, insertion and deletion of
// vertex and arc records, record changes, marks and record searches.
#include "platform/kernel.h"
#include "platform/kernel/families/trace_links.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel/store/kernel_state.h"
#include "platform/kernel/store/lookup.h"

using namespace krn;

namespace {

constexpr int32_t kVertexKeep =
    KRN_REC_KIND_MASK | KRN_REC_CLOCKWISE;  // bulk marks never touch these on vertices

// Returns nullptr for an unknown id; the T_ functions rely on a non-null result to use Open()
// without testing it again.
Trace* TraceOf(int32_t id) { return Member<Trace>(&Design::traces, id); }

// The record at a 1-based index, nullptr out of range.
TraceVertexRecord* RecordOf(Trace* t, int32_t index) {
  if (t == nullptr || index < 1 || index > static_cast<int32_t>(t->records.size())) return nullptr;
  return &t->records[static_cast<size_t>(index - 1)];
}

// The 0-based slot of an insertion at position, or -1 when position is out of range.
int64_t InsertionSlot(const Trace& t, int32_t position) {
  // With three records, positions 0, -1 and 4 all append at slot 3, positions 1 to 3 insert before
  // that record at slots 0 to 2, and 5 gives -1. Callers return slot + 1, the new record's number.
  const auto count = static_cast<int64_t>(t.records.size());
  if (position == 0 || position == -1 || position == count + 1) return count;
  if (position >= 1 && position <= count) return position - 1;
  return -1;
}

// Exactly one kind bit must be set: 2 passes, while 0 and 6 (2 and 4 together) fail. Bits outside
// the vertex kinds are not looked at here.
bool OneVertexKind(int32_t flags) {
  const int32_t k = flags & KRN_REC_VERTEX_KINDS;
  return k == KRN_REC_NODE || k == KRN_REC_BEND || k == KRN_REC_VIA;
}

bool RefExists(const Design& d, const Trace& t, int32_t kind, int32_t ref) {
  if (ref == 0) return false;
  switch (kind) {
    case KRN_REC_NODE: {
      // A node is looked up in the trace's own net, so a trace cannot be given a node of another
      // net. Bend points and vias are looked up in the whole design.
      const auto* net = As<Net>(d.nets.Find(t.net));
      return net != nullptr && net->nodes.Find(ref) != nullptr;
    }
    case KRN_REC_BEND: return d.bendPoints.Find(ref) != nullptr;
    case KRN_REC_VIA: return d.vias.Find(ref) != nullptr;
    default: return false;
  }
}

// The status rule on a record's marks: kind bits never change, and the
// clockwise bit only on arc records.
void MaskMarks(TraceVertexRecord& r, int32_t value, int32_t mask) {
  // Since the kind bits are taken out of the mask, marking can never move a record to another
  // index key, and the bulk functions need no Relink.
  const int32_t keep = r.IsArc() ? KRN_REC_KIND_MASK : kVertexKeep;
  r.flags = ApplyMask(r.flags, value, mask & ~keep);
}

// A word of a vertex record (arc records hold their centre and radius there).
int32_t SetVertexWord(int32_t trace, int32_t index, int32_t TraceVertexRecord::*word, int32_t value) {
  TraceVertexRecord* r = RecordOf(TraceOf(trace), index);
  if (r == nullptr || r->IsArc()) return 0;
  r->*word = value;
  return 1;
}

// Changes the kind or ref of record index: it keeps its position so far as
// the last known one and moves in the index.
template <class Change>
void Relink(Trace& t, int32_t index, Change&& change) {
  Design& d = *Open();
  TraceVertexRecord& r = t.records[static_cast<size_t>(index - 1)];
  FreezePosition(d, t, static_cast<size_t>(index - 1));
  UnlinkRecord(d, t, r);
  change();
  LinkRecord(d, t, r);
}

// The index is built before a record changes, so that it never counts a change twice.
void Insert(Design& d, Trace& t, int64_t slot, const TraceVertexRecord& r) {
  Links(d);
  t.records.insert(t.records.begin() + slot, r);
  LinkRecord(d, t, r);
  // Gives the record a last known position from the start: a vertex takes its object's, an arc
  // that of the vertex before it. It has to follow the insertion, since the position depends on
  // the records around the slot.
  FreezePosition(d, t, static_cast<size_t>(slot));
}

// Marks the records of a trace that name (kind, ref) and the segments touching them.
void MaskAround(Trace& t, int32_t kind, int32_t ref, int32_t rv, int32_t rm, int32_t v3, int32_t m3) {
  const auto n = static_cast<int64_t>(t.records.size());
  // The v3/m3 marks are collected here and written in a second pass. Written at once, they could
  // be overwritten by the rv/rm marks of a later matching record within the same stretch.
  std::vector<char> touched(static_cast<size_t>(n), 0);
  for (int64_t i = 0; i < n; ++i) {
    TraceVertexRecord& r = t.records[static_cast<size_t>(i)];
    if (VertexKind(r) != kind || r.ref != ref) continue;
    MaskMarks(r, rv, rm);
    int64_t first = i, last = i;
    // Walks outwards over arcs up to and including the next vertex on either side. For vertex,
    // arc, match, vertex, a match at i = 2 gives first = 0 and last = 3, so all four records are
    // touched, the match among them.
    for (int64_t j = i - 1; j >= 0; --j) {
      first = j;
      if (!t.records[static_cast<size_t>(j)].IsArc()) break;
    }
    for (int64_t j = i + 1; j < n; ++j) {
      last = j;
      if (!t.records[static_cast<size_t>(j)].IsArc()) break;
    }
    for (int64_t j = first; j <= last; ++j) touched[static_cast<size_t>(j)] = 1;
  }
  for (int64_t j = 0; j < n; ++j)
    if (touched[static_cast<size_t>(j)]) MaskMarks(t.records[static_cast<size_t>(j)], v3, m3);
}

void MaskSelected(Design& d, int32_t kind, int32_t ref, int32_t tv, int32_t tm, int32_t rv, int32_t rm,
                  int32_t v3, int32_t m3) {
  const auto* traces = LinkedTraces(d, kind, ref);
  if (traces == nullptr) return;
  // The index may not change while marking: only marks are written.
  for (const auto& [trace, count] : *traces) {
    // The trace's own status takes tv/tm once for this reference, however many of its records name
    // it.
    trace->status = ApplyMask(trace->status, tv, tm);
    MaskAround(*trace, kind, ref, rv, rm, v3, m3);
  }
}

}  // namespace

extern "C" {

int32_t T_Trace(int32_t id) { return HandleOf(TraceOf(id)); }

int32_t T_ReadTrace(int32_t id, TraceRecord& r) {
  const Trace* t = TraceOf(id);
  if (t == nullptr) return 0;
  r.status = t->Reported(t->status);
  r.netId = t->net;
  r.recordCount = static_cast<int32_t>(t->records.size());
  return 1;
}

// Id -1 is accepted for a trace without a net only, and lower ids are refused. The final id comes
// from IdForNew and is returned; 0 means that nothing was created.
int32_t T_CreateTrace(int32_t id, int32_t status, int32_t net) {
  if (CreationRefused()) return 0;
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr || id < -1) return 0;
    if (id == -1 && net != 0) return 0;
    if (net != 0 && d->nets.Find(net) == nullptr) return 0;
    id = d->traces.IdForNew(id);
    if (id == 0) return 0;
    auto t = std::make_unique<Trace>();
    t->id = id;
    t->TakeReported(status);
    t->net = net;
    d->traces.Insert(std::move(t));
    return id;
  });
}

int32_t T_ChangeTraceNet(int32_t trace, int32_t net) {
  Trace* t = TraceOf(trace);
  // Keeps the rule from T_CreateTrace that trace -1 has no net. Net 0 detaches the trace; any
  // other net must exist. Existing records are not checked against the new net.
  if (t == nullptr || (net != 0 && (trace == -1 || Open()->nets.Find(net) == nullptr))) return 0;
  t->net = net;
  return 1;
}

// A resumable search: start with cursor 0 and pass the same variable back to get the next trace of
// the net, until 0 comes back. Net 0 matches nothing and moves the cursor to the end at once.
// Trace -1 is passed over by the test for positive ids.
int32_t T_SearchNet(int32_t& cursor, int32_t net) {
  Design* d = Open();
  if (d == nullptr) return 0;
  if (net == 0) {
    cursor = KRN_END_CURSOR;
    return 0;
  }
  while (Object* o = d->traces.Next(cursor))
    if (o->id > 0 && static_cast<Trace*>(o)->net == net) return o->id;
  return 0;
}

int32_t T_FindNet(int32_t net) {
  int32_t cursor = 0;
  return T_SearchNet(cursor, net);
}

int32_t T_ReadRecord(int32_t trace, int32_t index, TraceVertexRecord& r) {
  Trace* t = TraceOf(trace);
  const TraceVertexRecord* rec = RecordOf(t, index);
  if (rec == nullptr) return 0;
  // The caller gets a copy with the live position filled in; the stored x and y stay the last
  // known ones.
  r = *rec;
  const Point2 at = RecordPosition(*Open(), *t, static_cast<size_t>(index - 1));
  r.x = at.x;
  r.y = at.y;
  return 1;
}

int32_t T_InsertRecord(int32_t trace, int32_t position, int32_t flags, int32_t ref, int32_t layer,
                       int32_t width) {
  if (CreationRefused()) return 0;
  TraceChanged(trace);
  return Guard(0, [&] {
    Trace* t = TraceOf(trace);
    if (t == nullptr || !OneVertexKind(flags) || (flags & KRN_REC_ARC) != 0) return 0;
    const int64_t slot = InsertionSlot(*t, position);
    Design& d = *Open();
    // The existence test uses the kind bits alone, since flags may carry marks besides them.
    if (slot < 0 || !RefExists(d, *t, flags & KRN_REC_VERTEX_KINDS, ref)) return 0;
    TraceVertexRecord r;
    r.flags = flags & ~KRN_REC_CLOCKWISE;
    r.ref = ref;
    // The layer is cut to five bits, the range 0 to 31, so 33 is stored as 1. T_ChangeRecordLayer
    // applies the same limit.
    r.layer = layer & 31;
    r.width = width;
    Insert(d, *t, slot, r);
    return static_cast<int32_t>(slot + 1);
  });
}

// Arcs reuse the vertex words: ref and layer hold the centre offsets and width the radius, which
// must be at least 1.
int32_t T_InsertArcRecord(int32_t trace, int32_t position, int32_t flags, int32_t centreDx, int32_t centreDy,
                          int32_t radius) {
  if (CreationRefused()) return 0;
  TraceChanged(trace);
  return Guard(0, [&] {
    Trace* t = TraceOf(trace);
    if (t == nullptr || radius < 1) return 0;
    const int64_t slot = InsertionSlot(*t, position);
    if (slot < 0) return 0;
    TraceVertexRecord r;
    // Vertex kinds are stripped and the arc bit forced, so the centre offset in ref is never taken
    // for an object's id by the index. The clockwise bit is allowed through, as it has a meaning
    // on arcs.
    r.flags = (flags & ~KRN_REC_VERTEX_KINDS) | KRN_REC_ARC;
    r.ref = centreDx;
    r.layer = centreDy;
    r.width = radius;
    Insert(*Open(), *t, slot, r);
    return static_cast<int32_t>(slot + 1);
  });
}

int32_t T_DeleteRecord(int32_t trace, int32_t index) {
  TraceChanged(trace);
  return Guard(0, [&] {
    Trace* t = TraceOf(trace);
    if (RecordOf(t, index) == nullptr) return 0;
    Design& d = *Open();
    // Built before the erase: if UnlinkRecord built the index afterwards, the scan would miss the
    // erased record and the subtraction would take away the count of another one.
    Links(d);
    // Taken by value because the erase shifts later records into this slot, while UnlinkRecord
    // still needs the old kind and ref.
    const TraceVertexRecord r = t->records[static_cast<size_t>(index - 1)];
    t->records.erase(t->records.begin() + (index - 1));
    UnlinkRecord(d, *t, r);
    return 1;
  });
}

int32_t T_ChangeRecordRef(int32_t trace, int32_t index, int32_t id) {
  TraceChanged(trace);
  return Guard(0, [&] {
    Trace* t = TraceOf(trace);
    TraceVertexRecord* r = RecordOf(t, index);
    // The new id only has to be non-zero; it is not looked up. If no such object exists, the
    // record goes on reporting the position that Relink froze.
    if (r == nullptr || r->IsArc() || id == 0) return 0;
    Relink(*t, index, [&] { r->ref = id; });
    return 1;
  });
}

int32_t T_ChangeRecordLayer(int32_t trace, int32_t index, int32_t value) {
  TraceChanged(trace);
  return SetVertexWord(trace, index, &TraceVertexRecord::layer, value & 31);
}

int32_t T_ChangeRecordWidth(int32_t trace, int32_t index, int32_t value) {
  TraceChanged(trace);
  return SetVertexWord(trace, index, &TraceVertexRecord::width, value);
}

int32_t T_ChangeRecordGap(int32_t trace, int32_t index, int32_t value) {
  TraceChanged(trace);
  return SetVertexWord(trace, index, &TraceVertexRecord::gap, value);
}

int32_t T_MaskRecord(int32_t trace, int32_t index, int32_t value, int32_t mask) {
  TraceChanged(trace);
  return Guard(0, [&] {
    Trace* t = TraceOf(trace);
    TraceVertexRecord* r = RecordOf(t, index);
    if (r == nullptr) return 0;
    int32_t flags = ApplyMask(r->flags, value, mask);
    if (r->IsArc()) {
      // An arc must come out as an arc and nothing else; any other kind bits in the result refuse
      // the whole change, so its centre words cannot be read as a reference.
      if ((flags & KRN_REC_KIND_MASK) != KRN_REC_ARC) return 0;
      r->flags = flags;
      return 1;
    }
    flags &= ~KRN_REC_CLOCKWISE;
    const int32_t kinds = flags & KRN_REC_VERTEX_KINDS;
    // A vertex may change to another vertex kind or lose its kind altogether, but cannot become an
    // arc or carry two kinds. A record left without a kind drops out of the index and keeps its
    // frozen position.
    if ((flags & KRN_REC_ARC) != 0 || (kinds != 0 && !OneVertexKind(flags))) return 0;
    Relink(*t, index, [&] { r->flags = flags; });
    return 1;
  });
}

int32_t T_MaskTraceRecords(int32_t trace, int32_t value, int32_t mask) {
  Trace* t = TraceOf(trace);
  if (t == nullptr) return 0;
  for (TraceVertexRecord& r : t->records) MaskMarks(r, value, mask);
  return 1;
}

int32_t T_MaskAllRecords(int32_t value, int32_t mask) {
  Design* d = Open();
  if (d == nullptr) return 0;
  d->traces.ForEach([&](Object& o) {
    for (TraceVertexRecord& r : static_cast<Trace&>(o).records) MaskMarks(r, value, mask);
  });
  return 1;
}

// Kind 0 stands for node records. The result is 1 even when no trace names the object; 0 means no
// design or an unknown kind.
int32_t T_MaskSelRecords(int32_t kind, int32_t id, int32_t tv, int32_t tm, int32_t rv, int32_t rm, int32_t v3,
                         int32_t m3) {
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr) return 0;
    if (kind == 0) kind = KRN_REC_NODE;
    if (kind != KRN_REC_NODE && kind != KRN_REC_BEND && kind != KRN_REC_VIA) return 0;
    MaskSelected(*d, kind, id, tv, tm, rv, rm, v3, m3);
    return 1;
  });
}

int32_t T_MaskNodeRecords(int32_t comp, int32_t entry, int32_t tv, int32_t tm, int32_t rv, int32_t rm,
                          int32_t v3, int32_t m3) {
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr) return 0;
    // Entry 0 covers all layout pins of the component. A trace that ends on several of these nodes
    // is marked once per node.
    for (int32_t node : NodesOnPin(*d, KRN_VIEW_LAYOUT, comp, entry))
      MaskSelected(*d, KRN_REC_NODE, node, tv, tm, rv, rm, v3, m3);
    return 1;
  });
}

int32_t T_SearchRecordMaskRef(int32_t trace, int32_t start, int32_t mask, int32_t ref, TraceVertexRecord& r) {
  Trace* t = TraceOf(trace);
  if (t == nullptr) return 0;
  // Any start below 1 begins at the first record. The number found is returned, so passing it plus
  // 1 continues the search; 0 means no further match.
  for (int32_t i = std::max(start, 1); i <= static_cast<int32_t>(t->records.size()); ++i) {
    const TraceVertexRecord& rec = t->records[static_cast<size_t>(i - 1)];
    if (!MatchAnyPerGroup(rec.flags, mask, KRN_REC_KIND_MASK)) continue;
    // Arcs are left out when a ref is given, because their ref word is a centre offset that could
    // equal an id by chance. With ref 0 they can match by flags.
    if (ref != 0 && (rec.IsArc() || rec.ref != ref)) continue;
    return T_ReadRecord(trace, i, r) ? i : 0;
  }
  return 0;
}

}  // extern "C"
