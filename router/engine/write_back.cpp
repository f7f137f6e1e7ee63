#include "router/engine/write_back.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_automatic_via.h"
#include "router/engine/engine.h"
#include "router/engine/pad_boxes.h"

namespace lrt {

namespace {

constexpr int32_t kOutlineTrace = -1;
constexpr int32_t kLayerWordBits = 0x60;
constexpr int32_t kRecordNode = KRN_REC_NODE | 1;
constexpr int32_t kRecordBend = KRN_REC_BEND | 1;
constexpr int32_t kRecordVia = KRN_REC_VIA | 1;
constexpr int32_t kNodeConnected = 4;

enum WriteFlag : uint8_t {
  kJunction = 8,
  kJunctionWritten = 0x10,
  kJunctionInserted = 0x20,
};
constexpr uint8_t kWriteFlags = kJunction | kJunctionWritten | kJunctionInserted;

// A kernel trace as read before the write-back changed anything.
struct SavedTrace {
  int32_t id;
  TraceRecord header;
  std::vector<TraceVertexRecord> records;
};

bool ReadSavedTrace(int32_t id, SavedTrace& t) {
  t.id = id;
  if (!T_ReadTrace(id, t.header)) return false;
  t.records.resize(static_cast<std::size_t>(std::max(t.header.recordCount, 0)));
  for (int32_t i = 1; i <= t.header.recordCount; ++i)
    if (!T_ReadRecord(id, i, t.records[i - 1])) return false;
  return true;
}

bool RecreateTrace(const SavedTrace& t) {
  if (T_CreateTrace(t.id, t.header.status, t.header.netId) != t.id) return false;
  for (const TraceVertexRecord& r : t.records) {
    if (r.IsArc()) {
      if (!T_InsertArcRecord(t.id, 0, r.flags, r.CentreDx(), r.CentreDy(), r.Radius())) return false;
      continue;
    }
    const int32_t index = T_InsertRecord(t.id, 0, r.flags, r.ref, r.layer, r.width);
    if (!index || !T_ChangeRecordGap(t.id, index, r.gap)) return false;
  }
  return true;
}

constexpr int32_t kAnyLayer = 32;  // where a via is kept: it joins every layer

// A trace record's kind and what it names.
struct Record {
  int32_t flags, ref;
};

// The write-back of one save: what it deleted (to restore on failure), what
// it created (to delete on failure), and the id counters.
class WriteBack {
 public:
  explicit WriteBack(Engine& e) : e_(e), vs_(e.vertices) {}

  bool Run() {
    if (!FindKernelNodes()) return false;
    FindPins();
    if (!SaveTakenCopper()) return e_.error.Fail(kLocWriteBack, kReasonReadTrace);
    DeleteTakenCopper();
    // The paths as they stand, before any is written: a vertex a refused
    // trial left marked deleted in a fanout was written with it, and the
    // routed path running along that fanout was split without it, so the
    // stretch was drawn twice.
    for (int32_t node = 1; node <= e_.nodeCount; ++node)
      if (e_.nodes[node].net) vs_.CommitPinPaths(e_.nodes[node]);
    const bool written =
        RewriteBoardOutline() && SplitFanoutPaths() && WriteFanoutPaths() && WriteRoutedNets();
    RemoveFanoutSplits();
    if (!written) {
      Restore();
      return false;
    }
    // The engine now owns what it wrote: the next save replaces it.
    e_.takenTraces.clear();
    for (int32_t id : newTraces_)
      if (id != kOutlineTrace) e_.takenTraces.push_back(id);
    return true;
  }

 private:
  Vertex& V(int32_t v) { return vs_[v]; }

  bool Fail(uint32_t reason) { return e_.error.Fail(kLocWriteBack, reason); }

  // Every kernel node a pin record will name, found before anything
  // changes: a pin the kernel does not hold fails the save with 408.
  bool FindKernelNodes() {
    N_SetNodeView(KRN_VIEW_LAYOUT);
    for (int32_t net = 1; net <= e_.netMaxId && e_.nets.Has(net); ++net) {
      if (!e_.nets[net].pinCount) continue;
      const int32_t map = N_NodeMap(net);
      int32_t cursor = OM_GetFirst(map);
      for (int32_t id; (id = OM_SearchMask(map, cursor, 0, 0)) != 0;) {
        NodeRecord r;
        if (N_ReadNode(net, id, r) != 1) return Fail(kReasonReadNode);
        kernelNodes_.emplace(std::make_tuple(net, r.layoutComponentId, r.layoutEntry), id);
      }
    }
    for (int32_t node = 1; node <= e_.nodeCount; ++node) {
      const NodeEntry& n = e_.nodes[node];
      if (!n.net || (!n.routedPath && !n.fanoutPath)) continue;
      const bool partnerPin = n.routedPath && e_.nodes.Has(n.partner);
      if ((!Copper(node) && !KernelNode(node)) ||
          (partnerPin && !Copper(n.partner) && !KernelNode(n.partner)))
        return Fail(kReasonReadNode);
    }
    return true;
  }

  bool Copper(int32_t node) const { return (e_.nodes[node].flags & kNodeBoardCopper) != 0; }

  int32_t KernelNode(int32_t node) const {
    const NodeEntry& n = e_.nodes[node];
    const auto it = kernelNodes_.find(std::make_tuple(n.net, n.component, n.pinNumber));
    return it == kernelNodes_.end() ? 0 : it->second;
  }

  bool SaveTakenCopper() {
    std::set<int32_t> taken(e_.takenTraces.begin(), e_.takenTraces.end());
    std::set<int32_t> keptBends, keptVias, usedBends, usedVias;
    const int32_t map = DB_TraceMap();
    int32_t cursor = OM_GetFirst(map);
    for (int32_t id; (id = OM_SearchMask(map, cursor, 0, 0)) != 0;) {
      SavedTrace t;
      if (!ReadSavedTrace(id, t)) return false;
      const bool replaced = id == kOutlineTrace || taken.count(id);
      for (const TraceVertexRecord& r : t.records) {
        if (r.IsArc()) continue;
        if (r.Kind() == KRN_REC_BEND) (replaced ? usedBends : keptBends).insert(r.ref);
        if (r.Kind() == KRN_REC_VIA) (replaced ? usedVias : keptVias).insert(r.ref);
      }
      if (replaced)
        traces_.push_back(std::move(t));
      else if (t.header.netId > 0)
        KeepCopper(t);
    }
    for (int32_t id : usedBends) {
      BendPointRecord b;
      if (!keptBends.count(id) && T_ReadBendPoint(id, b)) bends_.push_back({id, b});
    }
    for (int32_t id : usedVias) {
      ViaRecord v;
      if (!keptVias.count(id) && V_ReadVia(id, v)) vias_.push_back({id, v});
    }
    return true;
  }

  // A trace the engine leaves in place (copper of a net it did not take
  // over) counts as written: a path along it names its records and is not
  // drawn over it again.
  void KeepCopper(const SavedTrace& t) {
    const int32_t net = t.header.netId;
    const TraceVertexRecord* before = nullptr;
    for (const TraceVertexRecord& r : t.records) {
      if (r.IsArc()) {
        before = nullptr;
        continue;
      }
      const Record record{r.Kind() | 1, r.ref};
      const int32_t layer = r.layer & 31;
      for (const int32_t l :
           {layer, before ? before->layer & 31 : -1, r.Kind() == KRN_REC_VIA ? kAnyLayer : -1})
        if (l != -1) {
          writtenAt_.emplace(std::make_tuple(net, r.x, r.y, l), record);
          if (l != kAnyLayer) keptPoints_[net].insert({r.x, r.y, l});
        }
      if (before && (before->x != r.x || before->y != r.y)) {
        std::pair<int32_t, int32_t> p{before->x, before->y}, q{r.x, r.y};
        if (q < p) std::swap(p, q);
        writtenSegments_.insert({net, before->layer & 31, p.first, p.second, q.first, q.second});
        keptSegments_[net].push_back({before->layer & 31, before->width, {before->x, before->y}, {r.x, r.y}});
      }
      before = &r;
    }
  }

  void DeleteTakenCopper() {
    for (const SavedTrace& t : traces_) OM_Delete(DB_TraceMap(), t.id);
    for (const auto& [id, b] : bends_) OM_Delete(DB_BendPointMap(), id);
    for (const auto& [id, v] : vias_) OM_Delete(DB_ViaMap(), id);
  }

  // Deletes what was written and re-creates what was deleted, under the old
  // ids.
  void Restore() {
    for (int32_t id : newTraces_) OM_Delete(DB_TraceMap(), id);
    for (int32_t id : newBends_) OM_Delete(DB_BendPointMap(), id);
    for (int32_t id : newVias_) OM_Delete(DB_ViaMap(), id);
    for (const auto& [id, b] : bends_) T_CreateBendPoint(id, b.status, b.x, b.y);
    for (const auto& [id, v] : vias_) V_CreateVia(id, v.status, v.x, v.y, v.padStack, v.layerMask);
    for (const SavedTrace& t : traces_) RecreateTrace(t);
  }

  int32_t NewBendPoint(int32_t x, int32_t y) {
    while (T_BendPoint(bendId_)) ++bendId_;
    const int32_t id = T_CreateBendPoint(bendId_, 1, x, y);
    if (!id) return Fail(kReasonCreateBendPoint), 0;
    newBends_.push_back(id);
    ++bendId_;
    return id;
  }

  // A via of the net already written at the same place with the same pad
  // stack (fanout paths sharing their via, a path ending on one) serves
  // again: two vias there would be drilled twice into one hole.
  int32_t NewVia(const Vertex& v, int32_t net) {
    const int32_t padStack = e_.viaTypes.Has(v.viaType) ? e_.viaTypes[v.viaType].word[kViaPadStackWord] : 0;
    const auto written = newViaAt_.find({v.x, v.y, padStack});
    if (written != newViaAt_.end() && written->second.second == net) return written->second.first;
    while (V_Via(viaId_)) ++viaId_;
    // Where a taken-over via stood (same place, same pad stack) the user's
    // via is kept in place: the new one keeps its layer mask, so that a
    // blind or buried via stays one, and its automatic setting.
    int32_t mask = -1, status = 1;
    for (const auto& [old, r] : vias_)
      if (r.x == v.x && r.y == v.y && r.padStack == padStack) {
        mask = r.layerMask;
        status = 1 | (r.status & kAutomaticVia);
      }
    const int32_t id = V_CreateVia(viaId_, status, v.x, v.y, padStack, mask);
    if (!id) return Fail(kReasonCreateVia), 0;
    newVias_.push_back(id);
    newViaAt_[{v.x, v.y, padStack}] = {id, net};
    ++viaId_;
    return id;
  }

  int32_t NewTrace(int32_t net) {
    while (T_Trace(traceId_)) ++traceId_;
    const int32_t id = T_CreateTrace(traceId_, 1, net);
    if (!id) return Fail(kReasonCreateTrace), 0;
    newTraces_.push_back(id);
    ++traceId_;
    traceNet_ = net;
    traceLayer_ = -1;
    lastRecord_ = {};
    return id;
  }

  // A record of the trace at the point; what it names is kept for the net
  // on the layers of the segments that meet it (a via on every layer).
  bool Insert(int32_t trace, Point at, int32_t flags, int32_t ref, int32_t layer, int32_t width,
              int32_t gap) {
    // The record the trace holds already (a via and a step of no length
    // after it, both named by the via) would be a piece of no length.
    const std::array<int32_t, 5> record{flags, ref, layer, width, gap};
    if (record == lastRecord_) return true;
    lastRecord_ = record;
    const int32_t index = T_InsertRecord(trace, 0, flags, ref, layer | kLayerWordBits, width);
    if (!index) return Fail(kReasonInsertTraceRecord);
    T_ChangeRecordGap(trace, index, gap);
    for (const int32_t l : {layer, traceLayer_, flags == kRecordVia ? kAnyLayer : -1})
      if (l != -1) writtenAt_.emplace(std::make_tuple(traceNet_, at.x, at.y, l), Record{flags, ref});
    traceLayer_ = layer;
    return true;
  }
  bool Insert(int32_t trace, Record r, Point at, int32_t layer, int32_t width, int32_t gap) {
    return r.ref && Insert(trace, at, r.flags, r.ref, layer, width, gap);
  }

  bool InsertBend(int32_t trace, int32_t x, int32_t y, int32_t layer, int32_t width, int32_t gap) {
    const int32_t id = NewBendPoint(x, y);
    return id && Insert(trace, {x, y}, kRecordBend, id, layer, width, gap);
  }

  bool InsertPin(int32_t trace, int32_t node, int32_t layer, int32_t width, int32_t gap) {
    const NodeEntry& n = e_.nodes[node];
    const int32_t kernelNode = KernelNode(node);
    if (!kernelNode) return Fail(kReasonReadNode);
    if (!Insert(trace, {n.x, n.y}, kRecordNode, kernelNode, layer, width, gap)) return false;
    O_Mask(N_Node(n.net, kernelNode), kNodeConnected, kNodeConnected);
    return true;
  }

  // What an earlier trace of the net wrote at the point on the layer; none
  // when nothing.
  const Record* WrittenAt(int32_t net, Point at, int32_t layer) const {
    for (const int32_t l : {layer, kAnyLayer}) {
      const auto it = writtenAt_.find(std::make_tuple(net, at.x, at.y, l));
      if (it != writtenAt_.end()) return &it->second;
    }
    return nullptr;
  }

  // The pin of the net whose pad lies on the layer at the vertex: a path
  // over it is written through the pin, so that every trace there names it.
  int32_t PinUnder(const Vertex& v, int32_t net) const {
    const auto it = pinsAt_.find({net, v.x, v.y});
    if (it == pinsAt_.end() || IsVia(v, net)) return 0;
    return PadItemsOnLayer(e_.padStacks, e_.nodes[it->second], v.layer) ? it->second : 0;
  }

  // A record for a vertex inside a path: the pin under it, else a new via
  // or bend point.
  bool InsertInner(int32_t trace, const Vertex& v, int32_t net, int32_t gap) {
    if (const int32_t pin = PinUnder(v, net)) return InsertPin(trace, pin, v.layer, WrittenWidth(v), gap);
    const int32_t id = NewObject(v, net);
    return id && Insert(trace, {v.x, v.y}, RecordKind(v, net), id, v.layer, WrittenWidth(v), gap);
  }

  // A new via or bend point at the vertex; its id, 0 on failure.
  int32_t NewObject(const Vertex& v, int32_t net) {
    return IsVia(v, net) ? NewVia(v, net) : NewBendPoint(v.x, v.y);
  }

  // The places of the nets' pins, and of their drilled pins apart: a
  // plated hole joins the layers, so a via mark there is written as a bend
  // point, where a via would be drilled into the pin's hole.
  void FindPins() {
    for (int32_t p = 1; p <= e_.nodeCount; ++p) {
      const NodeEntry& n = e_.nodes[p];
      if (n.net && !Copper(p) && KernelNode(p)) pinsAt_.emplace(std::make_tuple(n.net, n.x, n.y), p);
      if (n.net && !(n.flags & kNodeSmd) && e_.padStacks.Has(n.padStack) &&
          e_.padStacks[n.padStack].word[kPadStackDrillWord] > 0)
        drilledPins_.insert({n.net, n.x, n.y});
    }
  }
  bool IsVia(const Vertex& v, int32_t net) const { return v.viaType && !drilledPins_.count({net, v.x, v.y}); }
  int32_t RecordKind(const Vertex& v, int32_t net) const { return IsVia(v, net) ? kRecordVia : kRecordBend; }

  // The gap of copper laid at the clearance: that clearance, never below
  // the net's own (the routing kept the larger of the two). Copper taken
  // over as drawn keeps the net's own, else the engine's, else the design's
  // default.
  int32_t LaidGap(int32_t net, int32_t laid) const {
    if (laid > 0) return std::max(laid, e_.nets[net].clearance);
    if (e_.nets[net].clearance) return e_.nets[net].clearance;
    if (e_.params.clearance > 0) return e_.params.clearance;
    const auto* table = static_cast<const int32_t*>(E_SysTable(10));
    return table ? table[0] : 0;
  }
  // The gap of a record at vertex v: its segment's, the one leaving v, at
  // the path's end the one reaching it.
  int32_t GapAt(int32_t net, int32_t v) const {
    const Vertex& x = vs_[v];
    return LaidGap(net, x.next || !x.prev ? x.clearance : vs_[x.prev].clearance);
  }
  int32_t GapReaching(int32_t net, int32_t v) const { return LaidGap(net, vs_[vs_[v].prev].clearance); }

  // The point one width before `to` on the axis-parallel segment from `from`.
  static Point WidthBefore(const Vertex& from, const Vertex& to, int32_t width) {
    if (from.x == to.x) return {to.x, to.y + (from.y > to.y ? width : -width)};
    return {to.x + (from.x > to.x ? width : -width), to.y};
  }

  static bool NeedsEndPoint(const Vertex& r, const Vertex& last) {
    const int64_t d = std::llabs(int64_t{r.x} - last.x) + std::llabs(int64_t{r.y} - last.y);
    return (r.x == last.x || r.y == last.y) && r.width < d;
  }

  bool RewriteBoardOutline() {
    bendId_ = 1;
    const SavedTrace* old = nullptr;
    for (const SavedTrace& t : traces_)
      if (t.id == kOutlineTrace) old = &t;
    const int32_t status = old ? old->header.status : 2;
    if (!T_CreateTrace(kOutlineTrace, status, 0)) return Fail(kReasonCreateTrace);
    newTraces_.push_back(kOutlineTrace);
    const int32_t n = e_.outlineCount;
    int32_t first = 0;
    for (int32_t i = 1; i < n; ++i) {
      const TraceVertexRecord& r = e_.outline[i];
      if (r.IsArc()) {
        if (!T_InsertArcRecord(kOutlineTrace, -1, r.flags, r.CentreDx(), r.CentreDy(), r.Radius()))
          return Fail(kReasonInsertTraceRecord);
        continue;
      }
      const int32_t id = NewBendPoint(r.x, r.y);
      if (!id) return false;
      if (!first) first = id;
      const int32_t index = T_InsertRecord(kOutlineTrace, -1, r.flags, id, r.layer, r.width);
      if (!index) return Fail(kReasonInsertTraceRecord);
      T_ChangeRecordGap(kOutlineTrace, index, r.gap);
    }
    if (first) {
      const TraceVertexRecord& r1 = e_.outline[1];
      const int32_t index = T_InsertRecord(kOutlineTrace, -1, r1.flags, first, r1.layer, r1.width);
      if (!index) return Fail(kReasonInsertTraceRecord);
      T_ChangeRecordGap(kOutlineTrace, index, r1.gap);
    }
    traceId_ = 1;
    viaId_ = 1;
    return true;
  }

  // Each fanout path as traces of the runs of its segments that no earlier
  // fanout of the net wrote and no copper of the net left in place holds:
  // fanouts sharing a via, running over a pin of the net and its stub, or
  // along an escape drawn by hand, draw each stretch once.
  bool WriteFanoutPaths() {
    for (int32_t node = 1; node <= e_.nodeCount; ++node) {
      const NodeEntry& n = e_.nodes[node];
      if (!n.net || !n.fanoutPath) continue;
      bool innerVia = false;
      for (int32_t v = n.fanoutPath; V(v).next; v = V(v).next) innerVia = innerVia || V(v).viaType;
      const auto gap = [&](int32_t v) { return innerVia ? GapAt(n.net, v) : 0; };
      const auto held = [&](int32_t from, int32_t to) {
        return to && (V(from).x != V(to).x || V(from).y != V(to).y) &&
               (writtenSegments_.count(KeyOf(n.net, from, to)) != 0 || KeptAlong(n.net, V(from), V(to)));
      };
      int32_t trace = 0;  // the run being written; 0 between runs
      for (int32_t r = V(n.fanoutPath).next; r; r = V(r).next) {
        const int32_t p = V(r).prev;
        if (held(p, r)) {
          trace = 0;
          continue;
        }
        if (!trace) {
          const Vertex& head = V(p);
          trace = NewTrace(n.net);
          if (!trace) return false;
          const bool ok = p != n.fanoutPath ? InsertFanoutJoint(trace, p, n.net, V(head.prev).layer, gap(p))
                          : Copper(node)
                              ? InsertBend(trace, head.x, head.y, head.layer, WrittenWidth(head), gap(p))
                              : InsertPin(trace, node, head.layer, WrittenWidth(head), gap(p));
          if (!ok) return false;
        }
        writtenSegments_.insert(KeyOf(n.net, p, r));
        const Vertex& v = V(r);
        const int32_t next = v.next;
        if (!(held(r, next) ? InsertFanoutJoint(trace, r, n.net, v.layer, gap(r))
                            : InsertInner(trace, v, n.net, gap(r))))
          return false;
        if (!v.viaType && next && !V(next).next && !held(r, next) && NeedsEndPoint(v, V(next))) {
          const Point at = WidthBefore(v, V(next), v.width);
          if (!InsertBend(trace, at.x, at.y, v.layer, WrittenWidth(v), 0)) return false;
        }
      }
    }
    return true;
  }

  // A fanout's run starting or ending at vertex v inside its path, beside a
  // segment an earlier fanout of the net wrote on the layer: it names what
  // that fanout wrote there, else a record of its own.
  bool InsertFanoutJoint(int32_t trace, int32_t v, int32_t net, int32_t layer, int32_t gap) {
    const Vertex& x = V(v);
    if (const Record* r = WrittenAt(net, {x.x, x.y}, layer)) {
      const Record written = *r;
      return Insert(trace, written, {x.x, x.y}, x.layer, WrittenWidth(x), gap);
    }
    return InsertInner(trace, x, net, gap);
  }

  template <class F>
  void ForEachNetNode(int32_t net, F f) {
    for (int32_t pin = e_.nets[net].firstPin; e_.nodes.Has(pin); pin = e_.nodes[pin].nextInNet) f(pin);
  }

  void ClearWriteMarks(int32_t pin) {
    for (int32_t v = e_.nodes[pin].routedPath; v; v = V(v).next) {
      V(v).linkVertex = V(v).linkPiece = 0;
      V(v).flags &= static_cast<uint8_t>(~kWriteFlags);
    }
  }

  bool WriteRoutedNets() {
    for (int32_t net = 1; net <= e_.netMaxId && e_.nets.Has(net); ++net) {
      if (!e_.nets[net].pinCount) continue;
      ForEachNetNode(net, [&](int32_t pin) {
        vs_.CommitPinPaths(e_.nodes[pin]);
        ClearWriteMarks(pin);
      });
      ForEachNetNode(net, [&](int32_t pin) { RemoveSpikes(net, pin); });
      bool ok = true;
      ForEachNetNode(net, [&](int32_t a) {
        for (int32_t v = e_.nodes[a].routedPath; ok && v; v = V(v).next) ok = SplitAtJunctions(net, a, v);
      });
      ForEachNetNode(net, [&](int32_t a) { ok = ok && WriteConnectionPaths(a); });
      // The via marks taken for the save and the vertices inserted for it
      // leave the paths again: the routing goes on with the paths as they
      // were.
      for (auto it = viasMarked_.rbegin(); it != viasMarked_.rend(); ++it) V(it->first).viaType = it->second;
      viasMarked_.clear();
      ForEachNetNode(net, [&](int32_t pin) {
        for (int32_t v = e_.nodes[pin].routedPath; v;) {
          const int32_t next = V(v).next;
          if ((V(v).flags & kJunctionInserted) && V(v).prev) vs_.RemoveVertex(v, e_.nodes[pin]);
          v = next;
        }
        ClearWriteMarks(pin);
      });
      if (!ok) return false;
    }
    return true;
  }

  // A bend point where the path turns straight back on its layer (with
  // steps of no length at the turn, if any): the stretch between the turn
  // and the nearer of its neighbours is drawn twice and its tip is an
  // antenna. The bend goes (the copper left keeps its width) when nothing
  // else of the net (a pin, another path or fanout, copper left in place)
  // meets that stretch beyond the point where the copper goes on.
  void RemoveSpikes(int32_t net, int32_t pin) {
    for (int32_t v = e_.nodes[pin].routedPath; v && V(v).next;) {
      const int32_t w = V(v).next;
      int32_t tip = w;  // the turn's last vertex
      while (V(tip).next && NoStep(V(tip), V(V(tip).next))) tip = V(tip).next;
      const int32_t x = V(tip).next;
      if (!x || !Spike(V(v), V(w), V(x))) {
        v = w;
        continue;
      }
      const bool beyond = Along(V(w), V(x)) > Along(V(w), V(v));  // x lies beyond v
      if (Touched(net, pin, beyond ? V(v) : V(x), V(w))) {
        v = w;
        continue;
      }
      if (beyond)
        V(v).width = V(tip).width, V(v).zeroWidth = V(tip).zeroWidth, V(v).clearance = V(tip).clearance;
      while (V(v).next != x) vs_.RemoveVertex(V(v).next, e_.nodes[pin]);
      if (V(v).prev) v = V(v).prev;
    }
  }

  // A step of no length: the next vertex at the same place on the same
  // layer, neither a via.
  static bool NoStep(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.layer == b.layer && !a.viaType && !b.viaType;
  }

  static bool Spike(const Vertex& a, const Vertex& b, const Vertex& c) {
    const int64_t ux = int64_t{b.x} - a.x, uy = int64_t{b.y} - a.y, vx = int64_t{c.x} - b.x,
                  vy = int64_t{c.y} - b.y;
    return !b.viaType && a.layer == b.layer && ux * vy == uy * vx && ux * vx + uy * vy < 0;
  }

  // Copper of the net other than the pin's own path meets the stretch from
  // a to b on a's layer (a pin there on any layer) other than at a, where
  // the path's copper goes on.
  bool Touched(int32_t net, int32_t pin, const Vertex& a, const Vertex& b) const {
    const auto on = [&](int32_t x, int32_t y) {
      Vertex p{};
      p.x = x, p.y = y;
      return (x == b.x && y == b.y) || Inside(a, b, p);
    };
    for (const auto& [at, node] : pinsAt_)
      if (std::get<0>(at) == net && on(std::get<1>(at), std::get<2>(at))) return true;
    if (const auto kept = keptPoints_.find(net); kept != keptPoints_.end())
      for (const auto& [x, y, layer] : kept->second)
        if (on(x, y)) return true;
    bool touched = false;
    for (int32_t other = e_.nets[net].firstPin; e_.nodes.Has(other); other = e_.nodes[other].nextInNet)
      for (const int32_t head : {other == pin ? 0 : e_.nodes[other].routedPath, e_.nodes[other].fanoutPath})
        for (int32_t t = head; t && !touched; t = vs_[t].next) {
          const int32_t u = vs_[t].next;
          touched =
              on(vs_[t].x, vs_[t].y) || (u && vs_[t].layer == a.layer && MeetsOffStart(a, b, vs_[t], vs_[u]));
        }
    return touched;
  }

  // Two segments share a point (not only lie in line).
  static bool Cross(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    const auto side = [](const Vertex& p, const Vertex& q, const Vertex& r) {
      const int64_t z =
          (int64_t{q.x} - p.x) * (int64_t{r.y} - p.y) - (int64_t{q.y} - p.y) * (int64_t{r.x} - p.x);
      return (z > 0) - (z < 0);
    };
    const int32_t s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
    if (s1 * s2 < 0 && s3 * s4 < 0) return true;
    return (s1 == 0 && Inside(a, b, c)) || (s2 == 0 && Inside(a, b, d)) || (s3 == 0 && Inside(c, d, a)) ||
           (s4 == 0 && Inside(c, d, b));
  }

  // The segment c-d shares a point with the stretch a-b other than a: a
  // path of the net running on through a, where the copper goes on anyway,
  // does not meet the stretch.
  static bool MeetsOffStart(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    if (!Cross(a, b, c, d)) return false;
    const int64_t ux = int64_t{b.x} - a.x, uy = int64_t{b.y} - a.y, vx = int64_t{d.x} - c.x,
                  vy = int64_t{d.y} - c.y;
    const int64_t cx = int64_t{c.x} - a.x, cy = int64_t{c.y} - a.y, dx = int64_t{d.x} - a.x,
                  dy = int64_t{d.y} - a.y;
    // In line: more than a is shared when c-d reaches beyond a towards b.
    if (ux * vy == uy * vx) return ux * cx + uy * cy > 0 || ux * dx + uy * dy > 0;
    // Across: the one shared point is a when a lies on c-d.
    const bool aOnCd = cx * dy == cy * dx && cx * dx + cy * dy <= 0;
    return !aOnCd;
  }

  void SetJunctionPartners(int32_t a, int32_t b, int32_t t, int32_t v) {
    const NodeEntry &na = e_.nodes[a], &nb = e_.nodes[b];
    if (nb.partner == a || na.partner == b || (na.partner && na.partner == nb.partner)) {
      V(t).linkPiece = a;
      V(v).linkPiece = b;
    }
  }

  // How far the point lies from the segment's start, measured so that it
  // grows along any straight segment.
  template <class P>
  static int64_t Along(const Vertex& start, const P& p) {
    return std::llabs(int64_t{p.x} - start.x) + std::llabs(int64_t{p.y} - start.y);
  }

  // The point lies on the segment a-b at any angle, short of both ends.
  static bool Inside(const Vertex& a, const Vertex& b, const Vertex& p) {
    const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y, px = int64_t{p.x} - a.x,
                  py = int64_t{p.y} - a.y;
    if (dx * py - dy * px != 0) return false;
    const int64_t along = dx * px + dy * py;
    return along > 0 && along < dx * dx + dy * dy;
  }

  bool SplitAtJunctions(int32_t net, int32_t a, int32_t v) {
    const int32_t w = vs_.NextLiveVertex(v);
    if (!w) return true;
    const Vertex s0 = V(v), s1 = V(w);
    bool ok = true;
    ForEachNetNode(net, [&](int32_t b) {
      if (!ok || b == a) return;
      for (int32_t t = e_.nodes[b].routedPath; t; t = vs_.NextLiveVertex(t)) {
        Vertex& tv = V(t);
        if (tv.layer != s0.layer && !tv.viaType) continue;
        if (tv.x == s0.x && tv.y == s0.y) {
          tv.flags |= kJunction;
          V(v).flags |= kJunction;
          if (tv.viaType && V(v).viaType != tv.viaType) {
            viasMarked_.emplace_back(v, V(v).viaType);
            V(v).viaType = tv.viaType;
          }
          SetJunctionPartners(a, b, t, v);
          continue;
        }
        if (!Inside(s0, s1, tv)) continue;
        tv.flags |= kJunction;
        const int32_t n = InsertAlong(v, w, tv);
        if (!n) {
          ok = false;
          return;
        }
        V(n).flags |= kJunction;
        if (V(t).viaType) V(n).viaType = V(t).viaType;
        SetJunctionPartners(a, b, t, n);
      }
    });
    // A fanout's vertex, or a record of a trace left in place, inside the
    // segment: the path meets their segments end to end where it runs along
    // them.
    ForEachNetNode(net, [&](int32_t b) {
      for (int32_t t = e_.nodes[b].fanoutPath; ok && t; t = V(t).next)
        if ((V(t).layer == s0.layer || V(t).viaType) && Inside(s0, s1, V(t)))
          ok = InsertAlong(v, w, V(t)) != 0;
    });
    // A vertex of the path itself inside the segment: the path comes back
    // along itself there. Not one just inserted into this segment: a second
    // vertex at its place left a trace of no length on the copper there.
    std::vector<Vertex> own;
    for (int32_t t = e_.nodes[a].routedPath; t; t = vs_.NextLiveVertex(t))
      if (t != v && t != w && !(V(t).flags & kJunctionInserted) && V(t).layer == s0.layer &&
          Inside(s0, s1, V(t)))
        own.push_back(V(t));
    for (const Vertex& p : own)
      if (ok) ok = InsertAlong(v, w, p) != 0;
    const auto kept = keptPoints_.find(net);
    if (kept == keptPoints_.end()) return ok;
    for (const auto& [x, y, layer] : kept->second) {
      Vertex p{};
      p.x = x, p.y = y;
      if (ok && layer == s0.layer && Inside(s0, s1, p)) ok = InsertAlong(v, w, p) != 0;
    }
    return ok;
  }

  // A vertex at p's place inserted into the segment v-w, after those
  // inserted before it nearer v, so that the path keeps running one way;
  // marked to leave the path after the save. One inserted there already
  // (two paths of the net meeting the segment at one point) serves again:
  // a second one left a trace of no length. 0 on failure.
  int32_t InsertAlong(int32_t v, int32_t w, const Vertex& p) {
    const Vertex s0 = V(v);
    int32_t after = v;
    for (int32_t u = V(v).next; u && u != w && Along(s0, V(u)) <= Along(s0, p); u = V(u).next) {
      if (V(u).x == p.x && V(u).y == p.y) return u;
      after = u;
    }
    const int32_t n = vs_.InsertVertexAfter(after, p.x, p.y, 0, s0.width, s0.layer);
    if (n) {
      V(n).flags |= kJunctionInserted;
      V(n).clearance = s0.clearance;  // one segment still
    }
    return n;
  }

  // Each fanout path split where a vertex of a routed path of its net lies
  // inside one of its segments: a routed path running along part of the
  // fanout then meets its segments end to end, and each stretch is written
  // once.
  bool SplitFanoutPaths() {
    for (int32_t node = 1; node <= e_.nodeCount; ++node) {
      const NodeEntry& n = e_.nodes[node];
      if (!n.net || !n.fanoutPath) continue;
      for (int32_t v = n.fanoutPath, w; v && (w = V(v).next) != 0; v = w) {
        bool ok = true;
        ForEachNetNode(n.net, [&](int32_t b) {
          for (int32_t t = e_.nodes[b].routedPath; ok && t; t = vs_.NextLiveVertex(t)) {
            const Vertex& tv = V(t);
            if ((tv.layer == V(v).layer || tv.viaType) && Inside(V(v), V(w), tv))
              ok = InsertAlong(v, w, tv) != 0;
          }
        });
        if (!ok) return false;
      }
    }
    return true;
  }

  void RemoveFanoutSplits() {
    for (int32_t node = 1; node <= e_.nodeCount; ++node) {
      NodeEntry& n = e_.nodes[node];
      if (!n.net) continue;
      for (int32_t v = n.fanoutPath; v;) {
        const int32_t next = V(v).next;
        if ((V(v).flags & kJunctionInserted) && V(v).prev) vs_.RemoveVertex(v, n);
        v = next;
      }
    }
  }

  // The junction vertices of the net at t's place take the object written
  // for t where their records name an object of its kind: a bend point there
  // where t is a via (a path back over its own via) is marked a via for the
  // save; a via there where t is a bend point writes its own. The id under
  // the other kind names another object, elsewhere on the board.
  void ShareJunctionId(int32_t net, int32_t t) {
    const Vertex tv = V(t);
    const bool via = IsVia(tv, net);
    ForEachNetNode(net, [&](int32_t pin) {
      for (int32_t d = e_.nodes[pin].routedPath; d; d = V(d).next) {
        Vertex& dv = V(d);
        if (!(dv.flags & kJunction) || dv.x != tv.x || dv.y != tv.y || (dv.layer != tv.layer && !dv.viaType))
          continue;
        if (IsVia(dv, net) != via) {
          if (!via) continue;
          viasMarked_.emplace_back(d, dv.viaType);
          dv.viaType = tv.viaType;
        }
        dv.linkVertex = tv.linkVertex;
        dv.flags |= kJunctionWritten;
      }
    });
  }

  // A segment of the net between two vertices, either way round.
  using SegmentKey = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>;
  SegmentKey KeyOf(int32_t net, int32_t from, int32_t to) const {
    const Vertex &a = vs_[from], &b = vs_[to];
    std::pair<int32_t, int32_t> p{a.x, a.y}, q{b.x, b.y};
    if (q < p) std::swap(p, q);
    return {net, a.layer, p.first, p.second, q.first, q.second};
  }
  bool Written(int32_t net, int32_t from, int32_t to) const {
    const Vertex &a = vs_[from], &b = vs_[to];
    return (a.x == b.x && a.y == b.y) || writtenSegments_.count(KeyOf(net, from, to)) != 0;
  }

  // The stretch of a's path it writes itself: ends shared with the partner's
  // path or with a path ending at a are left out, but only where another
  // trace of the net already holds them, so that no stretch goes unwritten
  // when a third path made the junction first.
  bool FindOwnStretch(int32_t a, int32_t& first, int32_t& last) {
    const NodeEntry& n = e_.nodes[a];
    first = n.routedPath;
    for (int32_t next = V(first).next;
         next && (V(next).flags & kJunctionWritten) && e_.nodes.Has(V(next).linkPiece) &&
         e_.nodes[V(next).linkPiece].partner == a && Written(n.net, first, next);
         next = V(next).next)
      first = next;
    last = n.routedPath;
    while (V(last).next) last = V(last).next;
    for (int32_t prev = V(last).prev;
         prev && (V(prev).flags & kJunctionWritten) && V(prev).linkPiece &&
         (V(prev).linkPiece == n.partner || e_.nodes[V(prev).linkPiece].partner == n.partner) &&
         Written(n.net, prev, last);
         prev = V(prev).prev)
      last = prev;
    return first && last && first != last;
  }

  // A vertex inside the stretch where an earlier trace of the net already
  // has its bend point or via: a trace may end or start there.
  bool WrittenJoint(int32_t v) const { return (vs_[v].flags & kJunctionWritten) && vs_[v].linkVertex; }

  // True when an earlier trace of the net already wrote what a's trace would
  // write at the end of its stretch, reached on the layer: a junction, the
  // pin itself (so that no pin loses its record), or any record at copper.
  bool EndWritten(int32_t a, int32_t end, int32_t layer, bool head) const {
    const NodeEntry& n = e_.nodes[a];
    const Vertex& v = vs_[end];
    if (head ? v.prev : v.next) return true;
    const int32_t node = head ? a : n.partner;
    const Record* r = WrittenAt(n.net, {v.x, v.y}, layer);
    if (!r || !e_.nodes.Has(node)) return false;
    return Copper(node) || (r->flags == kRecordNode && r->ref == KernelNode(node));
  }

  // The runs of the stretch first..last that no earlier trace of the net
  // holds: a segment another path of the net (or a fanout) already wrote is
  // written once, the stretch's ends included where their pin or junction
  // is written there too.
  std::vector<std::pair<int32_t, int32_t>> OwnRuns(int32_t a, int32_t first, int32_t last) const {
    const int32_t net = e_.nodes[a].net;
    std::vector<std::pair<int32_t, int32_t>> runs;
    int32_t start = first;
    std::set<SegmentKey> earlier;  // of this stretch: a path coming back along itself
    for (int32_t v = first; v != last && vs_[v].next; v = vs_[v].next) {
      const int32_t w = vs_[v].next;
      const Vertex &p = vs_[v], &q = vs_[w];
      const SegmentKey key = KeyOf(net, v, w);
      const bool again = !earlier.insert(key).second;
      const bool held =
          (p.x != q.x || p.y != q.y) &&
          ((again && v != first && w != last) || ((writtenSegments_.count(key) || KeptAlong(net, p, q)) &&
                                                  (v != first || EndWritten(a, first, p.layer, true)) &&
                                                  (w != last || EndWritten(a, last, p.layer, false))));
      if (!held) continue;
      if (start != v) runs.emplace_back(start, v);
      start = w;
    }
    if (start != last) runs.emplace_back(start, last);
    return runs;
  }

  // The segment lies along a segment of the net's copper left in place, on
  // its layer and no narrower: that copper holds it already, and drawing it
  // again would put it twice on the film.
  bool KeptAlong(int32_t net, const Vertex& p, const Vertex& q) const {
    const auto kept = keptSegments_.find(net);
    if (kept == keptSegments_.end()) return false;
    const auto on = [](const KeptSegment& k, const Vertex& v) {
      const int64_t cross = (int64_t{k.b.x} - k.a.x) * (int64_t{v.y} - k.a.y) -
                            (int64_t{k.b.y} - k.a.y) * (int64_t{v.x} - k.a.x);
      return cross == 0 && std::min(k.a.x, k.b.x) <= v.x && v.x <= std::max(k.a.x, k.b.x) &&
             std::min(k.a.y, k.b.y) <= v.y && v.y <= std::max(k.a.y, k.b.y);
    };
    return std::any_of(kept->second.begin(), kept->second.end(), [&](const KeptSegment& k) {
      return k.layer == p.layer && k.width >= WrittenWidth(p) && on(k, p) && on(k, q);
    });
  }

  bool WriteConnectionPaths(int32_t a) {
    const NodeEntry& n = e_.nodes[a];
    int32_t f = 0, lastOfStretch = 0;
    if (!n.routedPath || !FindOwnStretch(a, f, lastOfStretch)) return true;
    const auto runs = OwnRuns(a, f, lastOfStretch);
    for (int32_t v = f; v != lastOfStretch && V(v).next; v = V(v).next)
      writtenSegments_.insert(KeyOf(n.net, v, V(v).next));
    for (const auto& [from, to] : runs)
      if (!WriteRun(a, from, to, from == f, to == lastOfStretch)) return false;
    return true;
  }

  // The record a run starts or ends with at a vertex inside the path, beside
  // a segment an earlier trace wrote on the layer: the junction's object, a
  // via where the path changes layer, else what that trace wrote there.
  Record Joint(int32_t v, int32_t net, int32_t layer) {
    const Vertex& x = V(v);
    if (WrittenJoint(v)) return {RecordKind(x, net), x.linkVertex};
    if (IsVia(x, net)) return {kRecordVia, NewVia(x, net)};
    if (const Record* r = WrittenAt(net, {x.x, x.y}, layer)) return *r;
    return {kRecordBend, NewBendPoint(x.x, x.y)};
  }

  // One trace of a's path from vertex f to vertex last: the path's own ends
  // (head, tail) as pins, copper or junctions, a run's other ends at the
  // bend point or via an earlier trace wrote there.
  bool WriteRun(int32_t a, int32_t f, int32_t last, bool head, bool tail) {
    const NodeEntry& n = e_.nodes[a];
    const int32_t gap = GapAt(n.net, f);
    const int32_t trace = NewTrace(n.net);
    if (!trace) return false;
    const bool partnerCopper = e_.nodes.Has(n.partner) && Copper(n.partner);
    // First record.
    {
      const Vertex& fv = V(f);
      if (!head) {
        if (!Insert(trace, Joint(f, n.net, V(fv.prev).layer), {fv.x, fv.y}, fv.layer, WrittenWidth(fv), gap))
          return false;
      } else if (Copper(a)) {
        if (!InsertBend(trace, fv.x, fv.y, fv.layer, WrittenWidth(fv), 0)) return false;
        const int32_t u = vs_.NextLiveVertex(f);
        if (u && NeedsEndPoint(fv, V(u))) {
          const Point p = WidthBefore(V(u), fv, fv.width);
          if (!InsertBend(trace, p.x, p.y, fv.layer, WrittenWidth(fv), gap)) return false;
        }
      } else if (fv.prev) {
        if (!Insert(trace, {fv.x, fv.y}, RecordKind(fv, n.net), fv.linkVertex, fv.layer, WrittenWidth(fv),
                    gap))
          return false;
      } else if (!InsertPin(trace, a, fv.layer, WrittenWidth(fv), gap)) {
        return false;
      }
    }
    int32_t t = V(f).next;
    for (; t && t != last && V(t).next; t = V(t).next) {
      Vertex& tv = V(t);
      const int32_t tGap = GapAt(n.net, t);
      if ((tv.flags & kJunction) && (tv.flags & kJunctionWritten)) {
        if (!Insert(trace, {tv.x, tv.y}, RecordKind(tv, n.net), tv.linkVertex, tv.layer, WrittenWidth(tv),
                    tGap))
          return false;
      } else if (const int32_t pin = PinUnder(tv, n.net)) {
        if (!InsertPin(trace, pin, tv.layer, WrittenWidth(tv), tGap)) return false;
      } else {
        const int32_t id = NewObject(tv, n.net);
        if (!id) return false;
        if (tv.flags & kJunction) {
          tv.linkVertex = id;
          ShareJunctionId(n.net, t);
        }
        if (!Insert(trace, {tv.x, tv.y}, RecordKind(tv, n.net), id, tv.layer, WrittenWidth(tv), tGap))
          return false;
      }
      const int32_t next = tv.next;
      if (next && !V(next).next && partnerCopper && NeedsEndPoint(tv, V(next))) {
        const Point p = WidthBefore(tv, V(next), tv.width);
        if (!InsertBend(trace, p.x, p.y, tv.layer, WrittenWidth(tv), 0)) return false;
      }
    }
    if (!t) return true;
    const Vertex& tv = V(t);
    const int32_t endGap = GapReaching(n.net, t);
    if (tail && partnerCopper) {
      const bool areaPoint = (e_.nodes[n.partner].flags & kNodeAreaOutlinePoint) != 0;
      return InsertBend(trace, tv.x, tv.y, tv.layer, WrittenWidth(tv), areaPoint ? 0 : endGap);
    }
    if (tv.next)
      return Insert(trace, Joint(t, n.net, tv.layer), {tv.x, tv.y}, tv.layer, WrittenWidth(tv), endGap);
    return InsertPin(trace, n.partner, tv.layer, WrittenWidth(tv), endGap);
  }

  Engine& e_;
  VertexStore& vs_;
  std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> kernelNodes_;
  std::vector<SavedTrace> traces_;
  std::vector<std::pair<int32_t, BendPointRecord>> bends_;
  std::vector<std::pair<int32_t, ViaRecord>> vias_;
  std::vector<int32_t> newTraces_, newBends_, newVias_;
  std::map<std::tuple<int32_t, int32_t, int32_t>, std::pair<int32_t, int32_t>>
      newViaAt_;                                                 // place -> via, net
  std::set<std::tuple<int32_t, int32_t, int32_t>> drilledPins_;  // net, x, y
  std::vector<std::pair<int32_t, uint8_t>> viasMarked_;          // vertex, its own via type
  std::set<SegmentKey> writtenSegments_;
  std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, Record> writtenAt_;     // net, x, y, layer
  std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> pinsAt_;                // net, x, y -> pin node
  std::map<int32_t, std::set<std::tuple<int32_t, int32_t, int32_t>>> keptPoints_;  // net -> x, y, layer
  struct KeptSegment {
    int32_t layer, width;
    Point a, b;
  };
  std::map<int32_t, std::vector<KeptSegment>> keptSegments_;  // by net
  int32_t traceNet_ = 0, traceLayer_ = -1;                    // of the trace being written
  std::array<int32_t, 5> lastRecord_{};                       // its last record: kind, ref, layer, width, gap
  int32_t bendId_ = 1, traceId_ = 1, viaId_ = 1;
};

}  // namespace

bool ToQarto(Engine& e) {
  const LayingNoCopper splitting(e.vertices);
  return WriteBack(e).Run();
}

}  // namespace lrt
