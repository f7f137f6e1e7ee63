// SMD pads in a copper area of their net get their connection into it before
// routing: a stub on the pad's layer when the pad lies inside the area on its
// own layer, a via fanout when the area lies on the other layer, a via beside
// each outline point of an area inside another; a pad outside every area
// gets none.
#include <gtest/gtest.h>

#include <vector>

#include "router/algorithms/area_fanout.h"
#include "router/engine/engine.h"
#include "router/engine/path_steps.h"
#include "tests/router/algorithms/clearance_check.h"
#include "tests/router/algorithms/fanout_board.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt::Point;

constexpr int32_t kClearance = 10000, kWidth = 10000, kVia = 60000, kPad = 20000;
constexpr int32_t kY = 2000000, kOnTop = 2000000, kBelow = 2400000, kOutside = 4000000, kOther = 2200000;

class AreaFanout : public lrt_test::EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    Package(1, {{0, 0}}, {RoundPadStack(0, {2}, kPad)});
    Package(2, {{0, 0}}, {RoundPadStack(0, {29}, kPad)});
    Component(1, 1, kOnTop, kY);
    Component(2, 2, kBelow, kY);
    Component(3, 1, kOutside, kY);
    Component(4, 2, kOther, kY + 100000);
    Component(5, 2, kOutside, kY + 1000000);
    Net(1, "GND", {{1, 1}, {2, 1}, {3, 1}});
    Net(2, "SIG", {{4, 1}, {5, 1}});
    CopperArea(1, {{1800000, 1800000}, {2600000, 1800000}, {2600000, 2200000}, {1800000, 2200000}});
    // A small area of the net on the other layer, inside the first.
    CopperArea(1, {{1850000, 2050000}, {1950000, 2050000}, {1950000, 2150000}, {1850000, 2150000}}, 29);
    Outline(0, 0, 6000000, 4000000);
    EnableLayers({2, 29});
    lrt::Engine& e = E();
    e.params.loadCopper = 1;
    e.params.clearance = kClearance;
    ASSERT_TRUE(Load()) << Codes().first << "/" << Codes().second;
    lrt_test::TwoLayerFanoutBoard(e, kClearance, kWidth, kVia, false);
    for (int32_t n = 1; n <= e.nodeCount; ++n) {
      if (e.nodes[n].component == 1) onTop_ = n;
      if (e.nodes[n].component == 2) below_ = n;
      if (e.nodes[n].component == 3) outside_ = n;
    }
    ASSERT_TRUE(onTop_ && below_ && outside_);
    ASSERT_TRUE(e.work.AllocRouteWorkBuffers());
    ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
  }

  std::vector<lrt::Vertex> Fanout(int32_t pin) const {
    std::vector<lrt::Vertex> path;
    for (int32_t v = E().nodes[pin].fanoutPath; v; v = E().vertices.NextLiveVertex(v))
      path.push_back(E().vertices[v]);
    return path;
  }

  int32_t onTop_ = 0, below_ = 0, outside_ = 0;
};

TEST_F(AreaFanout, EveryPadInTheAreaGetsItsConnectionIntoIt) {
  lrt::Engine& e = E();
  ASSERT_NE(e.nodes[onTop_].flags & lrt::kNodeTouchesArea1, 0);
  ASSERT_NE(e.nodes[below_].flags & lrt::kNodeTouchesArea2, 0);
  ASSERT_EQ(e.nodes[outside_].flags & (lrt::kNodeTouchesArea1 | lrt::kNodeTouchesArea2), 0);
  ASSERT_TRUE(lrt::FanoutAreaSmdPins(e));

  // Inside on its own layer: a stub toward the side nearest below and left
  // of the pad, a quarter via and the widened width beyond its edge, and 2
  // further; every vertex half the width plus the clearance wide.
  const int32_t g = kWidth / 2 + kClearance, reach = kPad + kVia / 4 + g;
  const std::vector<lrt::Vertex> stub = Fanout(onTop_);
  ASSERT_EQ(stub.size(), 3u);
  const std::vector<Point> points = {{kOnTop, kY}, {kOnTop - reach, kY}, {kOnTop - reach, kY + 2}};
  for (std::size_t i = 0; i < stub.size(); ++i) {
    EXPECT_EQ(lrt::PointOf(stub[i]), points[i]) << i;
    EXPECT_EQ(stub[i].layer, 2) << i;
    EXPECT_EQ(stub[i].width, g) << i;
    EXPECT_EQ(stub[i].viaType, 0) << i;
  }
  EXPECT_NE(e.nodes[onTop_].flags & lrt::kNodeFanout, 0);

  // The area on the other layer: a via fanout from the pad on its own layer.
  const std::vector<lrt::Vertex> via = Fanout(below_);
  ASSERT_GE(via.size(), 2u);
  EXPECT_EQ(lrt::PointOf(via.front()), (Point{kBelow, kY}));
  EXPECT_EQ(via.front().layer, 29);
  EXPECT_NE(via.back().viaType, 0);
  EXPECT_EQ(lrt_test::Violations(kClearance, "copper-area fanout"), 0);

  // The outline points of the small area reach the large one through a via
  // 2 beside each, on a path of their own.
  int32_t outlinePoints = 0;
  for (int32_t n = 1; n <= e.nodeCount; ++n) {
    const lrt::NodeEntry& node = e.nodes[n];
    if (!(node.flags & lrt::kNodeAreaOutlinePoint) || !(node.flags & lrt::kNodeTouchesArea2)) continue;
    ++outlinePoints;
    const std::vector<lrt::Vertex> path = Fanout(n);
    ASSERT_EQ(path.size(), 2u) << n;
    EXPECT_EQ(lrt::PointOf(path[0]), lrt::NodePoint(node));
    EXPECT_EQ(path[0].viaType, 0);
    EXPECT_EQ(lrt::PointOf(path[1]), (Point{node.x + 2, node.y}));
    EXPECT_EQ(path[1].viaType, 1);
  }
  EXPECT_GT(outlinePoints, 0);
  EXPECT_EQ(lrt_test::Violations(kClearance, "outline point vias"), 0);

  // Outside every area: none, and none needed; a pin that has its
  // connection keeps it.
  EXPECT_EQ(e.nodes[outside_].fanoutPath, 0);
  EXPECT_TRUE(lrt::FanoutAreaSmdPin(e, outside_));
  EXPECT_EQ(e.nodes[outside_].fanoutPath, 0);
  const int32_t first = e.nodes[onTop_].fanoutPath;
  EXPECT_TRUE(lrt::FanoutAreaSmdPin(e, onTop_));
  EXPECT_EQ(e.nodes[onTop_].fanoutPath, first);
}

}  // namespace
