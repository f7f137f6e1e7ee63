// Loop removal on small boards of one net: a pin P, the pins whose paths
// meet it and hand-laid paths that close a loop (or nearly do). After the
// removal every path still runs from its pin to its partner, and the
// clearance check of the routing tests finds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qrt_paths.h"
#include "router/algorithms/loop_removal.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/exports.h"
#include "tests/router/algorithms/board_run.h"
#include "tests/router/algorithms/clearance_check.h"
#include "tests/router/algorithms/run_control.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt::Point;
using Path = std::vector<Point>;

constexpr int32_t kClearance = 1000;
constexpr int32_t M = 1000000;

struct PinSpec {
  Point at;
  int32_t partner;  // index into the pins, -1 none
  Path path;        // empty: not routed
  bool fixed;
};

PinSpec Routed(Point at, int32_t partner, Path path, bool fixed = false) {
  return {at, partner, path, fixed};
}
PinSpec Bare(Point at) { return {at, -1, {}, false}; }

struct Case {
  const char* name;
  std::vector<PinSpec> pins;  // pins[0] is the pin whose loops are removed
  std::vector<Path> after;    // per pin; empty: its path as it was
  int32_t width;
  int32_t layer;  // of P's path; the others on 2
  Path obstacle;  // a trace of another net
};

Case Row(const char* name, std::vector<PinSpec> pins, std::vector<Path> after, int32_t width = 2000,
         int32_t layer = 2, Path obstacle = {}) {
  return {name, pins, after, width, layer, obstacle};
}

// Every routed path (of the net, 0: of every net) runs from its pin to its
// partner in axis-parallel steps, changing layer only at a via.
void ExpectJoined(int32_t net) {
  const lrt::Engine& e = lrt::Ctx();
  for (int32_t node = 1; node <= e.nodeCount; ++node) {
    const lrt::NodeEntry& n = e.nodes[node];
    if (!n.routedPath || !e.nodes.Has(n.partner) || (net && n.net != net)) continue;
    SCOPED_TRACE(node);
    int32_t v = n.routedPath;
    EXPECT_EQ((Point{e.vertices[v].x, e.vertices[v].y}), (Point{n.x, n.y}));
    for (int32_t w = e.vertices[v].next; w; v = w, w = e.vertices[w].next) {
      const lrt::Vertex &a = e.vertices[v], &b = e.vertices[w];
      EXPECT_TRUE(a.x == b.x || a.y == b.y);
      if (b.next && b.layer != a.layer) {
        EXPECT_NE(b.viaType, 0);
      }
    }
    const lrt::NodeEntry& partner = e.nodes[n.partner];
    EXPECT_EQ((Point{e.vertices[v].x, e.vertices[v].y}), (Point{partner.x, partner.y}));
  }
}

class Loops : public lrt_test::EngineBoard {
 protected:
  void Build(const Case& c) {
    const int32_t pad = RoundPadStack(20000, {2, 29}, 5000);
    Package(1, {{0, 0}}, {pad});
    const int32_t count = static_cast<int32_t>(c.pins.size());
    std::vector<lrt_test::Pin> pins;
    for (int32_t i = 0; i < count; ++i) {
      Component(i + 1, 1, c.pins[i].at.x, c.pins[i].at.y);
      pins.push_back({i + 1, 1});
    }
    Component(count + 1, 1, 9 * M, 9 * M + M / 2);
    Component(count + 2, 1, 9 * M + M / 2, 9 * M + M / 2);
    Net(1, "N1", pins);
    Net(2, "N2", {{count + 1, 1}, {count + 2, 1}});
    Outline(0, 0, 10 * M, 10 * M);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    lrt::Engine& e = E();
    nodes_.assign(count + 1, 0);
    for (int32_t node = 1; node <= e.nodeCount; ++node)
      if (e.nodes[node].component >= 1 && e.nodes[node].component <= count + 1)
        nodes_[e.nodes[node].component - 1] = node;
    e.params.clearance = kClearance;
    e.nets[e.nodes[nodes_[0]].net].width = c.width;
    ASSERT_TRUE(e.work.AllocRouteWorkBuffers());
    ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
    e.orderHead = 0;
    for (int32_t i = count - 1; i >= 0; --i) {
      const PinSpec& p = c.pins[i];
      lrt::NodeEntry& n = e.nodes[nodes_[i]];
      n.partner = p.partner >= 0 ? nodes_[p.partner] : 0;
      n.nextInOrder = e.orderHead;
      e.orderHead = nodes_[i];
      if (!p.path.empty()) LayPath(nodes_[i], p.path, i == 0 ? c.layer : 2, c.width);
      if (p.fixed) n.flags |= lrt::kNodeFixed;
    }
    if (!c.obstacle.empty()) LayPath(nodes_[count], c.obstacle, 2, 2000);
  }

  // The points of the pin's routed path, repeated and in-line points once.
  Path PathOf(int32_t index) const {
    const lrt::VertexStore& s = E().vertices;
    Path points;
    for (int32_t v = E().nodes[nodes_[index]].routedPath; v; v = s[v].next) {
      const Point p{s[v].x, s[v].y};
      if (!points.empty() && points.back() == p) continue;
      if (points.size() >= 2) {
        const Point a = points[points.size() - 2], b = points.back();
        if ((a.x == b.x && b.x == p.x) || (a.y == b.y && b.y == p.y)) points.pop_back();
      }
      points.push_back(p);
    }
    return points;
  }

  void Check(const Case& c) {
    for (std::size_t i = 0; i < c.pins.size(); ++i) {
      SCOPED_TRACE(i);
      const Path& expected = i < c.after.size() && !c.after[i].empty() ? c.after[i] : c.pins[i].path;
      EXPECT_EQ(PathOf(static_cast<int32_t>(i)), expected);
    }
    ExpectJoined(E().nodes[nodes_[0]].net);
    EXPECT_EQ(lrt_test::Violations(kClearance, c.name), 0);
  }

  // Each case on a fresh board: the loops at its first pin removed, then
  // checked.
  void RemoveLoopsAtFirstPin(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      TearDown();
      SetUp();
      Build(c);
      EXPECT_EQ(lrt::RemoveLoopsAtPin(E(), nodes_[0]), 1);
      Check(c);
    }
  }

  std::vector<int32_t> nodes_;  // per pin of the case, then the other net's first pin
};

// Q's path ends at P, P's path runs to A: where they meet, the longer of the
// two stretches back to P goes.
TEST_F(Loops, APathIntoThePinAndThePinsOwnPathShareTheShorterStretch) {
  const Point p{2 * M, 2 * M}, q{6 * M, 2 * M}, a{2 * M, 8 * M};
  const Path into = {q, {6 * M, 3 * M}, {2 * M, 3 * M}, p};
  const Path crossing = {p, {3 * M, 2 * M}, {3 * M, 8 * M}, a};
  const Path tallInto = {q, {6 * M, 5 * M}, {2 * M, 5 * M}, p};
  const Point near{4 * M, 2900000}, far{4 * M, 2700000}, beside{4 * M, 3000080}, apart{4 * M, 3000101},
      onLine{4 * M, 3 * M};
  const std::vector<Case> cases = {
      Row("crossing: the path into P gives up its longer stretch",
          {Routed(p, 2, crossing), Routed(q, 0, tallInto), Bare(a)},
          {{}, {q, {6 * M, 5 * M}, {3 * M, 5 * M}, {3 * M, 2 * M}, p}}),
      Row("crossing: P's own path gives up its longer stretch",
          {Routed(p, 2, {p, {5 * M, 2 * M}, {5 * M, 8 * M}, a}), Routed(q, 0, into), Bare(a)},
          {{p, {2 * M, 3 * M}, {5 * M, 3 * M}, {5 * M, 8 * M}, a}}),
      Row("a crossing on different layers is no loop",
          {Routed(p, 2, crossing), Routed(q, 0, tallInto), Bare(a)}, {}, 2000, 29),
      Row("a fixed path is never rebuilt", {Routed(p, 2, crossing), Routed(q, 0, tallInto, true), Bare(a)},
          {}),
      Row("a perpendicular approach 100000 short is closed over free board",
          {Routed(p, 2, {p, {4 * M, 2 * M}, near}), Routed(q, 0, into), Bare(near)},
          {{p, {2 * M, 3 * M}, {4 * M, 3 * M}, near}}),
      Row("a perpendicular approach stays open with another net in the gap",
          {Routed(p, 2, {p, {4 * M, 2 * M}, near}), Routed(q, 0, into), Bare(near)}, {}, 2000, 2,
          {{4002500, 2940000}, {4002500, 2960000}}),
      Row("a perpendicular approach 300000 short stays open",
          {Routed(p, 2, {p, {4 * M, 2 * M}, far}), Routed(q, 0, into), Bare(far)}, {}),
      Row("a parallel run 80 beside is joined by a connector",
          {Routed(p, 2, {p, {1 * M, 2 * M}, {1 * M, beside.y}, beside}), Routed(q, 0, into), Bare(beside)},
          {{p, {2 * M, 3 * M}, {4 * M, 3 * M}, beside}}, 100),
      Row("a parallel run 101 beside stays",
          {Routed(p, 2, {p, {1 * M, 2 * M}, {1 * M, apart.y}, apart}), Routed(q, 0, into), Bare(apart)}, {},
          100),
      Row("a run on the same line is joined where it ends",
          {Routed(p, 2, {p, {1 * M, 2 * M}, {1 * M, 3 * M}, onLine}), Routed(q, 0, into), Bare(onLine)},
          {{p, {2 * M, 3 * M}, onLine}}),
  };
  RemoveLoopsAtFirstPin(cases);
}

// Paths that reach P's partner A: one that ends at A beside P's (the shorter
// stretch to the crossing is kept), and the path into P crossing A's own
// path or a path into A (P's path is rebuilt over the crossing).
TEST_F(Loops, PathsMeetingAtThePartnerAreJoinedWhereTheyCross) {
  const Point p{2 * M, 2 * M}, q{5 * M, 1 * M}, a{2 * M, 8 * M}, r{4 * M, 3 * M};
  const Path around = {p, {1 * M, 2 * M}, {1 * M, 8 * M}, a};
  const Path into = {q, {5 * M, 4 * M}, {2 * M, 4 * M}, p};
  const Path overCrossing = {p, {2 * M, 4 * M}, {4 * M, 4 * M}, {4 * M, 8 * M}, a};
  const Point s{6 * M, 6 * M};
  const std::vector<Case> cases = {
      Row("two paths into A cross",
          {Routed(p, 1, {p, {4 * M, 2 * M}, {4 * M, 8 * M}, a}), Bare(a),
           Routed(s, 1, {s, {3 * M, 6 * M}, {3 * M, 8 * M}, a})},
          {{p, {4 * M, 2 * M}, {4 * M, 6 * M}, {3 * M, 6 * M}, {3 * M, 8 * M}, a}}),
      Row("the path into P crosses A's own path",
          {Routed(p, 2, around), Routed(q, 0, into), Routed(a, 3, {a, {4 * M, 8 * M}, r}), Bare(r)},
          {overCrossing}),
      Row("the path into P crosses another path into A",
          {Routed(p, 2, around), Routed(q, 0, into), Bare(a), Routed(r, 2, {r, {4 * M, 8 * M}, a})},
          {overCrossing}),
  };
  RemoveLoopsAtFirstPin(cases);
}

// The clean-up export asks for another cycle while it removes something,
// and stops asking once the paths are free of loops.
TEST_F(Loops, TheCleanUpAsksAgainUntilNoLoopIsLeft) {
  const Point p{2 * M, 2 * M}, q{6 * M, 5 * M}, a{4 * M, 6 * M};
  const Case c =
      Row("", {Routed(p, 2, {p, {4 * M, 2 * M}, a}), Routed(q, 0, {q, {2 * M, 5 * M}, p}), Bare(a)}, {});
  Build(c);
  E().work.FreeRouteWorkBuffers();
  E().conflicts.FreeConflictBuffers();
  int32_t again = 0;
  ASSERT_EQ(LRT_DeleteLoopsOfTraces(&again), 1);
  EXPECT_EQ(again, 1);
  EXPECT_EQ(PathOf(1), (Path{q, {4 * M, 5 * M}, {4 * M, 2 * M}, p}));
  int32_t cycles = 1;
  while (again && cycles < 10) {
    ASSERT_EQ(LRT_DeleteLoopsOfTraces(&again), 1);
    ++cycles;
  }
  EXPECT_EQ(again, 0);
  EXPECT_LT(cycles, 10);
  // The path into P no longer runs over the corner it closed the loop with.
  for (const Point& point : PathOf(1)) EXPECT_NE(point, (Point{2 * M, 5 * M}));
  ExpectJoined(E().nodes[nodes_[0]].net);
  EXPECT_EQ(lrt_test::Violations(kClearance, "clean-up"), 0);
}

// The run control's clean-up after routing and testing the example and the
// random boards: it stops asking for another cycle within a few, every pin
// routed before keeps a path joining it to its partner, and the clearance
// holds.
class CleanUp : public lrt_test::BoardRun {};

TEST_P(CleanUp, EndsWithEveryConnectionJoinedAndTheClearanceKept) {
  constexpr int32_t kBoardClearance = 25400;
  ASSERT_EQ(DB_LoadDataBase((std::string(QRT_SOURCE_DIR) + "/" + GetParam()).c_str()), 1);
  int32_t frame[4] = {};
  ASSERT_EQ(lrt_test::LoadBoardIntoRouter(kBoardClearance, 25400, 0, frame), 0);
  int32_t routed = 0, done = 0;
  ASSERT_EQ(LRT_RouteFirst(&routed, &done), 1);
  while (!done) ASSERT_EQ(LRT_RouteNext(&routed, &done), 1);
  ASSERT_EQ(lrt_test::TestPass(), 0);
  const lrt::Engine& e = lrt::Ctx();
  std::vector<int32_t> withPaths;
  for (int32_t p = e.orderHead; e.nodes.Has(p); p = e.nodes[p].nextInOrder)
    if (e.nodes[p].routedPath) withPaths.push_back(p);
  int32_t again = 1, cycles = 0;
  for (; again && cycles < 20; ++cycles) ASSERT_EQ(LRT_DeleteLoopsOfTraces(&again), 1);
  EXPECT_EQ(again, 0) << "after " << cycles << " cycles";
  for (int32_t p : withPaths) EXPECT_NE(e.nodes[p].routedPath, 0) << p;
  ExpectJoined(0);
  EXPECT_EQ(lrt_test::Violations(kBoardClearance, "clean-up"), 0);
}

INSTANTIATE_TEST_SUITE_P(Boards, CleanUp, lrt_test::RoutingBoards());

}  // namespace
