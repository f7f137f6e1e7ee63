// Vias of paths joined to the same pins: a via moves onto the other path's
// via within reach, and the path stays axis-parallel from pin to partner. A
// via beside a drilled end pin, within reach of its own pad, is not drilled
// into the pin's hole.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "router/algorithms/via_checks.h"
#include "router/engine/grid_paths.h"
#include "router/engine/path_steps.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt::Point;

struct Case {
  int32_t offset, reach;
  Point via;          // where A's via ends
  bool bare = false;  // C's via a bare hole of the same size (no pad items)
};

// Pin A (component 1) routed to its partner B (2) through a via at
// (2000000, 1000000); pin C (3), whose partner is A, routed to A through a
// via `offset` farther in x.
class SharedVia : public lrt_test::EngineBoard, public ::testing::WithParamInterface<Case> {
 protected:
  void Build(int32_t offset) {
    Package(1, {{0, 0}}, {RoundPadStack(20000, {2, 29}, 10000)});
    Component(1, 1, 1000000, 1000000);
    Component(2, 1, 2000000, 2000000);
    Component(3, 1, 2000000 + offset, 3000000);
    Net(1, "N1", {{1, 1}, {2, 1}, {3, 1}});
    Outline(0, 0, 4000000, 4000000);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    lrt::Engine& e = E();
    for (int32_t node = 1; node <= e.nodeCount; ++node)
      if (e.nodes[node].component) pins_[e.nodes[node].component] = node;
    e.params.clearance = 2540;
    e.viaTypes[3].word[lrt::kViaDiameterWord] = 20000;
    e.viaTypes[3].pads = true;
    e.viaTypes[3].padLayers = 1u << 2 | 1u << 29;
    e.viaTypes[4] = e.viaTypes[3];
    e.viaTypes[4].pads = false;
    e.nets[e.nodes[pins_[1]].net].viaType = 3;
    e.nodes[pins_[1]].partner = pins_[2];
    e.nodes[pins_[2]].partner = 0;
    e.nodes[pins_[3]].partner = pins_[1];
    Path(pins_[1], {{1000000, 1000000, 0, 2}, {2000000, 1000000, 3, 29}, {2000000, 2000000, 0, 29}});
    Path(pins_[3],
         {{2000000 + offset, 3000000, 0, 29}, {2000000 + offset, 1000000, 3, 2}, {1000000, 1000000, 0, 2}});
    ASSERT_TRUE(e.work.AllocRouteWorkBuffers());
    ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
  }
  struct P {
    int32_t x, y, via, layer;
  };
  void Path(int32_t pin, std::vector<P> points) {
    lrt::Engine& e = E();
    int32_t v =
        e.vertices.StartPinPath(e.nodes[pin], points[0].x, points[0].y, points[0].via, 2540, points[0].layer);
    for (std::size_t i = 1; i < points.size(); ++i)
      ASSERT_NE(
          v = e.vertices.InsertVertexAfter(v, points[i].x, points[i].y, points[i].via, 2540, points[i].layer),
          0);
    ASSERT_TRUE(e.vertices.CommitPinPaths(e.nodes[pin]));
    ASSERT_TRUE(lrt::InsertPathIntoGrid(e, pin));
  }
  std::vector<Point> Vias(int32_t pin) const {
    std::vector<Point> out;
    for (int32_t v = E().nodes[pin].routedPath; v; v = E().vertices.NextLiveVertex(v))
      if (E().vertices[v].viaType) out.push_back(lrt::PointOf(E().vertices[v]));
    return out;
  }
  int32_t pins_[4] = {};
};

TEST_P(SharedVia, AViaWithinReachMovesOntoTheJoinedPathsVia) {
  const Case& c = GetParam();
  Build(c.offset);
  if (c.bare)
    for (int32_t v = E().nodes[pins_[3]].routedPath; v; v = E().vertices.NextLiveVertex(v))
      if (E().vertices[v].viaType) E().vertices[v].viaType = 4;
  ASSERT_TRUE(lrt::ShareViasWithJoinedPaths(E(), pins_[1], c.reach));
  EXPECT_EQ(Vias(pins_[1]), std::vector<Point>{c.via});
  // Still axis-parallel from A to B.
  const lrt::Engine& e = E();
  int32_t last = 0;
  for (int32_t v = e.nodes[pins_[1]].routedPath, w = e.vertices.NextLiveVertex(v); w;
       v = w, w = e.vertices.NextLiveVertex(w)) {
    EXPECT_TRUE(e.vertices[v].x == e.vertices[w].x || e.vertices[v].y == e.vertices[w].y);
    last = w;
  }
  EXPECT_EQ(lrt::PointOf(e.vertices[last]), (Point{2000000, 2000000}));
}

// The last: C's via within reach is a bare hole, so A's via stays.
INSTANTIATE_TEST_SUITE_P(Reach, SharedVia,
                         ::testing::Values(Case{1000, 1000, {2001000, 1000000}},   // one common via
                                           Case{1000, 999, {2000000, 1000000}},    // beyond reach: stays
                                           Case{0, 1000000, {2000000, 1000000}},   // already shared
                                           Case{-1000, 5000, {1999000, 1000000}},  // the other side
                                           Case{1000, 1000, {2000000, 1000000}, true}));

struct EndCase {
  const char* what;
  bool drilled;  // the pins' pads: drilled on both sides, or surface pads
  int32_t stub;  // from the via to the pin it stands beside
  bool atStart;  // beside the path's own pin, else beside the partner
  bool viaStays;
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }
};

// Pin A (component 1) routed to B (2): along y on layer 29, along x on
// layer 2, with the via where the layers change `stub` away from B (or from
// A, the path mirrored).
class ViaBesideDrilledEnd : public lrt_test::EngineBoard, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ViaBesideDrilledEnd, GoesWhenThePinJoinsTheLayers) {
  const EndCase& c = GetParam();
  Package(1, {{0, 0}}, {c.drilled ? RoundPadStack(71120, {2, 29}, 76200) : RoundPadStack(0, {2}, 76200)});
  Component(1, 1, 1000000, 1000000);
  Component(2, 1, 2000000, 2000000);
  Net(1, "N1", {{1, 1}, {2, 1}});
  Outline(0, 0, 4000000, 4000000);
  EnableLayers({2, 29});
  ASSERT_TRUE(Load());
  lrt::Engine& e = E();
  int32_t a = 0, b = 0;
  for (int32_t node = 1; node <= e.nodeCount; ++node) {
    if (e.nodes[node].component == 1) a = node;
    if (e.nodes[node].component == 2) b = node;
  }
  ASSERT_TRUE(a && b);
  // A 36 mil via and a 15 mil trace: the stub may be 3810 long. Its 20 mil
  // drill keeps 10 mil from the pin's 28 mil hole 34 mil away (86360).
  e.viaTypes[1].word[lrt::kViaDiameterWord] = 91440;
  e.viaTypes[1].word[lrt::kViaDrillWord] = 50800;
  e.params.clearance = 25400;
  e.nodes[a].partner = b;
  e.nodes[b].partner = 0;
  struct P {
    int32_t x, y, via, layer;
  };
  // Near B: A -29-> corner -29-> via -2-> B; near A the same from A's side.
  const std::vector<P> path = c.atStart ? std::vector<P>{{1000000, 1000000, 0, 29},
                                                         {1000000 + c.stub, 1000000, 1, 2},
                                                         {1000000 + c.stub, 2000000, 0, 2},
                                                         {2000000, 2000000, 0, 2}}
                                        : std::vector<P>{{1000000, 1000000, 0, 29},
                                                         {1000000, 2000000 - c.stub, 0, 29},
                                                         {2000000, 2000000 - c.stub, 1, 2},
                                                         {2000000, 2000000, 0, 2}};
  int32_t v = e.vertices.StartPinPath(e.nodes[a], path[0].x, path[0].y, path[0].via, 38100, path[0].layer);
  for (std::size_t i = 1; i < path.size(); ++i)
    ASSERT_NE(v = e.vertices.InsertVertexAfter(v, path[i].x, path[i].y, path[i].via, 38100, path[i].layer),
              0);
  ASSERT_TRUE(e.vertices.CommitPinPaths(e.nodes[a]));
  ASSERT_TRUE(e.work.AllocRouteWorkBuffers());
  ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));

  ASSERT_TRUE(lrt::ImproveViaPositions(e, a));
  std::vector<Point> points, vias;
  std::vector<int32_t> layers;
  for (int32_t w = e.nodes[a].routedPath; w; w = e.vertices.NextLiveVertex(w)) {
    points.push_back(lrt::PointOf(e.vertices[w]));
    layers.push_back(e.vertices[w].layer);
    if (e.vertices[w].viaType) vias.push_back(points.back());
  }
  ASSERT_EQ(points.size(), 4u) << c.what;
  EXPECT_EQ(points.front(), (Point{1000000, 1000000})) << c.what;
  EXPECT_EQ(points.back(), (Point{2000000, 2000000})) << c.what;
  EXPECT_EQ(vias.size(), c.viaStays ? 1u : 0u) << c.what;
  // Without the via one layer runs from pin to pin.
  if (!c.viaStays) {
    EXPECT_EQ(layers[0], layers[1]) << c.what;
    EXPECT_EQ(layers[1], layers[2]) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ViaBesideDrilledEnd,
    ::testing::Values(EndCase{"a hair beside the partner", true, 25, false, false},
                      EndCase{"a hair beside the own pin", true, 25, true, false},
                      EndCase{"the stub just within the via's pad", true, 26670, false, false},
                      EndCase{"the stub past the via's pad, the drill in the pin's hole", true, 26671, false,
                              false},
                      EndCase{"the drill a unit too near the pin's hole", true, 86359, false, false},
                      EndCase{"the drill the clearance from the pin's hole", true, 86360, false, true},
                      EndCase{"a surface pad needs its via", false, 25, false, true}));

}  // namespace
