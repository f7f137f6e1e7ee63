// The engine against a brute-force check written apart from it: random
// fields of pads, round-ended and flat-ended segments (along the axes, along
// 3-4-5 diagonals and at any angle) and chorded arcs, every pair measured in
// long double with the rectangles' true corners. The violating shapes of one
// tag within the largest gap of each other are one region; both must give
// one error per pair of regions, of its first touching pair (else its first
// pair) with that pair's type, lying within half the gap of both shapes,
// followed by its other pairs' in pair order with negated types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

#include "tests/platform/check/check_fixture.h"

namespace {

using Real = long double;

struct P {
  Real x, y;
};

struct Body {
  std::vector<P> core;  // 1 point, 2 segment ends, 4 rectangle corners
  Real radius = 0;
  int32_t tag = 0;
  bool pad = false;
  Real tolerance = 1e-6L;  // how far off the engine's rounded corners may be
};

Real Cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

Real PointToSegment(P p, P a, P b) {
  const Real dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  Real t = l2 == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
  t = std::clamp(t, Real{0}, Real{1});
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool Crossing(P a, P b, P c, P d) {
  return Cross(a, b, c) * Cross(a, b, d) < 0 && Cross(c, d, a) * Cross(c, d, b) < 0;
}

std::vector<std::pair<P, P>> Edges(const Body& s) {
  if (s.core.size() == 1) return {{s.core[0], s.core[0]}};
  if (s.core.size() == 2) return {{s.core[0], s.core[1]}};
  return {{s.core[0], s.core[1]}, {s.core[1], s.core[2]}, {s.core[2], s.core[3]}, {s.core[3], s.core[0]}};
}

bool Inside(const Body& s, P p) {
  if (s.core.size() != 4) return false;
  int pos = 0, neg = 0;
  for (const auto& [a, b] : Edges(s)) {
    const Real c = Cross(a, b, p);
    pos += c > 0;
    neg += c < 0;
  }
  return pos == 0 || neg == 0;
}

// Distance from a point to the body (0 inside).
Real PointToBody(P p, const Body& s) {
  if (Inside(s, p)) return 0;
  Real best = INFINITY;
  for (const auto& [a, b] : Edges(s)) best = std::min(best, PointToSegment(p, a, b));
  return std::max(Real{0}, best - s.radius);
}

// Distance between the bodies (negative: how deep they overlap, for the
// round parts).
Real Distance(const Body& s, const Body& t) {
  Real cores = INFINITY;
  for (const auto& [a, b] : Edges(s))
    for (const auto& [c, d] : Edges(t)) {
      if (Crossing(a, b, c, d)) cores = 0;
      cores = std::min({cores, PointToSegment(a, c, d), PointToSegment(b, c, d), PointToSegment(c, a, b),
                        PointToSegment(d, a, b)});
    }
  if (Inside(s, t.core[0]) || Inside(t, s.core[0])) cores = 0;
  return cores - s.radius - t.radius;
}

class Field {
 public:
  explicit Field(uint32_t seed) : random_(seed) {}

  int32_t Int(int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random_);
  }

  void Make(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      const int32_t tag = Int(1, 6), kind = Int(0, 5);
      const int32_t x = Int(0, 400000), y = Int(0, 400000);
      if (kind == 0) {
        const int32_t size = Int(0, 6000);
        pads.push_back({size, tag, x, y});
        padBodies.push_back({{{Real(x), Real(y)}}, size / Real{2}, tag, true});
      } else if (kind == 1) {
        Segment(Int(0, 3000), tag, x, y, x + Int(-20000, 20000), y + Int(-20000, 20000));
      } else if (kind == 2) {
        const bool alongX = Int(0, 1) == 0;
        const int32_t length = Int(1, 20000);
        Flat(Int(1, 4000), tag, x, y, alongX ? x + length : x, alongX ? y : y + length, 1e-6L);
      } else if (kind == 3) {
        const int32_t k = Int(1, 4000), sx = Int(0, 1) ? 1 : -1, sy = Int(0, 1) ? 1 : -1;
        const bool swap = Int(0, 1) == 0;
        Flat(5 * Int(1, 800), tag, x, y, x + sx * (swap ? 4 : 3) * k, y + sy * (swap ? 3 : 4) * k, 1e-6L);
      } else if (kind == 4) {
        Flat(Int(1, 4000), tag, x, y, x + Int(-20000, 20000), y + Int(-20000, 20000), 1.0L);
      } else {
        Arc(Int(0, 1500), tag, x, y, Int(1000, 15000), Int(0, 359), Int(10, 360));
      }
    }
  }

  // Lines of width 1 of a tag of their own across the field, evenly apart
  // from a random height.
  void Across(int32_t lines) {
    const int32_t from = Int(0, 4000);
    for (int32_t k = 0; k < lines; ++k) {
      const int32_t y = from + k * (400000 / std::max(lines, 1));
      Segment(1, 7, 0, y, 400000, y);
    }
  }

  std::vector<CheckPadRecord> pads;
  std::vector<CheckTraceRecord> traces;
  std::vector<Body> padBodies, traceBodies;

 private:
  void Segment(int32_t width, int32_t tag, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    traces.push_back({width, tag, x1, y1, x2, y2});
    Body b{{{Real(x1), Real(y1)}, {Real(x2), Real(y2)}}, width / Real{2}, tag, false};
    traceBodies.push_back(b);
  }
  void Flat(int32_t width, int32_t tag, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Real tolerance) {
    traces.push_back({-width, tag, x1, y1, x2, y2});
    const Real dx = x2 - x1, dy = y2 - y1, length = std::hypot(dx, dy);
    const P side{-dy / length * width / 2, dx / length * width / 2};
    traceBodies.push_back({{{x1 + side.x, y1 + side.y},
                            {x2 + side.x, y2 + side.y},
                            {x2 - side.x, y2 - side.y},
                            {x1 - side.x, y1 - side.y}},
                           0,
                           tag,
                           true,
                           tolerance});
  }
  // Chords of 10 degrees, one conductor.
  void Arc(int32_t width, int32_t tag, int32_t cx, int32_t cy, int32_t r, int32_t start, int32_t sweep) {
    auto at = [&](Real degrees) {
      const Real a = degrees * 3.14159265358979323846L / 180;
      return std::pair{static_cast<int32_t>(std::lround(cx + r * std::cos(a))),
                       static_cast<int32_t>(std::lround(cy + r * std::sin(a)))};
    };
    auto p = at(start);
    for (int32_t a = start + 10; a <= start + sweep; a += 10) {
      const auto q = at(a);
      Segment(width, tag, p.first, p.second, q.first, q.second);
      p = q;
    }
  }

  std::mt19937 random_;
};

class BruteForce : public CheckEngine {
 protected:
  // Thirty decided fields of `count` random shapes, with `lines` besides.
  void CompareFields(int32_t count, int32_t lines);
};

void BruteForce::CompareFields(int32_t count, int32_t lines) {
  int32_t fields = 0;
  for (uint32_t seed = 1; fields < 30; ++seed) {
    ASSERT_LT(seed, 400u) << "too many fields undecided";
    Field field(seed);
    field.Make(count);
    field.Across(lines);
    const int32_t values[3] = {field.Int(0, 3000), field.Int(0, 3000), field.Int(0, 3000)};
    std::vector<Body> all = field.padBodies;
    all.insert(all.end(), field.traceBodies.begin(), field.traceBodies.end());
    struct Expected {
      size_t i, j;
      int32_t type;
      Real distance;
    };
    std::vector<Expected> expected;
    bool undecided = false;
    for (size_t i = 0; i < all.size() && !undecided; ++i)
      for (size_t j = i + 1; j < all.size(); ++j) {
        const Body &a = all[i], &b = all[j];
        if (a.tag == b.tag) continue;
        const int kind = a.pad && b.pad ? 0 : a.pad || b.pad ? 1 : 2;
        if (values[kind] < 0) continue;
        // Closer than the value and one unit is an error.
        const Real d = Distance(a, b), tolerance = std::max(a.tolerance, b.tolerance);
        const Real limit = Real(values[kind]) + 1;
        if (std::abs(d - limit) < tolerance || std::abs(d) < tolerance) {
          undecided = true;
          break;
        }
        if (d < limit) expected.push_back({i, j, 2 * kind + (d <= 0 ? 2 : 1), d});
      }
    // The regions: violating shapes of one tag within the largest gap and
    // one of each other, joined.
    const Real most = Real(*std::max_element(values, values + 3)) + 1;
    std::vector<size_t> root(all.size());
    for (size_t i = 0; i < all.size(); ++i) root[i] = i;
    const auto find = [&root](size_t i) {
      while (root[i] != i) i = root[i];
      return i;
    };
    std::vector<bool> involved(all.size(), false);
    for (const Expected& e : expected) involved[e.i] = involved[e.j] = true;
    for (size_t i = 0; i < all.size() && !undecided; ++i)
      for (size_t j = i + 1; j < all.size() && involved[i]; ++j) {
        if (!involved[j] || all[i].tag != all[j].tag) continue;
        const Real d = Distance(all[i], all[j]);
        if (std::abs(d - most) < std::max(all[i].tolerance, all[j].tolerance)) undecided = true;
        if (d <= most) root[find(i)] = find(j);
      }
    // Per pair of regions: its first pair, and the pair whose error it gives.
    struct Group {
      size_t first, shown;
      std::vector<size_t> members;
    };
    std::map<std::pair<size_t, size_t>, Group> groups;
    for (size_t k = 0; k < expected.size(); ++k) {
      const size_t ri = find(expected[k].i), rj = find(expected[k].j);
      const auto [g, added] = groups.try_emplace({std::min(ri, rj), std::max(ri, rj)}, Group{k, k, {}});
      g->second.members.push_back(k);
      if (!added && expected[g->second.shown].distance > 0 && expected[k].distance <= 0) g->second.shown = k;
    }
    if (undecided || groups.size() > 100) continue;
    ++fields;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const int32_t result = Check(field.pads, field.traces, values[0], values[1], values[2]);
    EXPECT_EQ(result, expected.empty() ? CHK_NO_ERROR : CHK_ERRORS_FOUND);
    std::vector<Group> ordered;
    for (const auto& [regions, g] : groups) ordered.push_back(g);
    std::sort(ordered.begin(), ordered.end(),
              [](const Group& l, const Group& r) { return l.first < r.first; });
    // Per group its error, then its other pairs' in pair order with negated
    // types: each of its pair's type, within half the gap (and the rounding)
    // of both shapes.
    std::vector<std::pair<size_t, int32_t>> wanted;  // pair, sign of the type
    for (const Group& g : ordered) {
      wanted.push_back({g.shown, 1});
      for (const size_t k : g.members)
        if (k != g.shown) wanted.push_back({k, -1});
    }
    const std::vector<CheckErrorRecord> records = Records();
    ASSERT_EQ(records.size(), wanted.size());
    for (size_t n = 0; n < wanted.size(); ++n) {
      const Expected& e = expected[wanted[n].first];
      const P at{Real(records[n].x), Real(records[n].y)};
      const Real reach = std::max(e.distance, Real{0}) / 2 + 1.5L;
      EXPECT_EQ(records[n].type, wanted[n].second * e.type) << "pair " << e.i << ", " << e.j;
      EXPECT_LE(PointToBody(at, all[e.i]), reach) << "pair " << e.i << ", " << e.j;
      EXPECT_LE(PointToBody(at, all[e.j]), reach) << "pair " << e.i << ", " << e.j;
    }
  }
}

TEST_F(BruteForce, FindsTheSamePairsAndTypes) { CompareFields(100, 0); }

// Most shapes one conductor's hairlines across the whole field, as a pour's
// fill lines: the few others must still meet each line they come near.
TEST_F(BruteForce, FindsTheSamePairsAmongLinesAcrossTheField) { CompareFields(12, 60); }

}  // namespace
