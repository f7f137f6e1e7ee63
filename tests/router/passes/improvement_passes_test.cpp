// The test and optimisation passes on a board of one connection between two
// pins. Optimisation: a re-route that costs exactly what the routed path
// costs is refused and the very old path stays; a laid detour is replaced by
// a cheaper path; when the old path stays, the ends' fanouts are as they were
// before the attempt. Test pass: a via on a pad of its own net is re-routed,
// one expand step narrower when the path was wider than its net.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "router/algorithms/connection_router.h"
#include "router/algorithms/path_cost.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/exports.h"
#include "router/engine/grid_paths.h"
#include "tests/router/algorithms/clearance_check.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt::Point;
using lrt_test::EngineBoard;

constexpr int32_t kClearance = 2540, kWidth = 2540;
constexpr Point kFrom{2000000, 2000000}, kTo{2300000, 2200000};

struct Bend {
  int32_t x, y, via, layer;
  bool operator==(const Bend&) const = default;
};

// Pin A's connection to pin B, the only one of the routing order, routed by
// the connection router; small weights keep every cost far from saturation.
// Through-hole pins, or SMD pins on the top layer whose net is fanned out.
class ImprovementPasses : public EngineBoard {
 protected:
  void SetUp() override { EngineBoard::SetUp(); }

  void Build(bool smd) {
    Package(1, {{0, 0}}, {smd ? RoundPadStack(0, {2}, 10000) : RoundPadStack(20000, {2, 29}, 10000)});
    Component(1, 1, kFrom.x, kFrom.y);
    Component(2, 1, kTo.x, kTo.y);
    Net(1, "N1", {{1, 1}, {2, 1}});
    Outline(0, 0, 4000000, 4000000);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    lrt::Engine& e = E();
    int32_t pins[3] = {};
    for (int32_t node = 1; node <= e.nodeCount; ++node)
      if (e.nodes[node].component == 1 || e.nodes[node].component == 2) pins[e.nodes[node].component] = node;
    pin_ = pins[1];
    ASSERT_TRUE(pin_ && pins[2]);
    e.params.clearance = kClearance;
    e.params.preferredAxis[2] = 1;
    e.params.preferredAxis[29] = 2;
    e.params.wrongLimit = 100000;
    e.params.weightAlong = 1;
    e.params.weightAcross = 2;
    e.params.weightVia = 1000;
    e.nets[e.nodes[pin_].net].width = kWidth;
    e.nets[e.nodes[pin_].net].layerMask = (1 << 2) | (1 << 29);
    e.nets[e.nodes[pin_].net].viaType = 1;
    for (int32_t layer : {2, 29, lrt::kViaDiameterWord}) e.viaTypes[1].word[layer] = 20000;
    e.nets[e.nodes[pin_].net].flags |= lrt::kNetFanout;
    e.params.fan = {76200, 508000, 127000, 0, 15};
    e.nodes[pin_].partner = pins[2];
    e.nodes[pins[2]].partner = 0;
    partner_ = pins[2];
    e.orderHead = pin_;
    e.nodes[pin_].nextInOrder = 0;
    ASSERT_TRUE(e.work.AllocRouteWorkBuffers());
    ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
    int32_t routed = 0;
    ASSERT_TRUE(lrt::RouteConnection(e, pin_, routed));
    ASSERT_EQ(routed, 1);
    e.work.FreeRouteWorkBuffers();
    e.conflicts.FreeConflictBuffers();
  }

  std::vector<Bend> Path() const {
    const lrt::VertexStore& s = E().vertices;
    std::vector<Bend> bends;
    for (int32_t v = E().nodes[pin_].routedPath; v; v = s.NextLiveVertex(v))
      bends.push_back({s[v].x, s[v].y, s[v].viaType, s[v].layer});
    return bends;
  }

  static void Optimise() {
    int32_t done = 0;
    ASSERT_EQ(LRT_InitForOptimization(), 1);
    while (!done) ASSERT_EQ(LRT_OptimizationNextPair(&done), 1);
  }

  int32_t Cost() const {
    lrt::Engine& e = E();
    EXPECT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
    const int32_t cost = lrt::PathCost(e, pin_);
    e.conflicts.FreeConflictBuffers();
    return cost;
  }

  // The path laid by hand in place of the routed one.
  void Lay(const std::vector<Bend>& bends, int32_t width = kWidth) {
    lrt::Engine& e = E();
    lrt::RemovePathFromGrid(e, pin_);
    e.vertices.FreePinPath(e.nodes[pin_]);
    int32_t v = e.vertices.StartPinPath(e.nodes[pin_], bends[0].x, bends[0].y, 0, width, bends[0].layer);
    for (std::size_t i = 1; i < bends.size(); ++i)
      v = e.vertices.InsertVertexAfter(v, bends[i].x, bends[i].y, bends[i].via, width, bends[i].layer);
    ASSERT_NE(v, 0);
    ASSERT_TRUE(lrt::InsertPathIntoGrid(e, pin_));
  }

  int32_t pin_ = 0, partner_ = 0;
};

TEST_F(ImprovementPasses, ARerouteOfEqualCostIsRefusedAndTheOldPathStays) {
  Build(false);
  lrt::Engine& e = E();
  // The first pass replaces the router's first path, which runs across both
  // layers' axes, by the cheapest; the second finds nothing cheaper.
  Optimise();
  const std::vector<Bend> cheapest = Path();
  const int32_t head = e.nodes[pin_].routedPath, cost = Cost();
  Optimise();
  EXPECT_EQ(e.nodes[pin_].routedPath, head);
  EXPECT_EQ(Path(), cheapest);
  // Yet the router had a path of exactly that cost: with a reference one
  // above it, the connection routed again takes it.
  lrt::RemovePathFromGrid(e, pin_);
  e.vertices.FreePinPath(e.nodes[pin_]);
  ASSERT_TRUE(e.work.AllocRouteWorkBuffers());
  ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
  e.router.optimisation = true;
  e.router.referenceCost = cost + 1;
  int32_t routed = 0;
  ASSERT_TRUE(lrt::RouteConnection(e, pin_, routed));
  e.router.optimisation = false;
  e.work.FreeRouteWorkBuffers();
  e.conflicts.FreeConflictBuffers();
  ASSERT_EQ(routed, 1);
  EXPECT_EQ(Cost(), cost);
}

TEST_F(ImprovementPasses, ALaidDetourIsReplacedByACheaperPath) {
  Build(false);
  const int32_t routedCost = Cost();
  // Out below the start, across on the bottom layer, up to the end.
  const std::vector<Bend> detour{{kFrom.x, kFrom.y, 0, 2},
                                 {kFrom.x - 500000, kFrom.y, 1, 29},
                                 {kFrom.x - 500000, kFrom.y - 500000, 1, 2},
                                 {kTo.x + 500000, kFrom.y - 500000, 1, 29},
                                 {kTo.x + 500000, kTo.y, 1, 2},
                                 {kTo.x, kTo.y, 0, 2}};
  Lay(detour);
  ASSERT_GT(Cost(), routedCost);
  Optimise();
  EXPECT_NE(Path(), detour);
  EXPECT_LE(Cost(), routedCost);
  EXPECT_EQ(lrt_test::Violations(kClearance, "optimisation"), 0);
}

// Along both layers' axes with a via in the end pad: no re-route of the SMD
// connection is cheaper, so every one is refused, also after the chain has
// fanned both ends out; the old path comes back without those fanouts.
TEST_F(ImprovementPasses, TheOldPathComesBackWithTheEndsFanoutsAsTheyWere) {
  Build(true);
  lrt::Engine& e = E();
  e.params.weightVia = 1;
  Lay({{kFrom.x, kFrom.y, 0, 2}, {kTo.x, kFrom.y, 1, 29}, {kTo.x, kTo.y, 1, 29}});
  const std::vector<Bend> before = Path();
  const int32_t head = e.nodes[pin_].routedPath;
  Optimise();
  EXPECT_EQ(e.nodes[pin_].routedPath, head);
  EXPECT_EQ(Path(), before);
  EXPECT_EQ(e.nodes[pin_].fanoutPath, 0);
  EXPECT_EQ(e.nodes[partner_].fanoutPath, 0);
}

// A path wider than its net is re-routed one expand step narrower, never
// narrower than the net.
TEST_F(ImprovementPasses, TheTestPassReroutesAPathWhoseViaSitsOnAPadOfItsNet) {
  Build(false);
  lrt::Engine& e = E();
  struct Case {
    int32_t width, step, rerouted;
  };
  for (const Case& c : {Case{kWidth, 0, kWidth}, Case{100000, 30000, 70000}, Case{100000, 200000, kWidth}}) {
    // The via overlaps the start pin's pad.
    Lay({{kFrom.x, kFrom.y, 0, 2},
         {kFrom.x + 5000, kFrom.y, 1, 29},
         {kFrom.x + 5000, kTo.y, 1, 2},
         {kTo.x, kTo.y, 0, 2}},
        c.width);
    LRT_LoadExpandStep(0, c.step, 0);
    int32_t routed = 0, done = 0;
    ASSERT_EQ(LRT_PrepareFirstNodeForTest(), 1);
    while (!done) ASSERT_EQ(LRT_TestNextTrace(&routed, &done), 1);
    EXPECT_EQ(routed, 1) << c.width;
    EXPECT_EQ(e.nets[e.nodes[pin_].net].width, kWidth);
    const lrt::VertexStore& s = e.vertices;
    for (int32_t v = s.NextLiveVertex(e.nodes[pin_].routedPath); v; v = s.NextLiveVertex(v)) {
      EXPECT_FALSE(s[v].viaType && std::abs(s[v].x - kFrom.x) < 30000 && std::abs(s[v].y - kFrom.y) < 30000)
          << s[v].x << "," << s[v].y;
      if (s.NextLiveVertex(v)) {
        EXPECT_EQ(s[v].width, c.rerouted) << c.width << " " << c.step;
      }
    }
    EXPECT_EQ(lrt_test::Violations(kClearance, "test pass"), 0);
  }
}

}  // namespace
