// The commands on one connection or one component at a board point: route,
// re-route and delete at a pad, a path or a ratsnest line; and routing one
// component's connections step by step: the count of connection ends on the
// component (two for a connection with both ends on it), one step per
// connection, and a step without a current connection.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "router/engine/bucket_grid.h"
#include "router/engine/exports.h"
#include "router/engine/grid_paths.h"
#include "tests/router/algorithms/run_control.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt_test::EngineBoard;
using Path = std::vector<std::pair<int32_t, int32_t>>;

// Two components of three pads 254,000 apart: net A joins their first pads
// (1,000,000 apart vertically), net B the second and third pads of the first.
class PointCommands : public EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    Outline(0, 0, 3000000, 3000000);
    Package(1, {{0, 0}, {254000, 0}, {508000, 0}}, {RoundPadStack(80000, {2, 29}, 30000)});
    Component(1, 1, 1000000, 1000000);
    Component(2, 1, 1000000, 2000000);
    Net(1, "A", {{1, 1}, {2, 1}});
    Net(2, "B", {{1, 2}, {1, 3}});
    int32_t frame[4] = {};
    ASSERT_EQ(lrt_test::LoadBoardIntoRouter(25400, 25400, 0, frame), 0);
  }
  static int32_t Routed() {
    int32_t pairs = 0, routed = 0;
    LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
    return routed;
  }
  // The pin of net A that carries its connection's path, 0 when none does.
  static int32_t RoutedPinOfA() {
    for (int32_t i = 1; i <= E().nodeCount; ++i)
      if (E().nodes[i].net == 1 && E().nodes[i].routedPath) return i;
    return 0;
  }
  static Path PathOf(int32_t pin) {
    Path out;
    for (int32_t v = E().nodes[pin].routedPath; v; v = E().vertices[v].next)
      out.emplace_back(E().vertices[v].x, E().vertices[v].y);
    return out;
  }
};

TEST_F(PointCommands, ComponentConnectionsAreCountedAndSteppedOnce) {
  int32_t routed = -1, done = 0;
  EXPECT_EQ(LRT_RouteOneConnectFromComponent(&routed, &done), 1);  // nothing current
  EXPECT_EQ(done, 1);
  EXPECT_EQ(routed, -1);

  EXPECT_EQ(LRT_InitForComponentRouting(3000000 - 1, 100), 0);  // no pad there
  LRT_CloseTempBuffer();
  ASSERT_EQ(LRT_InitForComponentRouting(1000000, 1000000), 3);
  int32_t steps = 0;
  for (done = 0; done == 0 && steps < 10; ++steps)
    ASSERT_EQ(LRT_RouteOneConnectFromComponent(&routed, &done), 1);
  EXPECT_EQ(steps, 2);
  LRT_CloseTempBuffer();
  int32_t pairs = 0, routedPairs = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routedPairs);
  EXPECT_EQ(pairs, 2);
  EXPECT_EQ(routedPairs, 2);  // each connection once
}

TEST_F(PointCommands, RouteRerouteAndDeleteAtAPoint) {
  EXPECT_EQ(Routed(), 0);
  LRT_RoutOneTrace(3000000 - 1, 100);  // nothing there
  EXPECT_EQ(Routed(), 0);
  LRT_RoutOneTrace(1000000, 1000000);
  ASSERT_EQ(Routed(), 1);
  const int32_t pin = RoutedPinOfA();
  ASSERT_NE(pin, 0);
  // Clicking either end of the routed connection again routes nothing more.
  LRT_RoutOneTrace(1000000, 2000000);
  EXPECT_EQ(Routed(), 1);

  // Re-routed on the path between the pads: a new path (new vertices).
  const int32_t first = E().nodes[pin].routedPath;
  LRT_DelRoutOneTrace(1000000, 1500000);
  EXPECT_EQ(Routed(), 1);
  ASSERT_NE(RoutedPinOfA(), 0);
  EXPECT_NE(E().nodes[RoutedPinOfA()].routedPath, first);

  // A re-route that cannot route keeps the old path, its very vertices.
  const Path old = PathOf(RoutedPinOfA());
  const int32_t kept = E().nodes[RoutedPinOfA()].routedPath;
  E().params.throughHoleRouting = 0;  // nothing through-hole routes now
  LRT_DelRoutOneTrace(1000000, 1500000);
  E().params.throughHoleRouting = 1;
  ASSERT_NE(RoutedPinOfA(), 0);
  EXPECT_EQ(E().nodes[RoutedPinOfA()].routedPath, kept);
  EXPECT_EQ(PathOf(RoutedPinOfA()), old);
  EXPECT_EQ(Routed(), 1);

  // A fixed connection is neither deleted nor re-routed.
  E().nodes[RoutedPinOfA()].flags |= lrt::kNodeFixed;
  LRT_DeleteOneTrace(1000000, 1500000);
  LRT_DelRoutOneTrace(1000000, 1500000);
  EXPECT_EQ(PathOf(RoutedPinOfA()), old);
  E().nodes[RoutedPinOfA()].flags &= ~lrt::kNodeFixed;

  LRT_DeleteOneTrace(1000000, 1500000);
  EXPECT_EQ(Routed(), 0);
  EXPECT_EQ(RoutedPinOfA(), 0);
}

TEST_F(PointCommands, AReRouteRemovesTheFanoutOfThePinElseOfItsPartner) {
  LRT_RoutOneTrace(1000000, 1000000);
  const int32_t pin = RoutedPinOfA();
  ASSERT_NE(pin, 0);
  const int32_t partner = E().nodes[pin].partner;
  ASSERT_TRUE(E().nodes.Has(partner));
  // A short fanout of the partner to the right, on the upper layer.
  lrt::NodeEntry& p = E().nodes[partner];
  const int32_t first = E().vertices.StartPinPath(p, p.x, p.y, 0, 25400, 2);
  ASSERT_NE(E().vertices.InsertVertexAfter(first, p.x + 127000, p.y, 0, 25400, 2), 0);
  ASSERT_TRUE(E().vertices.CommitPinPaths(p));
  p.fanoutPath = p.routedPath;
  p.routedPath = 0;
  ASSERT_TRUE(lrt::InsertFanoutIntoGrid(E(), partner));

  LRT_DelRoutOneTrace(1000000, 1500000);
  ASSERT_EQ(Routed(), 1);
  EXPECT_EQ(E().nodes[partner].fanoutPath, 0);
}

TEST_F(PointCommands, EmptyBoardNearTheSelectedNetsRatsnestLineRoutesIt) {
  // 40,000 beside the line of A, away from every pad.
  LRT_RoutOneTrace(1040000, 1500000);
  EXPECT_EQ(Routed(), 0);  // no net selected
  E().params.selectedNet = 1;
  LRT_RoutOneTrace(1060000, 1500000);
  EXPECT_EQ(Routed(), 0);  // beyond 50,800
  LRT_RoutOneTrace(1040000, 1500000);
  EXPECT_EQ(Routed(), 1);
  EXPECT_NE(RoutedPinOfA(), 0);
}

TEST_F(PointCommands, AComponentsRoutesAreDeletedAndRoutedAtItsPad) {
  LRT_RoutOneComponent(1000000, 1000000);
  EXPECT_EQ(Routed(), 2);
  LRT_DeleteOneComponent(1000000, 2000000);  // the second component: only A
  EXPECT_EQ(Routed(), 1);
  EXPECT_EQ(RoutedPinOfA(), 0);
  LRT_DeleteOneComponent(1000000, 1000000);
  EXPECT_EQ(Routed(), 0);
}

// Two single surface pads of net A 1,000,000 apart, fanouts enabled, and
// a wall of net B across the board on both layers, laid after A is routed.
class SurfacePadReroute : public EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    Outline(0, 0, 3000000, 3000000);
    Package(1, {{0, 0}}, {RoundPadStack(0, {2}, 30000)});
    Package(2, {{0, 0}, {2800000, 0}}, {RoundPadStack(30000, {2, 29}, 40000)});
    Component(1, 1, 1000000, 1000000);
    Component(2, 1, 1000000, 2000000);
    Component(3, 2, 100000, 1500000);
    // The design's via 1, which the fanouts lay.
    ASSERT_EQ(OM_Add(DB_PadStackMap(), RoundPadStack(15000, {2, 29}, 15000), 1), 1);
    Net(1, "A", {{1, 1}, {2, 1}});
    Net(2, "B", {{3, 1}, {3, 2}});
    int32_t frame[4] = {};
    ASSERT_EQ(lrt_test::LoadBoardIntoRouter(25400, 25400, 0, frame), 0);
    LRT_SetFanOutsEnableDisable(1, 1);
  }
};

// A re-route that fans the ends out but finds no way past the wall keeps
// the old path and leaves no fanout behind: one made with the old path out
// of the grid put its via beside the old path's own.
TEST_F(SurfacePadReroute, AFailedReRouteLeavesNoFanoutItMade) {
  LRT_RoutOneTrace(1000000, 1000000);
  int32_t a = 0, b = 0;
  for (int32_t i = 1; i <= E().nodeCount; ++i) {
    if (E().nodes[i].net == 1 && E().nodes[i].routedPath) a = i;
    if (E().nodes[i].net == 2 && E().nodes[i].partner) b = i;
  }
  ASSERT_TRUE(a && b);
  const std::size_t vertices = E().vertices.LiveValues(E().nodes[a].routedPath).size();
  LayPath(b, std::vector<lrt::PointEntry>{{30000, 1500000, 2}, {2970000, 1500000, 29}, {30000, 1500000, 29}},
          25400);

  LRT_DelRoutOneTrace(1000000, 1200000);
  ASSERT_NE(E().nodes[a].routedPath, 0);
  EXPECT_EQ(E().vertices.LiveValues(E().nodes[a].routedPath).size(), vertices);
  for (int32_t i = 1; i <= E().nodeCount; ++i) EXPECT_EQ(E().nodes[i].fanoutPath, 0) << "pin " << i;
}

}  // namespace
