// The net test against a connectivity of the test's own on random nets:
// segments on layers 2 and 29 between pins, vias and bend points on a coarse
// grid (so that ends meet, lines cross and run along each other), drilled and
// surface pads on both sides (a trace referring to a surface pad from the
// other side reaches nothing there), and pour rectangles. The reference joins
// pieces in a union-find with plain geometry (a trace reaches a pad whose disc
// its copper touches, and a trace on its layer whose copper it touches; a
// via joins the traces and pads its disc touches; pads whose discs meet are
// one pad); the test must find the same branch and area counts and the same
// unconnected nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "layout/verify/net_test_engine.h"
#include "tests/layout/verify/net_test_board.h"

namespace {

struct P {
  int64_t x = 0, y = 0;
  bool operator==(const P&) const = default;
};

int64_t Cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
bool OnSegment(P p, P a, P b) {
  return Cross(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}
int Sign(int64_t v) { return (v > 0) - (v < 0); }
bool Intersect(P a, P b, P c, P d) {
  const int d1 = Sign(Cross(c, d, a)), d2 = Sign(Cross(c, d, b)), d3 = Sign(Cross(a, b, c)),
            d4 = Sign(Cross(a, b, d));
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return OnSegment(a, c, d) || OnSegment(b, c, d) || OnSegment(c, a, b) || OnSegment(d, a, b);
}

// The board's pads are discs of 150,000 and its traces 25,400 wide: a trace
// whose centre line comes within 87,700 of a pad's centre touches the pad,
// and two on one layer whose centre lines come within 25,400 touch.
constexpr int64_t kHalfWidth = 12700;
constexpr int64_t kPadTouch = 75000 + kHalfWidth;
// Vias are discs of 400,000 on both sides: they touch traces within 212,700
// and pads within 275,000; two pads sharing a side meet within 150,000.
constexpr int64_t kViaTouch = 200000 + kHalfWidth;
constexpr int64_t kPadOnVia = 200000 + 75000;
constexpr int64_t kPadsMeet = 150000;

struct Rect {
  int64_t x1, y1, x2, y2;
  int32_t layer;
  bool Contains(P p) const { return x1 <= p.x && p.x <= x2 && y1 <= p.y && p.y <= y2; }
  std::vector<std::pair<P, P>> Edges() const {
    return {{{x1, y1}, {x2, y1}}, {{x2, y1}, {x2, y2}}, {{x2, y2}, {x1, y2}}, {{x1, y2}, {x1, y1}}};
  }
  bool Meets(P a, P b) const {
    if (Contains(a) || Contains(b)) return true;
    for (const auto& [c, d] : Edges())
      if (Intersect(a, b, c, d)) return true;
    return false;
  }
};

struct Pad {
  P at;
  bool drilled = false;
  int32_t side = 2;  // surface pads
};

struct End {
  P at;
  bool drilled = false;  // a drilled pad or a via
  int pin = -1;
  int via = -1;
};

struct Seg {
  End a, b;
  int32_t layer;
};

double PointToSegment(P p, P a, P b) {
  const double dx = double(b.x - a.x), dy = double(b.y - a.y), length = dx * dx + dy * dy;
  const double t =
      length == 0 ? 0 : std::clamp((double(p.x - a.x) * dx + double(p.y - a.y) * dy) / length, 0.0, 1.0);
  return std::hypot(double(p.x) - (double(a.x) + t * dx), double(p.y) - (double(a.y) + t * dy));
}

bool PadTouches(P pad, const Seg& s) { return PointToSegment(pad, s.a.at, s.b.at) <= double(kPadTouch); }

// Centre lines within `reach` of each other (crossing ones are 0 apart).
bool SegmentsWithin(const Seg& p, const Seg& q, int64_t reach) {
  if (Intersect(p.a.at, p.b.at, q.a.at, q.b.at)) return true;
  return std::min({PointToSegment(p.a.at, q.a.at, q.b.at), PointToSegment(p.b.at, q.a.at, q.b.at),
                   PointToSegment(q.a.at, p.a.at, p.b.at), PointToSegment(q.b.at, p.a.at, p.b.at)}) <=
         double(reach);
}

class UnionFind {
 public:
  explicit UnionFind(size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), size_t{0}); }
  size_t Find(size_t i) { return parent_[i] == i ? i : parent_[i] = Find(parent_[i]); }
  void Join(size_t a, size_t b) { parent_[Find(a)] = Find(b); }

 private:
  std::vector<size_t> parent_;
};

struct Reference {
  int32_t branches = 0, areas = 0;
  std::set<int> unconnected;
  bool faulty = false;
};

double Apart(P a, P b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

Reference Connect(const std::vector<Pad>& pads, const std::vector<std::vector<Seg>>& traces,
                  const std::vector<Rect>& rects, const std::vector<P>& vias) {
  const size_t t = traces.size(), m = rects.size();
  UnionFind uf(t + m);
  auto segTouch = [](const Seg& p, const Seg& q) {
    if (p.layer == q.layer && SegmentsWithin(p, q, 2 * kHalfWidth)) return true;
    if (!Intersect(p.a.at, p.b.at, q.a.at, q.b.at)) return false;
    for (const End& e : {p.a, p.b})
      if (e.drilled && OnSegment(e.at, q.a.at, q.b.at)) return true;
    for (const End& e : {q.a, q.b})
      if (e.drilled && OnSegment(e.at, p.a.at, p.b.at)) return true;
    return false;
  };
  for (size_t i = 0; i < t; ++i)
    for (size_t k = i + 1; k < t; ++k)
      for (const Seg& p : traces[i])
        for (const Seg& q : traces[k])
          if (segTouch(p, q)) uf.Join(i, k);
  // Rectangles on one layer are one copper where they share more than a
  // point: the film fills each to its sides, and two that touch only at a
  // corner meet in no copper at all.
  for (size_t i = 0; i < m; ++i)
    for (size_t k = i + 1; k < m; ++k) {
      if (rects[i].layer != rects[k].layer) continue;
      const int64_t across = std::min(rects[i].x2, rects[k].x2) - std::max(rects[i].x1, rects[k].x1);
      const int64_t up = std::min(rects[i].y2, rects[k].y2) - std::max(rects[i].y1, rects[k].y1);
      if (across >= 0 && up >= 0 && across + up > 0) uf.Join(t + i, t + k);
    }
  // A via of the net's traces joins every trace its disc touches.
  std::map<int, std::vector<size_t>> onVia;
  for (const auto& trace : traces)
    for (const Seg& s : trace)
      for (const End& e : {s.a, s.b})
        if (e.via >= 0) onVia[e.via];
  for (auto& [v, on] : onVia) {
    for (size_t i = 0; i < t; ++i)
      if (std::any_of(traces[i].begin(), traces[i].end(), [&, v = v](const Seg& s) {
            return PointToSegment(vias[size_t(v)], s.a.at, s.b.at) <= double(kViaTouch);
          }))
        on.push_back(i);
    for (const size_t i : on) uf.Join(on.front(), i);
  }
  // Pads whose discs meet on a side are one pad.
  UnionFind padGroups(pads.size());
  for (size_t a = 0; a < pads.size(); ++a)
    for (size_t b = a + 1; b < pads.size(); ++b)
      if ((pads[a].drilled || pads[b].drilled || pads[a].side == pads[b].side) &&
          Apart(pads[a].at, pads[b].at) <= double(kPadsMeet))
        padGroups.Join(a, b);
  // A pin is reached by a trace that refers to it on a layer its pad is on.
  std::set<int> referenced;
  for (const auto& trace : traces)
    for (const Seg& s : trace)
      for (const End& e : {s.a, s.b})
        if (e.pin >= 0 && (pads[size_t(e.pin)].drilled || pads[size_t(e.pin)].side == s.layer))
          referenced.insert(e.pin);
  // The traces each pad group touches, itself or through a via its disc
  // touches, are one branch; the rectangles each pad lies in.
  std::map<size_t, std::vector<size_t>> groupOn;
  std::vector<std::vector<size_t>> in(pads.size());
  for (size_t n = 0; n < pads.size(); ++n) {
    const Pad& pad = pads[n];
    std::vector<size_t>& on = groupOn[padGroups.Find(n)];
    for (size_t i = 0; i < t; ++i)
      for (const Seg& s : traces[i])
        if ((pad.drilled || s.layer == pad.side) && PadTouches(pad.at, s)) on.push_back(i);
    for (const auto& [v, traced] : onVia)
      if (Apart(pad.at, vias[size_t(v)]) <= double(kPadOnVia))
        on.insert(on.end(), traced.begin(), traced.end());
    for (size_t i = 0; i < m; ++i)
      if ((pad.drilled || rects[i].layer == pad.side) && rects[i].Contains(pad.at)) in[n].push_back(i);
  }
  for (const auto& [group, on] : groupOn)
    for (const size_t i : on) uf.Join(on.front(), i);
  Reference r;
  for (size_t n = 0; n < pads.size(); ++n) {
    if (referenced.count(int(n)) != 0 || !groupOn[padGroups.Find(n)].empty()) continue;
    for (const size_t i : in[n])
      for (const size_t k : in[n])
        if (rects[i].layer != rects[k].layer) uf.Join(t + i, t + k);
    bool inPour = !in[n].empty();
    for (size_t q = 0; q < pads.size(); ++q)
      inPour = inPour || (padGroups.Find(q) == padGroups.Find(n) && !in[q].empty());
    if (!inPour) r.unconnected.insert(int(n));
  }
  // Without traces or pours, pins whose pads all meet as one are joined.
  bool onePad = pads.size() > 1 && t == 0 && m == 0;
  for (size_t n = 0; n < pads.size(); ++n) onePad = onePad && padGroups.Find(n) == padGroups.Find(0);
  if (onePad) r.unconnected.clear();
  for (size_t i = 0; i < t; ++i)
    for (size_t j = 0; j < m; ++j)
      for (const Seg& s : traces[i]) {
        const bool sameLayer = s.layer == rects[j].layer && rects[j].Meets(s.a.at, s.b.at);
        const bool throughHole =
            (s.a.drilled && rects[j].Contains(s.a.at)) || (s.b.drilled && rects[j].Contains(s.b.at));
        if (sameLayer || throughHole) uf.Join(i, t + j);
      }
  std::set<size_t> traceRoots, areaRoots, all;
  for (size_t i = 0; i < t; ++i) traceRoots.insert(uf.Find(i));
  for (size_t j = 0; j < m; ++j) areaRoots.insert(uf.Find(t + j));
  all = traceRoots;
  all.insert(areaRoots.begin(), areaRoots.end());
  r.branches = int32_t(traceRoots.size());
  r.areas = int32_t(areaRoots.size());
  if (r.branches == 1 && r.areas == 1 && all.size() == 2) r.branches = r.areas = 2;
  r.faulty = !r.unconnected.empty() || all.size() > 1;
  return r;
}

class NetTestUnionFind : public layedtest::NetTestBoard {};

TEST_F(NetTestUnionFind, RandomNetsFallApartAsTheReferenceSays) {
  constexpr int64_t kStep = 100000;
  std::mt19937 random(20261213);
  auto coord = [&] { return int64_t(std::uniform_int_distribution<int>(0, 8)(random)) * kStep; };
  auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
  int faultyNets = 0, joinedNets = 0;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (round > 0) {
      TearDown();
      SetUp();
    }
    const int32_t drilled = Package("TH1", 1, 80000), surface = Package("SM1", 1, 0);
    const int32_t net = Net("N");
    std::set<std::pair<int64_t, int64_t>> used;
    auto freePoint = [&] {
      for (;;) {
        const P p{coord(), coord()};
        if (used.insert({p.x, p.y}).second) return p;
      }
    };
    std::vector<Pad> pads;
    std::vector<int32_t> nodes;
    const int pinCount = std::uniform_int_distribution<int>(1, 5)(random);
    for (int n = 0; n < pinCount; ++n) {
      Pad pad;
      pad.at = freePoint();
      pad.drilled = chance(0.5);
      const bool mirrored = chance(0.3);
      pad.side = mirrored ? 29 : 2;
      const int32_t u = Component(("U" + std::to_string(n)).c_str(), pad.drilled ? drilled : surface,
                                  int32_t(pad.at.x), int32_t(pad.at.y), mirrored);
      nodes.push_back(Node(net, u, 1));
      pads.push_back(pad);
    }
    std::vector<int32_t> vias;
    std::vector<P> viaPoints;
    const int viaCount = std::uniform_int_distribution<int>(0, 2)(random);
    for (int v = 0; v < viaCount; ++v) {
      viaPoints.push_back(freePoint());
      vias.push_back(Via(int32_t(viaPoints.back().x), int32_t(viaPoints.back().y)));
    }
    std::vector<std::vector<Seg>> traces;
    const int traceCount = std::uniform_int_distribution<int>(0, 5)(random);
    for (int k = 0; k < traceCount; ++k) {
      const int32_t layer = chance(0.5) ? 2 : 29;
      const int vertexCount = std::uniform_int_distribution<int>(2, 4)(random);
      std::vector<Vertex> vertices;
      std::vector<End> ends;
      for (int v = 0; v < vertexCount; ++v) {
        End e;
        Vertex vertex;
        const int pick = std::uniform_int_distribution<int>(0, 9)(random);
        if (pick < 3) {
          const int n = std::uniform_int_distribution<int>(0, pinCount - 1)(random);
          e = {pads[size_t(n)].at, pads[size_t(n)].drilled, n};
          vertex = Pin(nodes[size_t(n)]);
        } else if (pick < 4 && !vias.empty()) {
          const size_t n = size_t(std::uniform_int_distribution<int>(0, int(vias.size()) - 1)(random));
          e = {viaPoints[n], true, -1, int(n)};
          vertex = ViaAt(vias[n]);
        } else {
          e = {{coord(), coord()}, false, -1};
          vertex = At(int32_t(e.at.x), int32_t(e.at.y));
        }
        if (!ends.empty() && ends.back().at == e.at) continue;  // no segment of length 0
        ends.push_back(e);
        vertices.push_back(vertex);
      }
      if (ends.size() < 2) continue;
      Trace(net, layer, vertices);
      std::vector<Seg> segments;
      for (size_t i = 1; i < ends.size(); ++i) segments.push_back({ends[i - 1], ends[i], layer});
      traces.push_back(segments);
    }
    std::vector<Rect> rects;
    const int rectCount = std::uniform_int_distribution<int>(0, 3)(random);
    for (int k = 0; k < rectCount; ++k) {
      int64_t x1 = coord(), x2 = coord(), y1 = coord(), y2 = coord();
      if (x1 == x2 || y1 == y2) continue;
      if (x1 > x2) std::swap(x1, x2);
      if (y1 > y2) std::swap(y1, y2);
      Rect r{x1, y1, x2, y2, chance(0.5) ? 2 : 29};
      rects.push_back(r);
      Rectangle(net, r.layer, int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2));
    }

    const Reference expected = Connect(pads, traces, rects, viaPoints);
    layed::NetTestResult result;
    layed::TestNetConnectivity(net, result);
    std::set<int> unconnected;
    for (const auto& n : result.nodes)
      unconnected.insert(int(std::find(nodes.begin(), nodes.end(), n.nodeId) - nodes.begin()));
    EXPECT_EQ(unconnected, expected.unconnected);
    ASSERT_EQ(result.faultyNets.size(), expected.faulty ? 1u : 0u);
    if (expected.faulty) {
      ++faultyNets;
      EXPECT_EQ(result.faultyNets[0].branchCount, expected.branches);
      EXPECT_EQ(result.faultyNets[0].areaCount, expected.areas);
    } else {
      ++joinedNets;
    }
  }
  // Both kinds of net came up often enough to mean something.
  EXPECT_GT(faultyNets, 20);
  EXPECT_GT(joinedNets, 10);
}

}  // namespace
