#include "router/engine/preload.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/kernel.h"
#include "router/engine/connection_tree.h"
#include "router/engine/copper_layers.h"
#include "router/engine/engine.h"
#include "router/engine/outline_path.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/preload_tables.h"

namespace lrt {

namespace {

Point At(const Vertex& v) { return {v.x, v.y}; }

// Two vertices joined electrically at one point: on one layer, or a via.
bool Connects(const Vertex& a, const Vertex& b) { return a.layer == b.layer || a.viaType || b.viaType; }

// The first copper layer with a pad item, on the other side for a mirrored
// component; 0 when none.
int32_t PadLayer(const Engine& e, const NodeEntry& n) {
  if (!e.padStacks.Has(n.padStack)) return 0;
  for (int32_t layer = kFirstCopperLayer; layer <= kLastCopperLayer; ++layer)
    if (e.padStacks[n.padStack].word[layer]) return (n.flags & kNodeMirrored) ? 31 - layer : layer;
  return 0;
}

bool StrictlyBetween(int32_t v, int32_t a, int32_t b) { return std::min(a, b) < v && v < std::max(a, b); }

// Reads one net's traces into pieces.
class NetReader {
 public:
  NetReader(Engine& e, PreloadNet& t, const std::vector<int32_t>& traceNet)
      : e_(e), t_(t), traceNet_(traceNet) {}

  bool ReadTraces() {
    for (int32_t id = 1; id < static_cast<int32_t>(traceNet_.size()); ++id) {
      if (traceNet_[id] != t_.net) continue;
      const std::size_t before = t_.pieces.size();
      if (!ReadTrace(id)) return false;
      if (t_.pieces.size() > before) e_.takenTraces.push_back(id);
    }
    return true;
  }

 private:
  PreloadPiece& Piece() { return t_.pieces[cur_]; }
  Vertex& V(int32_t v) { return e_.vertices[v]; }

  bool OpenPiece() {
    if (static_cast<int32_t>(t_.pieces.size()) >= kPieceCapacity)
      return e_.error.Fail(kLocPreloadingTraces, kReasonPreloadTraces);
    t_.pieces.push_back({});
    cur_ = static_cast<int32_t>(t_.pieces.size()) - 1;
    return true;
  }

  // A vertex behind the open piece's last one (or its first), listed as an
  // end with the pin.
  bool Append(Point p, int32_t width, int32_t layer, int32_t via, int32_t pin) {
    const int32_t v = e_.vertices.AllocVertex();
    if (!v) return false;
    Vertex& n = V(v);
    n.x = p.x;
    n.y = p.y;
    n.width = width ? width : kZeroWidth;
    n.zeroWidth = width == 0;
    n.layer = static_cast<uint8_t>(layer);
    n.viaType = static_cast<uint8_t>(via);
    if (!Piece().first) {
      Piece().first = v;
    } else {
      n.prev = Piece().last;
      V(Piece().last).next = v;
    }
    Piece().last = v;
    if (static_cast<int32_t>(t_.ends.size()) >= kEndCapacity)
      return e_.error.Fail(kLocPreloadEndPoints, kReasonPreloadEndPoints);
    t_.ends.push_back({v, pin, cur_});
    return true;
  }

  bool JoinPin(int32_t pin, int32_t width, int32_t layer, bool lastRecord) {
    const Point p = NodePoint(e_.nodes[pin]);
    if (Piece().first) {
      if (!Append(p, width, layer, 0, pin)) return false;
      Piece().endEnd = pin;
      if (lastRecord) return true;
      if (!OpenPiece()) return false;
    }
    if (!Append(p, width, layer, 0, pin)) return false;
    Piece().startEnd = pin;
    Piece().endEnd = 0;
    return true;
  }

  // The first pin of the net strictly inside the axis-parallel segment from
  // the open piece's last vertex to p; 0 when none.
  int32_t PinInside(Point p) {
    if (!Piece().last) return 0;
    const Vertex& last = V(Piece().last);
    if (last.x != p.x && last.y != p.y) return 0;
    for (int32_t pin = e_.nets[t_.net].firstPin; e_.nodes.Has(pin); pin = e_.nodes[pin].nextInNet) {
      const NodeEntry& n = e_.nodes[pin];
      if ((n.flags & kNodeSmd) && PadLayer(e_, n) != last.layer) continue;
      const bool inside = last.x == p.x ? (n.x == p.x && StrictlyBetween(n.y, last.y, p.y))
                                        : (n.y == p.y && StrictlyBetween(n.x, last.x, p.x));
      if (inside) return pin;
    }
    return 0;
  }

  int32_t PinAt(Point p, int32_t layer) {
    for (int32_t pin = e_.nets[t_.net].firstPin; e_.nodes.Has(pin); pin = e_.nodes[pin].nextInNet) {
      const NodeEntry& n = e_.nodes[pin];
      if (NodePoint(n) == p && (!(n.flags & kNodeSmd) || PadLayer(e_, n) == layer)) return pin;
    }
    return 0;
  }

  int32_t PinOfRecord(const NodeRecord& r) {
    for (int32_t pin = e_.nets[t_.net].firstPin; e_.nodes.Has(pin); pin = e_.nodes[pin].nextInNet) {
      const NodeEntry& n = e_.nodes[pin];
      if (n.component == r.layoutComponentId && n.pinNumber == r.layoutEntry && n.x == r.x && n.y == r.y)
        return pin;
    }
    return 0;
  }

  // Reaching a pin inside the segment: joined with the last vertex's width
  // and layer; the record is then handled anew.
  bool JoinInside(int32_t pin) {
    const Vertex& last = V(Piece().last);
    return JoinPin(pin, WrittenWidth(last), last.layer, false);
  }

  bool PlainVertex(Point p, int32_t width, int32_t layer, int32_t via) {
    if (Piece().last && At(V(Piece().last)) == p) return true;
    if (!Append(p, width, layer, via, 0)) return false;
    Piece().endEnd = 0;
    return true;
  }

  int32_t ViaTypeOf(int32_t padStack) const {
    for (int32_t t = 1; t < kViaTypeEntries; ++t)
      if (e_.viaTypes.Has(t) && e_.viaTypes[t].word[kViaPadStackWord] == padStack) return t;
    return 0;
  }

  bool ReadTrace(int32_t id) {
    TraceRecord trace;
    if (!T_ReadTrace(id, trace)) return e_.error.Fail(kLocPreloadingTraces, kReasonReadTrace);
    if (trace.recordCount < 2) return true;
    if (!OpenPiece()) return false;
    NetEntry& net = e_.nets[t_.net];
    for (int32_t n = 1; n <= trace.recordCount;) {
      TraceVertexRecord r;
      if (!T_ReadRecord(id, n, r)) return e_.error.Fail(kLocPreloadingTraces, kReasonReadTraceRecord);
      const int32_t width = r.width;  // 0 is held as kZeroWidth
      const int32_t layer = r.layer & 0xFF;
      net.clearance = std::max(net.clearance, r.gap);
      switch (r.flags & KRN_REC_KIND_MASK) {
        case KRN_REC_NODE: {
          NodeRecord nr;
          if (N_ReadNode(t_.net, r.ref, nr) != 1)
            return e_.error.Fail(kLocPreloadingTraces, kReasonReadRecordNode);
          if (const int32_t inside = PinInside({nr.x, nr.y})) {
            if (!JoinInside(inside)) return false;
            continue;
          }
          const int32_t pin = PinOfRecord(nr);
          if (!pin) return e_.error.Fail(kLocPreloadLoadTree, kReasonLoadTree);
          if (!JoinPin(pin, width, layer, n == trace.recordCount)) return false;
          break;
        }
        case KRN_REC_BEND: {
          BendPointRecord b;
          if (!T_ReadBendPoint(r.ref, b)) return e_.error.Fail(kLocPreloadingTraces, kReasonReadBendPoint);
          if (const int32_t pin = PinAt({b.x, b.y}, layer)) {
            if (!JoinPin(pin, width, layer, n == trace.recordCount)) return false;
            break;
          }
          if (const int32_t inside = PinInside({b.x, b.y})) {
            if (!JoinInside(inside)) return false;
            continue;
          }
          if (!PlainVertex({b.x, b.y}, width, layer, 0)) return false;
          break;
        }
        case KRN_REC_VIA: {
          ViaRecord v;
          if (!V_ReadVia(r.ref, v)) return e_.error.Fail(kLocPreloadingTraces, kReasonReadVia);
          if (const int32_t inside = PinInside({v.x, v.y})) {
            if (!JoinInside(inside)) return false;
            continue;
          }
          const int32_t type = ViaTypeOf(v.padStack);
          if (!type) return e_.error.Fail(kLocPreloadViaType, kReasonNotViaPadStack);
          if (Piece().last && At(V(Piece().last)) == Point{v.x, v.y}) {
            V(Piece().last).viaType = static_cast<uint8_t>(type);
            V(Piece().last).layer = static_cast<uint8_t>(layer);
          } else if (!PlainVertex({v.x, v.y}, width, layer, type)) {
            return false;
          }
          break;
        }
        case KRN_REC_ARC: break;
        default: return e_.error.Fail(kLocPreloadingTraces, kReasonUnknownTraceRecord);
      }
      ++n;
    }
    // A last piece without length is dropped.
    PreloadPiece& last = Piece();
    if (!last.first || (At(V(last.first)) == At(V(last.last)) && V(last.first).layer == V(last.last).layer))
      DropLastPiece();
    return true;
  }

  void DropLastPiece() {
    for (int32_t v = Piece().first; v;) {
      const int32_t next = V(v).next;
      e_.vertices.FreeVertex(v);
      v = next;
    }
    std::erase_if(t_.ends, [&](const PieceEnd& end) { return end.piece == cur_ && end.vertex; });
    t_.pieces.pop_back();
    cur_ = static_cast<int32_t>(t_.pieces.size()) - 1;
  }

  Engine& e_;
  PreloadNet& t_;
  const std::vector<int32_t>& traceNet_;
  int32_t cur_ = 0;
};

// Cleaning the pieces and building the junctions.
class PieceCleaner {
 public:
  PieceCleaner(Engine& e, PreloadNet& t) : e_(e), t_(t) {}

  bool Clean() {
    RemoveDuplicates();
    if (!InsertCrossings()) return false;
    if (!CutAtTouchingVertices()) return false;
    RemoveDuplicates();
    RebuildEnds();
    BuildJunctions();
    return true;
  }

 private:
  Vertex& V(int32_t v) { return e_.vertices[v]; }
  int32_t PieceCount() const { return static_cast<int32_t>(t_.pieces.size()) - 1; }

  void RemoveDuplicates() {
    for (int32_t i = 1; i <= PieceCount(); ++i) {
      PreloadPiece& p = t_.pieces[i];
      if (V(p.last).prev) V(p.last).layer = V(V(p.last).prev).layer;
      const Point a = At(V(p.first)), b = At(V(p.last));
      for (int32_t j = i + 1; j <= PieceCount(); ++j) {
        const PreloadPiece& q = t_.pieces[j];
        const Point c = At(V(q.first)), d = At(V(q.last));
        const bool samePins = (p.startEnd == q.startEnd && p.endEnd == q.endEnd) ||
                              (p.startEnd == q.endEnd && p.endEnd == q.startEnd);
        const bool forward = a == c && b == d, backward = a == d && b == c;
        if (!samePins || !(forward || backward)) continue;
        // The later piece keeps the via marks of both.
        if (V(p.first).viaType) V(forward ? q.first : q.last).viaType = V(p.first).viaType;
        if (V(p.last).viaType) V(forward ? q.last : q.first).viaType = V(p.last).viaType;
        e_.vertices.FreeChain(p.first);
        std::erase_if(t_.ends, [&](const PieceEnd& end) { return end.vertex && end.piece == i; });
        const int32_t moved = PieceCount();
        for (PieceEnd& end : t_.ends)
          if (end.piece == moved) end.piece = i;
        t_.pieces[i] = t_.pieces[moved];
        t_.pieces.pop_back();
        --i;
        break;
      }
    }
  }

  bool AddEnd(int32_t v, int32_t piece) {
    if (static_cast<int32_t>(t_.ends.size()) >= kEndCapacity)
      return e_.error.Fail(kLocPreloadEndPoints, kReasonPreloadEndPoints);
    t_.ends.push_back({v, 0, piece});
    return true;
  }

  // Where pieces cross or touch: a vertex of one strictly inside an
  // axis-parallel segment of another (on its layer, or a via) gets a vertex
  // of the other there, and each vertex of the piece in hand that meets a
  // vertex of another piece records it (its crossing link). Then the piece's
  // ends that run over another piece from that piece's end are trimmed.
  bool InsertCrossings() {
    for (int32_t i = 1; i <= PieceCount(); ++i) {
      links_.clear();
      for (int32_t s = t_.pieces[i].first; s; s = V(s).next)
        for (int32_t j = 1; j <= PieceCount(); ++j)
          if (j != i && !CrossPiece(i, s, j)) return false;
      Trim(i, true);
      Trim(i, false);
    }
    return true;
  }

  // The vertex s of piece i against every vertex w of piece j.
  bool CrossPiece(int32_t i, int32_t s, int32_t j) {
    for (int32_t w = t_.pieces[j].first; w; w = V(w).next) {
      if (At(V(s)) == At(V(w))) {
        if (Connects(V(s), V(w))) links_[s] = {w, j};
      } else if (OnSegment(w, s)) {
        const int32_t v = SplitSegment(s, w, i);
        if (!v) return false;
        links_[v] = {w, j};
      } else if (OnSegment(s, w)) {
        const int32_t v = SplitSegment(w, s, j);
        if (!v) return false;
        links_[s] = {v, j};
      }
    }
    return true;
  }

  // The vertex x lies strictly inside the axis-parallel segment that begins
  // at y, on its layer or as a via.
  bool OnSegment(int32_t x, int32_t y) {
    const Vertex &a = V(x), &b = V(y);
    return b.next && (a.layer == b.layer || a.viaType) && Inside(At(a), At(b), At(V(b.next)));
  }

  // A vertex at x's point (and via type) inserted into the segment that
  // begins at y, of y's width and layer, and listed as an end of the piece;
  // 0 on failure.
  int32_t SplitSegment(int32_t y, int32_t x, int32_t piece) {
    const Vertex &a = V(x), &b = V(y);
    const int32_t v = e_.vertices.InsertVertexAfter(y, a.x, a.y, a.viaType, b.width, b.layer);
    return v && AddEnd(v, piece) ? v : 0;
  }

  // p strictly inside the horizontal or vertical segment from a to b.
  static bool Inside(Point p, Point a, Point b) {
    if (a.x == b.x) return p.x == a.x && StrictlyBetween(p.y, a.y, b.y);
    return a.y == b.y && p.y == a.y && StrictlyBetween(p.x, a.x, b.x);
  }

  // The pin at the end of piece j whose vertex is w; 0 at an inner vertex.
  int32_t PinAtEnd(int32_t j, int32_t w) const {
    const PreloadPiece& p = t_.pieces[j];
    return w == p.first ? p.startEnd : w == p.last ? p.endEnd : 0;
  }

  bool HasEndAt(int32_t j, Point p) {
    return At(V(t_.pieces[j].first)) == p || At(V(t_.pieces[j].last)) == p;
  }

  // The vertex from which the piece's copper leaves the other pieces it runs
  // over from its end at `from`: walking inward while vertices meet another
  // piece, the last whose piece has an end at that point; 0 when none lies
  // beyond the end itself. The piece keeps at least one segment. The walk
  // follows one piece's copper vertex by vertex: two traces that only meet
  // again further on (a loop) share no copper, and both keep theirs.
  int32_t OverlapEnd(int32_t from, bool forward) {
    const Point end = At(V(from));
    int32_t found = 0;
    std::pair<int32_t, int32_t> before{0, 0};  // the link of the vertex before
    for (int32_t v = from; v && links_.count(v); v = forward ? V(v).next : V(v).prev) {
      if (!(forward ? V(v).next : V(v).prev)) break;
      const auto [w, j] = links_[v];
      if (before.first && (j != before.second || (V(before.first).next != w && V(before.first).prev != w)))
        break;
      before = {w, j};
      if (HasEndAt(j, end)) found = v;
    }
    return found == from ? 0 : found;
  }

  // Gives back the vertices from v (inward to, not including, stop) and
  // their ends; a via mark goes to the vertex of the other piece there.
  void DropOverlap(int32_t v, int32_t stop, bool forward) {
    while (v != stop) {
      const int32_t next = forward ? V(v).next : V(v).prev;
      if (const auto link = links_.find(v); link != links_.end() && !V(link->second.first).viaType)
        V(link->second.first).viaType = V(v).viaType;
      std::erase_if(t_.ends, [&](const PieceEnd& end) { return end.vertex == v; });
      links_.erase(v);
      e_.vertices.FreeVertex(v);
      v = next;
    }
  }

  // Trims the piece's first (or last) end where it runs over another piece.
  void Trim(int32_t i, bool start) {
    PreloadPiece& p = t_.pieces[i];
    int32_t& end = start ? p.first : p.last;
    const int32_t to = OverlapEnd(end, start);
    if (!to) return;
    DropOverlap(end, to, start);
    (start ? V(to).prev : V(to).next) = 0;
    end = to;
    (start ? p.startEnd : p.endEnd) = PinAtEnd(links_[to].second, links_[to].first);
  }

  // Pieces are cut at every inner vertex that a vertex of another piece
  // touches, so that pieces meet only at their ends.
  bool CutAtTouchingVertices() {
    std::vector<int32_t> marked;
    for (std::size_t a = 1; a < t_.ends.size(); ++a)
      for (std::size_t b = a + 1; b < t_.ends.size(); ++b) {
        const PieceEnd &x = t_.ends[a], &y = t_.ends[b];
        if (x.piece == y.piece || !(At(V(x.vertex)) == At(V(y.vertex))) ||
            !Connects(V(x.vertex), V(y.vertex)))
          continue;
        for (int32_t v : {x.vertex, y.vertex})
          if (V(v).next && V(v).prev) marked.push_back(v);
      }
    std::sort(marked.begin(), marked.end());
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    for (int32_t i = 1; i <= PieceCount(); ++i) {
      for (int32_t v = V(t_.pieces[i].last).prev; v && V(v).prev;) {
        const int32_t prev = V(v).prev;
        if (std::binary_search(marked.begin(), marked.end(), v)) {
          if (PieceCount() + 1 >= kPieceCapacity)
            return e_.error.Fail(kLocPreloadingTraces, kReasonPreloadTraces);
          const int32_t copy = e_.vertices.AllocVertex();
          if (!copy) return false;
          const int32_t after = V(v).next;
          V(copy) = V(v);
          V(copy).prev = 0;
          V(copy).next = after;
          V(after).prev = copy;
          V(v).next = 0;
          PreloadPiece& p = t_.pieces[i];
          t_.pieces.push_back({copy, p.last, 0, p.endEnd, 0});
          t_.pieces[i].last = v;
          t_.pieces[i].endEnd = 0;
        }
        v = prev;
      }
    }
    return true;
  }

  static bool EndBefore(const Vertex& a, const Vertex& b) {
    return std::make_tuple(-int64_t{a.x}, -int64_t{a.y}, a.layer, a.viaType) <
           std::make_tuple(-int64_t{b.x}, -int64_t{b.y}, b.layer, b.viaType);
  }

  void RebuildEnds() {
    t_.ends.assign(1, PieceEnd{});
    for (int32_t i = 1; i <= PieceCount(); ++i) {
      const PreloadPiece& p = t_.pieces[i];
      t_.ends.push_back({p.first, p.startEnd, i});
      t_.ends.push_back({p.last, p.endEnd, i});
    }
    std::stable_sort(t_.ends.begin() + 1, t_.ends.end(), [&](const PieceEnd& a, const PieceEnd& b) {
      return EndBefore(V(a.vertex), V(b.vertex));
    });
  }

  void SetPieceEnd(const PieceEnd& end, int32_t junction) {
    PreloadPiece& p = t_.pieces[end.piece];
    if (p.first == end.vertex)
      p.startEnd = junction;
    else
      p.endEnd = junction;
  }

  void BuildJunctions() {
    t_.junctions.assign(1, CopperJunction{});
    int32_t pointStart = 0;  // first end at the current junction's point
    int32_t viaOf = 0;       // the current junction's via
    int32_t layerOf = 0;
    const int32_t count = static_cast<int32_t>(t_.ends.size()) - 1;
    for (int32_t k = 1; k <= count; ++k) {
      const PieceEnd& end = t_.ends[k];
      const Vertex& v = V(end.vertex);
      if (k == 1 || !(At(V(t_.ends[k - 1].vertex)) == At(v))) pointStart = k;
      CopperJunction* cur = t_.junctions.size() > 1 ? &t_.junctions.back() : nullptr;
      const bool samePoint = cur && At(V(t_.ends[cur->firstEnd].vertex)) == At(v);
      if (samePoint && ((v.layer == layerOf && !v.viaType) || viaOf || (end.node && end.node == cur->pin))) {
        ++cur->endCount;
        if (!cur->pin) cur->pin = end.node;
        if (viaOf && !v.viaType) V(end.vertex).viaType = static_cast<uint8_t>(viaOf);
        SetPieceEnd(end, static_cast<int32_t>(t_.junctions.size()) - 1);
        continue;
      }
      if (samePoint && v.viaType && !viaOf) {
        // A via gathers every end at its point into the junction of the first.
        int32_t first = 0;
        for (int32_t j = 1; j < static_cast<int32_t>(t_.junctions.size()); ++j)
          if (t_.junctions[j].firstEnd == pointStart) first = j;
        if (first) {
          t_.junctions.resize(first + 1);
          CopperJunction& g = t_.junctions[first];
          g.endCount = k - pointStart + 1;
          for (int32_t m = pointStart; m <= k; ++m) {
            V(t_.ends[m].vertex).viaType = v.viaType;
            if (!g.pin) g.pin = t_.ends[m].node;
            SetPieceEnd(t_.ends[m], first);
          }
          viaOf = v.viaType;
          continue;
        }
      }
      t_.junctions.push_back({end.node, k, 1, 0});
      viaOf = v.viaType;
      layerOf = v.layer;
      SetPieceEnd(end, static_cast<int32_t>(t_.junctions.size()) - 1);
    }
    for (int32_t k = 1; k <= count; ++k) {
      PieceEnd& end = t_.ends[k];
      const PreloadPiece& p = t_.pieces[end.piece];
      end.node = p.first == end.vertex ? p.endEnd : p.startEnd;
    }
  }

  Engine& e_;
  PreloadNet& t_;
  std::map<int32_t, std::pair<int32_t, int32_t>> links_;  // vertex -> crossing vertex, its piece
};

// Each trace's net; 0 for a trace the preload leaves alone, whose gap its
// net's clearance still takes.
bool FillTraceNetMap(Engine& e, std::vector<int32_t>& traceNet) {
  const int32_t map = DB_TraceMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id; (id = OM_SearchMask(map, cursor, 0, 0)) != 0;) {
    if (id < 0) continue;
    if (id >= kTraceIdLimit) return e.error.Fail(kLocPreloadTraceNet, kReasonTraceId);
    TraceRecord r;
    if (!T_ReadTrace(id, r)) return e.error.Fail(kLocPreloadTraceNet, kReasonReadTrace);
    if (static_cast<int32_t>(traceNet.size()) <= id) traceNet.resize(id + 1);
    const bool kept = std::binary_search(e.keptTraces.begin(), e.keptTraces.end(), id);
    traceNet[id] = kept ? 0 : r.netId;
    if (!kept || r.netId <= 0 || r.netId > e.netMaxId || !e.nets.Has(r.netId)) continue;
    for (int32_t n = 1; n <= r.recordCount; ++n) {
      TraceVertexRecord v;
      if (!T_ReadRecord(id, n, v)) return e.error.Fail(kLocPreloadingTraces, kReasonReadTraceRecord);
      if (!v.IsArc()) e.nets[r.netId].clearance = std::max(e.nets[r.netId].clearance, v.gap);
    }
  }
  return true;
}

}  // namespace

bool PreloadingTraces(Engine& e) {
  const LayingNoCopper drawn(e.vertices);
  e.takenTraces.clear();
  std::vector<int32_t> traceNet(1, 0);
  for (int32_t net = 1; net <= e.netMaxId && e.nets.Has(net); ++net) e.nets[net].clearance = 0;
  if (!FillTraceNetMap(e, traceNet)) return false;
  e.widestNetClearance = 0;
  for (int32_t net = 1; net <= e.netMaxId && e.nets.Has(net); ++net) {
    if (!e.nets[net].pinCount) continue;
    PreloadNet t;
    t.net = net;
    if (!NetReader(e, t, traceNet).ReadTraces()) return false;
    if (t.pieces.size() > 1 && !PieceCleaner(e, t).Clean()) return false;
    if (!BuildConnectionTree(e, t)) return false;
    e.widestNetClearance = std::max(e.widestNetClearance, e.nets[net].clearance);
  }
  if (!BuildOutlinePath(e)) return false;
  if (HasSlantedSegment(e) && !ConvertSlantedSegments(e)) return false;
  // The board's copper is all in place: the probes look at every layer that
  // holds copper of one layer alone, routing layer or not.
  e.params.enabledLayers |= OneLayerCopperLayers(e);
  return true;
}

}  // namespace lrt
