#include "router/algorithms/loop_removal.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "router/algorithms/path_acceptance.h"
#include "router/algorithms/via_checks.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/corner_cleanup.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"
#include "router/engine/path_steps.h"
#include "router/engine/path_tidying.h"

namespace lrt {

namespace {

constexpr int32_t kConnectorLimit = 100;
constexpr int64_t kPerpendicularGap = 254000;
constexpr int32_t kShareReach = 254000;

enum class Rebuilt { kFailed, kSame, kChanged };

bool Fixed(const Engine& e, int32_t pin) { return (e.nodes[pin].flags & kNodeFixed) != 0; }

int32_t ViaPad(const Engine& e, const Vertex& v) {
  return v.viaType && e.viaTypes.Has(v.viaType) ? e.viaTypes[v.viaType].word[kViaDiameterWord] : 0;
}

int32_t FirstLive(const VertexStore& s, int32_t v) {
  while (v && (s[v].flags & kVertexDeleted)) v = s[v].next;
  return v;
}

int32_t LastLive(const VertexStore& s, int32_t v) {
  v = FirstLive(s, v);
  for (int32_t n = v ? s.NextLiveVertex(v) : 0; n; n = s.NextLiveVertex(n)) v = n;
  return v;
}

// An axis-parallel segment of a path, from vertex `from` to its live
// successor `to`.
struct Piece {
  int32_t from = 0, to = 0;
  Point a{}, b{};
  int32_t width = 0, layer = 0;
  bool horizontal = false;  // else vertical

  int32_t Line() const { return horizontal ? a.y : a.x; }
  int32_t Lo() const { return horizontal ? std::min(a.x, b.x) : std::min(a.y, b.y); }
  int32_t Hi() const { return horizontal ? std::max(a.x, b.x) : std::max(a.y, b.y); }
  int32_t Along(Point p) const { return horizontal ? p.x : p.y; }
  int32_t Across(Point p) const { return horizontal ? p.y : p.x; }
  Point OnLine(int32_t along) const { return horizontal ? Point{along, a.y} : Point{a.x, along}; }
  bool Spans(int64_t along) const { return along >= Lo() && along <= Hi(); }
};

// False for the last vertex, a segment of length 0 and a diagonal one.
bool MakePiece(const VertexStore& s, int32_t from, Piece& p) {
  const int32_t to = s.NextLiveVertex(from);
  if (!to) return false;
  p = {from, to, PointOf(s[from]), PointOf(s[to]), s[from].width, s[from].layer, false};
  if (p.a == p.b || (p.a.x != p.b.x && p.a.y != p.b.y)) return false;
  p.horizontal = p.a.y == p.b.y;
  return true;
}

// True when the point on the line of the segment leaving v.
bool OnLineAfter(const VertexStore& s, int32_t v, Point point) {
  Piece p;
  return MakePiece(s, v, p) && p.Across(point) == p.Line();
}

// The free-segment test of the clean-up for a piece of the width (plus twice
// the clearance) from a to b.
bool Free(Engine& e, Point a, Point b, int32_t width, int32_t layer, int32_t pin) {
  const Segment s{
      a.x, a.y, b.x, b.y, width + 2 * e.params.clearance, DirectionBetween(a, b) | (layer << kLayerShift)};
  return SegmentHasRoom(e, s, pin) != 0;
}

// True when the point lies within reach of the segment's box in both axes;
// out is its projection onto the segment's line.
bool PointNearSegment(const Piece& s, Point point, int64_t reach, Point& out) {
  const int64_t along = s.Along(point), across = s.Across(point);
  if (along < s.Lo() - reach || along > s.Hi() + reach || std::llabs(across - s.Line()) > reach) return false;
  out = s.OnLine(s.Along(point));
  return true;
}

// True when the perpendicular from the point to the segment's line is 1 to
// the limit long, meets the segment and the piece across is free; the point
// is moved onto the line.
bool ShortConnector(Engine& e, const Piece& s, Point& point, int32_t pin) {
  const int64_t gap = std::llabs(int64_t{s.Across(point)} - s.Line());
  if (gap < 1 || gap > kConnectorLimit || !s.Spans(s.Along(point))) return false;
  const Point foot = s.OnLine(s.Along(point));
  if (!Free(e, point, foot, s.width, s.layer, pin)) return false;
  point = foot;
  return true;
}

// For perpendicular segments: true when s2's line crosses s1 and s2 either
// meets s1 or its nearer end lies at most 254000 from s1's line with a free
// connector across; out is the point on s1's line.
bool PerpendicularNear(Engine& e, const Piece& s1, const Piece& s2, Point& out, int32_t pin) {
  if (!s1.Spans(s2.Line())) return false;
  out = s1.OnLine(s2.Line());
  if (s2.Spans(s1.Line())) return true;
  const int64_t ga = std::llabs(int64_t{s2.Along(s2.a)} - s1.Line());
  const int64_t gb = std::llabs(int64_t{s2.Along(s2.b)} - s1.Line());
  if (std::min(ga, gb) > kPerpendicularGap) return false;
  return Free(e, ga <= gb ? s2.a : s2.b, out, s1.width, s1.layer, pin);
}

// For perpendicular segments: true when they meet, ends included.
bool SegmentsCross(const Piece& s1, const Piece& s2, Point& out) {
  if (!s1.Spans(s2.Line()) || !s2.Spans(s1.Line())) return false;
  out = s1.OnLine(s2.Line());
  return true;
}

// From the point to v's neighbour (next or previous), then along the path to
// its end that way.
int64_t LengthAlong(const VertexStore& s, int32_t v, Point point, bool forward) {
  const auto step = [&](int32_t w) { return forward ? s.NextLiveVertex(w) : s.PrevLiveVertex(w); };
  int32_t n = step(v);
  if (!n) return Manhattan(point, PointOf(s[v]));
  int64_t length = Manhattan(point, PointOf(s[n]));
  for (int32_t w = step(n); w; n = w, w = step(w)) length += Manhattan(PointOf(s[n]), PointOf(s[w]));
  return length;
}
int64_t LengthToPathEnd(const VertexStore& s, int32_t v, Point point) {
  return LengthAlong(s, v, point, true);
}
int64_t LengthToPathStart(const VertexStore& s, int32_t v, Point point) {
  return LengthAlong(s, v, point, false);
}

// A path of new vertices built front to back; freed unless taken.
class Chain {
 public:
  explicit Chain(VertexStore& s) : s_(s) {}
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;
  ~Chain() { s_.FreeChain(head_); }

  // A vertex at `at` (position and via type) whose leaving segment has the
  // width and layer of `segment`'s.
  bool Add(const Vertex& at, const Vertex& segment) {
    if (!Append(at.x, at.y, at.viaType, segment.width, segment.layer)) return false;
    s_[tail_].zeroWidth = segment.zeroWidth;
    s_[tail_].flags = at.flags & kVertexProtected;
    return true;
  }
  bool AddPoint(Point p, int32_t width, int32_t layer) { return Append(p.x, p.y, 0, width, layer); }

  // Copies of the path's vertices from `from` on to `stop` (0: the end).
  bool Forward(int32_t from, int32_t stop = 0) {
    for (int32_t v = from; v; v = v == stop ? 0 : s_.NextLiveVertex(v))
      if (!Add(s_[v], s_[v])) return false;
    return true;
  }
  // Copies from `from` back to `stop` (0: the start); a copied segment keeps
  // its layer and width, so each copy takes those of its source's
  // predecessor, the path's first vertex its own.
  bool Backward(int32_t from, int32_t stop = 0) {
    for (int32_t v = from; v; v = v == stop ? 0 : s_.PrevLiveVertex(v)) {
      const int32_t p = s_.PrevLiveVertex(v);
      if (!Add(s_[v], s_[p ? p : v])) return false;
    }
    return true;
  }
  // The last vertex's leaving segment becomes a joint of this width and
  // layer.
  void JoinFromLast(int32_t width, int32_t layer) {
    s_[tail_].layer = static_cast<uint8_t>(layer);
    if (s_[tail_].width == width) return;
    s_[tail_].width = width;
    s_[tail_].zeroWidth = 0;
  }
  int32_t Take() {
    const int32_t h = head_;
    head_ = tail_ = 0;
    return h;
  }

 private:
  bool Append(int32_t x, int32_t y, int32_t via, int32_t width, int32_t layer) {
    const int32_t v = tail_ ? s_.InsertVertexAfter(tail_, x, y, via, width, layer) : s_.AllocVertex();
    if (!v) return false;
    if (!tail_) {
      s_[v] = Vertex{x, y, static_cast<uint8_t>(via), 0, static_cast<uint8_t>(layer), 0, width, 0, 0,
                     0, 0, s_.LayingClearance()};
      head_ = v;
    }
    tail_ = v;
    return true;
  }

  VertexStore& s_;
  int32_t head_ = 0, tail_ = 0;
};

// A path's copper for comparison: coincident vertices and bend points in line
// merged, a via only where the layer changes.
struct Stop {
  int32_t x, y, via, layer, width;
  bool operator==(const Stop&) const = default;
};

std::vector<Stop> CopperOf(const VertexStore& s, int32_t head) {
  std::vector<Stop> out;
  for (int32_t v = FirstLive(s, head); v; v = s.NextLiveVertex(v)) {
    Stop st{s[v].x, s[v].y, s[v].viaType, s[v].layer, s[v].width};
    if (!out.empty()) {
      Stop& b = out.back();
      if (st.layer == b.layer) st.via = 0;
      if (b.x == st.x && b.y == st.y) {
        b.via = std::max(b.via, st.via);
        b.layer = st.layer;
        b.width = st.width;
        continue;
      }
      if (out.size() >= 2) {
        const Stop& c = out[out.size() - 2];
        if (!b.via && c.layer == b.layer && c.width == b.width &&
            DirectionBetween(Point{c.x, c.y}, Point{b.x, b.y}) ==
                DirectionBetween(Point{b.x, b.y}, Point{st.x, st.y}))
          out.pop_back();
      }
    }
    out.push_back(st);
  }
  return out;
}

// The chain, simplified, takes the place of the pin's routed path. When its
// copper is that of the old path, or it does not keep the clearance, the old
// one stays (kSame).
Rebuilt Replace(Engine& e, int32_t pin, Chain& chain) {
  NodeEntry& n = e.nodes[pin];
  const std::vector<Stop> before = CopperOf(e.vertices, n.routedPath);
  RemovePathFromGrid(e, pin);
  const int32_t old = n.routedPath;
  n.routedPath = chain.Take();
  SimplifyRoutedPath(e, pin);
  // A new course nearer to another net than the clearance, at its own
  // width, is not taken.
  const bool same = CopperOf(e.vertices, n.routedPath) == before || !PathKeepsClearance(e, pin);
  e.vertices.FreeChain(same ? n.routedPath : old);
  if (same) n.routedPath = old;
  if (!InsertPathIntoGrid(e, pin)) return Rebuilt::kFailed;
  if (same) return Rebuilt::kSame;
  e.router.cleanupChanged = true;
  return Rebuilt::kChanged;
}

// After a rebuild, the via check of the pin's path.
Rebuilt ImproveAfter(Engine& e, Rebuilt r, int32_t pin) {
  if (r != Rebuilt::kChanged || Fixed(e, pin) || !e.nodes[pin].routedPath) return r;
  RemovePathFromGrid(e, pin);
  const bool ok = ImproveViaPositions(e, pin);
  return InsertPathIntoGrid(e, pin) && ok ? r : Rebuilt::kFailed;
}

// P's path starts anew: back along Q's path (which ends at P) to a's
// segment, across to the point and on along its old course after u.
Rebuilt ReroutePinStartAlong(Engine& e, int32_t a, int32_t q, int32_t u, int32_t p, Point point,
                             int32_t width) {
  if (Fixed(e, p)) return Rebuilt::kSame;
  VertexStore& s = e.vertices;
  const bool along = OnLineAfter(s, a, point);
  Chain c(s);
  if (!c.Backward(LastLive(s, e.nodes[q].routedPath), along ? s.NextLiveVertex(a) : a))
    return Rebuilt::kFailed;
  if (!along) c.JoinFromLast(width, s[a].layer);
  if (!c.AddPoint(point, width, s[a].layer) || !c.Forward(s.NextLiveVertex(u))) return Rebuilt::kFailed;
  return Replace(e, p, c);
}

// The pin's path is cut after v and goes on to the point; `rest` adds what
// follows it.
template <class F>
Rebuilt CutAndJoin(Engine& e, int32_t pin, int32_t v, Point point, int32_t width, F rest) {
  if (Fixed(e, pin)) return Rebuilt::kSame;
  VertexStore& s = e.vertices;
  Chain c(s);
  if (!c.Forward(FirstLive(s, e.nodes[pin].routedPath), v)) return Rebuilt::kFailed;
  if (!OnLineAfter(s, v, point)) c.JoinFromLast(width, s[v].layer);
  if (!c.AddPoint(point, width, s[v].layer) || !rest(c)) return Rebuilt::kFailed;
  return Replace(e, pin, c);
}

// Q's path ends anew: after a it goes to the point and back along P's path
// from v to P.
Rebuilt RerouteEndAlong(Engine& e, int32_t v, int32_t a, int32_t q, Point point, int32_t width) {
  return CutAndJoin(e, q, a, point, width, [&](Chain& c) { return c.Backward(v); });
}

// The pin's path is cut after v, goes to the point and on along the other
// pin's path after w (both paths end at the same pin).
Rebuilt SpliceAfter(Engine& e, int32_t v, int32_t pin, int32_t w, Point point, int32_t width) {
  return CutAndJoin(e, pin, v, point, width,
                    [&](Chain& c) { return c.Forward(e.vertices.NextLiveVertex(w)); });
}

// P's path anew: from P back along Q's path to the crossing on a's segment,
// then along the crossed path from its segment at l: forward to its end, or
// back to its start.
Rebuilt RouteThroughCrossing(Engine& e, int32_t q, int32_t a, int32_t p, Point crossing, int32_t l,
                             bool forward) {
  if (Fixed(e, p)) return Rebuilt::kSame;
  VertexStore& s = e.vertices;
  Chain c(s);
  if (!c.Backward(LastLive(s, e.nodes[q].routedPath), s.NextLiveVertex(a)) ||
      !c.AddPoint(crossing, s[l].width, s[l].layer) ||
      !(forward ? c.Forward(s.NextLiveVertex(l)) : c.Backward(l)))
    return Rebuilt::kFailed;
  return Replace(e, p, c);
}

// Every segment of one path against every segment of another on its layer,
// until a pair is rebuilt; 1, or 0 on a failure. The second path is walked
// backward when asked.
template <class F>
int32_t EachPair(Engine& e, int32_t first, int32_t second, bool secondBackward, F pair) {
  const VertexStore& s = e.vertices;
  for (int32_t a = FirstLive(s, e.nodes[first].routedPath); a; a = s.NextLiveVertex(a)) {
    Piece s1;
    if (!MakePiece(s, a, s1)) continue;
    const int32_t head = e.nodes[second].routedPath;
    for (int32_t m = secondBackward ? LastLive(s, head) : FirstLive(s, head); m;
         m = secondBackward ? s.PrevLiveVertex(m) : s.NextLiveVertex(m)) {
      Piece s2;
      const int32_t from = secondBackward ? s.PrevLiveVertex(m) : m;
      if (!from || !MakePiece(s, from, s2) || s2.layer != s1.layer) continue;
      const Rebuilt r = pair(s1, s2);
      if (r == Rebuilt::kFailed) return 0;
      if (r == Rebuilt::kChanged) return 1;
    }
  }
  return 1;
}

}  // namespace

int32_t LoopIntoPin(Engine& e, int32_t p, int32_t q) {
  const VertexStore& s = e.vertices;
  return EachPair(e, q, p, true, [&](const Piece& s1, const Piece& s2) {
    const int32_t a = s1.from, u = s2.from, m = s2.to, joint = std::min(s1.width, s2.width);
    const int64_t l1 = LengthToPathStart(s, m, s1.b), l2 = LengthToPathEnd(s, a, s2.a);
    const auto startAlong = [&](Point at) { return ReroutePinStartAlong(e, a, q, u, p, at, joint); };
    Point at{};
    if (s1.horizontal != s2.horizontal) {
      if (!PerpendicularNear(e, s1, s2, at, p)) return Rebuilt::kSame;
      return l1 < l2 ? RerouteEndAlong(e, u, a, q, at, joint) : startAlong(at);
    }
    if (PointNearSegment(s1, s2.b, s2.width / 2 + 1 + ViaPad(e, s[m]) / 2, at)) return startAlong(at);
    at = s2.b;
    if (ShortConnector(e, s1, at, q))
      return ImproveAfter(
          e, l1 >= l2 && s.PrevLiveVertex(u) ? startAlong(at) : RerouteEndAlong(e, m, a, q, at, joint), p);
    const int32_t aReach = s[a].viaType ? ViaPad(e, s[a]) / 2 : s1.width / 2;
    if (PointNearSegment(s2, s1.a, s2.width / 2 + 1 + aReach, at))
      return RerouteEndAlong(e, u, a, q, at, joint);
    at = s1.a;
    if (ShortConnector(e, s2, at, p))
      return ImproveAfter(
          e, l1 >= l2 && s.NextLiveVertex(s1.to) ? startAlong(at) : RerouteEndAlong(e, u, a, q, at, joint),
          q);
    return Rebuilt::kSame;
  });
}

int32_t LoopAtPartner(Engine& e, int32_t r, int32_t p) {
  const VertexStore& s = e.vertices;
  return EachPair(e, p, r, false, [&](const Piece& s1, const Piece& s2) {
    const int32_t a = s1.from, m = s2.from, joint = std::min(s1.width, s2.width);
    const auto rAlongP = [&](Point at) { return SpliceAfter(e, m, r, a, at, joint); };
    const auto pAlongR = [&](Point at) { return SpliceAfter(e, a, p, m, at, joint); };
    Point at{};
    if (s1.horizontal != s2.horizontal) {
      if (!SegmentsCross(s1, s2, at)) return Rebuilt::kSame;
      return LengthToPathStart(s, s2.to, at) < LengthToPathEnd(s, a, at) ? pAlongR(at) : rAlongP(at);
    }
    if (PointNearSegment(s1, s2.a, s[m].viaType ? ViaPad(e, s[m]) / 2 : s2.width, at)) return rAlongP(at);
    at = s2.a;
    if (ShortConnector(e, s1, at, p)) return ImproveAfter(e, rAlongP(at), r);
    const int32_t aReach = (s[a].viaType ? ViaPad(e, s[a]) / 2 : s1.width) + s2.width;
    if (PointNearSegment(s2, s1.a, aReach, at)) return pAlongR(at);
    at = s1.a;
    if (ShortConnector(e, s2, at, r)) return ImproveAfter(e, pAlongR(at), p);
    return Rebuilt::kSame;
  });
}

int32_t CrossingThroughPin(Engine& e, int32_t q, int32_t a, int32_t p) {
  return EachPair(e, q, a, true, [&](const Piece& s1, const Piece& s2) {
    Point at{};
    if (s1.horizontal == s2.horizontal || !SegmentsCross(s1, s2, at)) return Rebuilt::kSame;
    return RouteThroughCrossing(e, q, s1.from, p, at, s2.from, false);
  });
}

int32_t CrossingAtPartner(Engine& e, int32_t q, int32_t r, int32_t p) {
  return EachPair(e, q, r, false, [&](const Piece& s1, const Piece& s2) {
    Point at{};
    if (s1.horizontal == s2.horizontal || !SegmentsCross(s1, s2, at)) return Rebuilt::kSame;
    return RouteThroughCrossing(e, q, s1.from, p, at, s2.from, true);
  });
}

uint64_t PathsFingerprint(const Engine& e) {
  uint64_t h = 14695981039346656037ull;
  const auto mix = [&](int64_t value) {
    for (int i = 0; i < 8; ++i, value >>= 8) h = (h ^ static_cast<uint8_t>(value)) * 1099511628211ull;
  };
  for (int32_t pin = e.orderHead; e.nodes.Has(pin); pin = e.nodes[pin].nextInOrder) {
    mix(pin);
    for (int32_t head : {e.nodes[pin].routedPath, e.nodes[pin].fanoutPath}) {
      mix(-1);
      for (const Stop& st : CopperOf(e.vertices, head))
        for (int64_t value : {st.x, st.y, st.via, st.layer, st.width}) mix(value);
    }
  }
  return h;
}

int32_t RemoveLoopsAtPin(Engine& e, int32_t pin) {
  if (Fixed(e, pin)) return 1;
  RemovePathFromGrid(e, pin);
  const bool shared = ShareViasWithJoinedPaths(e, pin, kShareReach);
  if (!InsertPathIntoGrid(e, pin) || !shared) return 0;
  const NodeEntry& n = e.nodes[pin];
  if (!e.nets.Has(n.net)) return 1;
  const int32_t a = e.nodes.Has(n.partner) ? n.partner : 0;
  const auto routed = [&](int32_t x) { return e.nodes[x].routedPath != 0; };
  const auto intoPartner = [&](int32_t x) { return a && e.nodes[x].partner == a && routed(x); };
  const bool partnerRouted = a && e.nodes.Has(e.nodes[a].partner) && routed(a);
  const int32_t first = e.nets[n.net].firstPin;
  const auto each = [&](auto f) {
    for (int32_t x = first; e.nodes.Has(x); x = e.nodes[x].nextInNet)
      if (!f(x)) return false;
    return true;
  };
  const bool looped = each([&](int32_t x) {
    if (e.nodes[x].partner == pin && routed(x) && !LoopIntoPin(e, pin, x)) return false;
    if (x != a || !a) return true;
    if (partnerRouted && !LoopIntoPin(e, a, pin)) return false;
    return each([&](int32_t r) { return r == pin || !intoPartner(r) || LoopAtPartner(e, r, pin); });
  });
  if (!looped) return 0;
  const bool crossed = each([&](int32_t q) {
    if (e.nodes[q].partner != pin || !routed(q)) return true;
    return each([&](int32_t x) {
      if (x == pin || x == q) return true;
      if (x == a && partnerRouted && !CrossingThroughPin(e, q, a, pin)) return false;
      return !intoPartner(x) || CrossingAtPartner(e, q, x, pin);
    });
  });
  return crossed ? 1 : 0;
}

}  // namespace lrt
