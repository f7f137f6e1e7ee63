// The connection router's choices: the trial order of the candidates, which
// corner vias are used, the retry against a pin already joined to the
// partner, and the last one-bend try that is thrown away when too long.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "router/algorithms/connection_router.h"
#include "router/algorithms/fixed_shapes.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt::Point;

std::vector<int32_t> TrialOrder(std::vector<int64_t> costs) {
  std::vector<int32_t> offered;
  std::size_t position = 0;
  for (int32_t j; (j = lrt::NextTrialCandidate(costs, position)) >= 0;) offered.push_back(j);
  return offered;
}

TEST(TrialOrder, CheapestFromTheVisitOnAndNeverOneThatWasPassed) {
  const struct {
    std::vector<int64_t> costs;
    std::vector<int32_t> offered;
  } cases[] = {
      {{5, 3, 0, 0}, {1}},     // candidate 2 and then never candidate 1
      {{3, 5, 0, 0}, {0, 1}},  // in order when the first is the cheapest
      {{4, 4, 2, 0}, {2, 1}},  // the first of equal costs; the passed one is never offered
      {{0, 0, 0, 0}, {}},      // nothing built
      {{2, 4, 4, 1, 0, 0, 0, 9}, {3, 1, 2, 7}},
  };
  for (const auto& c : cases) EXPECT_EQ(TrialOrder(c.costs), c.offered);
}

TEST(CornerVia, NeverNearerThanTwentyToAnEndNorBeyondTheLimit) {
  const Point a{0, 0}, b{100000, 100000};
  const struct {
    Point v;
    bool first;
    bool usable;
  } cases[] = {
      {{0, 19}, true, false},           // 19 from A
      {{0, 20}, true, true},            // 20 from A
      {{100000, 99981}, false, false},  // 19 from B
      {{99990, 99990}, true, true},     // 20 from B, 10 off a leg of corner 1
      {{50000, 50000}, true, false},    // off both legs of corner 1 by more than the limit
      {{10, 99980}, true, true},        // near corner 1, 30 from B
      {{99990, 10}, false, true},       // near corner 2
  };
  for (const auto& c : cases)
    EXPECT_EQ(lrt::CornerViaUsable(c.v, a, b, c.first, 1000), c.usable) << c.v.x << "," << c.v.y;
}

TEST(LastBendTry, APathLongerThanOnePointTwoTimesTheDistanceIsDropped) {
  EXPECT_FALSE(lrt::LastBendTooLong(120, 60, 40));
  EXPECT_TRUE(lrt::LastBendTooLong(121, 60, 40));
  EXPECT_FALSE(lrt::LastBendTooLong(1200000, 1000000, 0));
  EXPECT_TRUE(lrt::LastBendTooLong(1200001, 0, 1000000));
}

constexpr int32_t kX = 2000000, kY = 2000000;

// Pins A, B and C of one net: A's partner is C, B already reaches C.
class Retry : public lrt_test::EngineBoard {
 protected:
  void Build(Point b) {
    const int32_t pad = RoundPadStack(20000, {2, 29}, 10000);
    Package(1, {{0, 0}}, {pad});
    Component(1, 1, kX, kY);
    Component(2, 1, b.x, b.y);
    Component(3, 1, kX + 400000, kY + 600000);
    Net(1, "N1", {{1, 1}, {2, 1}, {3, 1}});
    Outline(0, 0, 4000000, 4000000);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    lrt::Engine& e = E();
    for (int32_t node = 1; node <= e.nodeCount; ++node) pins_[e.nodes[node].component] = node;
    e.params.clearance = 2540;
    e.params.preferredAxis[2] = 1;
    e.params.preferredAxis[29] = 2;
    e.params.wrongLimit = 100000;
    e.nets[e.nodes[pins_[1]].net].width = 2540;
    e.nets[e.nodes[pins_[1]].net].layerMask = (1 << 2) | (1 << 29);
    e.nodes[pins_[1]].partner = pins_[3];
    e.nodes[pins_[2]].partner = pins_[3];
    e.nodes[pins_[3]].partner = 0;
    const lrt::NodeEntry& c = e.nodes[pins_[3]];
    const int32_t v = e.vertices.StartPinPath(e.nodes[pins_[2]], b.x, b.y, 0, 2540, 2);
    ASSERT_NE(e.vertices.InsertVertexAfter(v, c.x, b.y, 0, 2540, 29), 0);
    ASSERT_NE(e.vertices.InsertVertexAfter(e.vertices[v].next, c.x, c.y, 0, 2540, 29), 0);
    e.params.bendShapes = 0;
    e.params.viaNumber = 0;
    ASSERT_TRUE(e.work.AllocRouteWorkBuffers());
    ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
  }
  int32_t pins_[4] = {};
};

TEST_F(Retry, AFailedConnectionJoinsThePinAlreadyReachingItsPartner) {
  Build({kX + 200000, kY});
  EXPECT_EQ(lrt::RetryPartner(E(), pins_[1]), pins_[2]);
  int32_t routed = 0;
  ASSERT_TRUE(lrt::RouteConnection(E(), pins_[1], routed));
  EXPECT_EQ(routed, 1);
  EXPECT_EQ(E().nodes[pins_[1]].partner, pins_[2]);
  EXPECT_NE(E().nodes[pins_[1]].routedPath, 0);
}

TEST_F(Retry, WhenTheRetryFailsTooTheOldPartnerIsBack) {
  Build({kX + 200000, kY + 100000});
  int32_t routed = 1;
  ASSERT_TRUE(lrt::RouteConnection(E(), pins_[1], routed));
  EXPECT_EQ(routed, 0);
  EXPECT_EQ(E().nodes[pins_[1]].partner, pins_[3]);
  EXPECT_EQ(E().nodes[pins_[1]].routedPath, 0);
}

TEST_F(Retry, APinOfTheNetThatIsThePartnerGivesItsOwnPartner) {
  Build({kX + 200000, kY});
  lrt::Engine& e = E();
  e.nodes[pins_[2]].partner = 0;
  e.nodes[pins_[1]].partner = pins_[2];
  e.nodes[pins_[2]].partner = pins_[3];
  EXPECT_EQ(lrt::RetryPartner(e, pins_[1]), pins_[3]);
  e.vertices.FreePinPath(e.nodes[pins_[2]]);
  EXPECT_EQ(lrt::RetryPartner(e, pins_[1]), 0);
}

}  // namespace
