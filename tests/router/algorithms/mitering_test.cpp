// Mitering on a board of two pins of one net with a hand-laid routed path:
// free corners are cut by the shorter leg, at most one inch on each leg.
#include <gtest/gtest.h>

#include <vector>

#include "router/algorithms/mitering.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/grid_paths.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt::Point;
using lrt_test::EngineBoard;

class Miter : public EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    const int32_t pad = RoundPadStack(20000, {2, 29}, 5000);
    Package(1, {{0, 0}}, {pad});
    Component(1, 1, 9500000, 500000);
    Component(2, 1, 9500000, 9500000);
    Component(3, 1, 500000, 9500000);
    Component(4, 1, 500000, 500000);
    Net(1, "N1", {{1, 1}, {2, 1}});
    Net(2, "N2", {{3, 1}, {4, 1}});
    Outline(0, 0, 10000000, 10000000);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    lrt::Engine& e = E();
    for (int32_t node = 1; node <= e.nodeCount; ++node) {
      if (e.nodes[node].component == 1) pin_ = node;
      if (e.nodes[node].component == 3) other_ = node;
      e.nodes[node].nextInOrder = 0;
    }
    ASSERT_NE(pin_, 0);
    e.orderHead = pin_;
    e.params.clearance = 1000;
  }

  void Lay(const std::vector<Point>& points, int32_t layer = 2) { LayFor(pin_, points, layer); }
  void LayFor(int32_t pin, const std::vector<Point>& points, int32_t layer = 2) {
    lrt::Engine& e = E();
    int32_t v = e.vertices.StartPinPath(e.nodes[pin], points[0].x, points[0].y, 0, 2000, layer);
    for (std::size_t i = 1; i < points.size(); ++i)
      v = e.vertices.InsertVertexAfter(v, points[i].x, points[i].y, 0, 2000, layer);
    ASSERT_NE(v, 0);
    ASSERT_TRUE(e.vertices.CommitPinPaths(e.nodes[pin]));
    ASSERT_TRUE(lrt::InsertPathIntoGrid(e, pin));
  }

  // The live points of the routed path, repeated points once.
  std::vector<Point> Path() const {
    std::vector<Point> points;
    const lrt::VertexStore& s = E().vertices;
    int32_t v = E().nodes[pin_].routedPath;
    while (v && (s[v].flags & lrt::kVertexDeleted)) v = s[v].next;
    for (; v; v = s.NextLiveVertex(v))
      if (points.empty() || points.back() != Point{s[v].x, s[v].y}) points.push_back({s[v].x, s[v].y});
    return points;
  }

  // Each path laid alone is mitered once into its mitered points.
  struct Case {
    const char* name;
    std::vector<Point> path, mitered;
  };
  void ExpectMitered(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Lay(c.path);
      EXPECT_EQ(lrt::GlobalSmoothOfTraces(E(), true), 2);
      EXPECT_EQ(Path(), c.mitered);
      E().vertices.FreePinPath(E().nodes[pin_]);
    }
  }

  int32_t pin_ = 0, other_ = 0;
};

TEST_F(Miter, AFreeCornerIsCutByItsShorterLegAtMostOneInch) {
  ExpectMitered({
      {"both legs over an inch",
       {{1000000, 1000000}, {5000000, 1000000}, {5000000, 5000000}},
       {{1000000, 1000000}, {2460000, 1000000}, {5000000, 3540000}, {5000000, 5000000}}},
      {"the shorter leg vanishes into the cut",
       {{1000000, 1000000}, {1300000, 1000000}, {1300000, 3000000}},
       {{1000000, 1000000}, {1300000, 1300000}, {1300000, 3000000}}},
      {"the shorter leg first",
       {{5000000, 5000000}, {5000000, 4000000}, {1000000, 4000000}},
       {{5000000, 5000000}, {4000000, 4000000}, {1000000, 4000000}}},
  });
}

// A right angle between two diagonal legs (a corner earlier cuts left) is
// cut between its legs: across the corner, never out of it.
TEST_F(Miter, ADiagonalCornerIsCutBetweenItsLegs) {
  ExpectMitered({
      {"legs to the lower and upper right",
       {{2600000, 1400000}, {2000000, 2000000}, {3000000, 3000000}},
       {{2600000, 1400000}, {2600000, 2600000}, {3000000, 3000000}}},
      {"legs to the upper and lower right",
       {{3000000, 3000000}, {2000000, 2000000}, {2600000, 1400000}},
       {{3000000, 3000000}, {2600000, 2600000}, {2600000, 1400000}}},
      {"legs to the upper left and right",
       {{1400000, 2600000}, {2000000, 2000000}, {3000000, 3000000}},
       {{1400000, 2600000}, {2600000, 2600000}, {3000000, 3000000}}},
  });
}

TEST_F(Miter, ACornerAtALayerChangeAViaAndAFixedPinKeepTheirRightAngle) {
  lrt::Engine& e = E();
  Lay({{1000000, 1000000}, {5000000, 1000000}, {5000000, 5000000}});
  e.vertices[e.vertices.NextLiveVertex(e.nodes[pin_].routedPath)].layer = 29;
  EXPECT_EQ(lrt::GlobalSmoothOfTraces(e, true), 1);
  e.vertices.FreePinPath(e.nodes[pin_]);
  // A via on the corner stays where it is: moved along a leg, its pad
  // would reach copper on its other layers unmeasured.
  const std::vector<Point> atVia = {{1000000, 1000000}, {5000000, 1000000}, {5000000, 5000000}};
  Lay(atVia);
  e.vertices[e.vertices.NextLiveVertex(e.nodes[pin_].routedPath)].viaType = 1;
  EXPECT_EQ(lrt::GlobalSmoothOfTraces(e, true), 1);
  EXPECT_EQ(Path(), atVia);
  e.vertices.FreePinPath(e.nodes[pin_]);
  Lay({{1000000, 1000000}, {5000000, 1000000}, {5000000, 5000000}});
  e.nodes[pin_].flags |= lrt::kNodeFixed;
  EXPECT_EQ(lrt::GlobalSmoothOfTraces(e, true), 1);
  EXPECT_EQ(lrt::GlobalSmoothOfTraces(e, false), 2);
}

TEST_F(Miter, ATraceOfAnotherNetInsideTheCornerWaitsForTheLenientSweepAndLimitsTheCut) {
  lrt::Engine& e = E();
  const std::vector<Point> corner = {{1000000, 1000000}, {5000000, 1000000}, {5000000, 5000000}};
  LayFor(other_, {{3500000, 2000000}, {4900000, 2000000}});
  Lay(corner);
  ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
  e.router.workingClearance = 1000;
  lrt::Mitering strict;
  ASSERT_TRUE(lrt::MiterPath(e, strict, pin_, e.nodes[pin_].routedPath));
  EXPECT_FALSE(strict.anythingCut);
  EXPECT_EQ(Path(), corner);
  // Its nearer end lies 550000 into the corner: (550000 x 141 / 100 - 1000
  // - 1000 - 1000) x 141 / 100 on each leg.
  EXPECT_EQ(lrt::GlobalSmoothOfTraces(e, true), 2);
  EXPECT_EQ(Path(), (std::vector<Point>{
                        {1000000, 1000000}, {3910775, 1000000}, {5000000, 2089225}, {5000000, 5000000}}));
}

}  // namespace
