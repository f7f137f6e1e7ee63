// Vias of paths joined to the same pins: a via moves onto the other path's
// via within reach, and the path stays axis-parallel from pin to partner.
#include <gtest/gtest.h>

#include <vector>

#include "router/algorithms/via_checks.h"
#include "router/engine/grid_paths.h"
#include "router/engine/path_steps.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt::Point;

struct Case {
  int32_t offset, reach;
  Point via;  // where A's via ends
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

INSTANTIATE_TEST_SUITE_P(Reach, SharedVia,
                         ::testing::Values(Case{1000, 1000, {2001000, 1000000}},     // one common via
                                           Case{1000, 999, {2000000, 1000000}},      // beyond reach: stays
                                           Case{0, 1000000, {2000000, 1000000}},     // already shared
                                           Case{-1000, 5000, {1999000, 1000000}}));  // the other side

}  // namespace
