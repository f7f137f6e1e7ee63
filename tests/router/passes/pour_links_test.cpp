// Pins joined through a pour of their net count as routed only while the
// saved copper joins them, as the check of saved designs reads it (the film
// opening the pour round other copper).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "router/engine/exports.h"
#include "tests/router/algorithms/run_control.h"
#include "tests/router/engine/board_fixture.h"
#include "tests/router/saved_design_check.h"

namespace {

constexpr int32_t kClearance = 25400, kWidth = 25400;

class PourLinks : public lrt_test::EngineBoard {
 protected:
  // The router's count against the saved copper, checked apart from the
  // engine: every connection the router does not hold open is joined.
  static void ExpectCountedAsJoined(int32_t connections) {
    ASSERT_EQ(LRT_ToQarto(), 1);
    int32_t pairs = 0, routed = 0;
    LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
    const saved_design::Report saved = saved_design::CheckSavedDesign(kClearance);
    ASSERT_EQ(saved.connections, connections);
    EXPECT_EQ(saved.connections - (pairs - routed), saved.joined) << saved.Describe();
  }

  // GND's two pins under a strip of GND's pour on layer 29 and SIG's two
  // pins on either side of it, loaded into the router; with a via type when
  // asked.
  void LoadTheStrip(bool withVia = false, const std::function<void()>& more = {}) {
    Outline(0, 0, 6000000, 4000000);
    if (withVia) {
      ASSERT_EQ(OM_Add(DB_PadStackMap(), RoundPadStack(30000, {2, 29}, 25000), 1), 1);
    }
    Package(1, {{-500000, 0}, {500000, 0}}, {RoundPadStack(40000, {2, 29}, 30000)});
    Component(1, 1, 1000000, 2000000);
    Component(2, 1, 5000000, 2000000);
    Component(3, 1, 3000000, 2000000, 90000);
    Net(1, "GND", {{1, 2}, {2, 1}});
    Net(2, "SIG", {{3, 1}, {3, 2}});
    CopperArea(1, {{1300000, 1800000}, {4700000, 1800000}, {4700000, 2200000}, {1300000, 2200000}}, 29);
    if (more) more();
    int32_t frame[4] = {};
    ASSERT_EQ(lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 0, frame), 0);
  }
  // The node SIG's connection starts at (0: none).
  int32_t SigStart() {
    const lrt::Engine& e = E();
    int32_t from = 0;
    for (int32_t n = 1; n <= e.nodeCount; ++n)
      if (e.nodes[n].net == 2 && e.nodes.Has(e.nodes[n].partner)) from = n;
    return from;
  }
};

// Two pins of GND under a strip of GND's pour on layer 29, and SIG's two
// pins on either side of the strip, SIG routed on layer 29 only: SIG's path
// crosses the strip and the film parts the pour there. The routing pass
// routes the GND connection the pour no longer makes.
TEST_F(PourLinks, APourCutByAnotherNetsPathCountsAsItsPiecesAndTheirConnectionIsRouted) {
  ASSERT_NO_FATAL_FAILURE(LoadTheStrip());
  lrt::Engine& e = E();
  // The pour joins GND's pins as loaded: no connection between them.
  std::vector<int32_t> links;
  for (int32_t n = 1; n <= e.nodeCount; ++n)
    if (e.nodes[n].net == 1 && e.nodes[n].component) links.push_back(e.nodes[n].hardLink);
  ASSERT_EQ(links.size(), 2u);
  ASSERT_NE(links[0], 0);
  ASSERT_EQ(links[0], links[1]);
  e.nets[2].layerMask = 1 << 29;
  ASSERT_EQ(lrt_test::RunCommand(lrt_test::Command::kRoute), 0);
  ExpectCountedAsJoined(2);
  // The routing pass routed the connection the cut pour left.
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  EXPECT_EQ(routed, pairs);
  EXPECT_EQ(pairs, 2);
}

// Two SMD pads of GND over GND's pour on the other layer, joined through it
// by vias into it; four SMD pads of no net round the first leave its via no
// room (and its pad no way out). The pour does not join that pad, and the
// router does not count it joined.
TEST_F(PourLinks, APadWhoseViaIntoAPourOfTheOtherLayerFailsIsNotJoinedByIt) {
  Outline(0, 0, 6000000, 4000000);
  RoundPadStack(40000, {2, 29}, 30000);  // the via's
  Package(1, {{0, 0}}, {RoundPadStack(0, {2}, 30000)});
  Package(2, {{0, 0}}, {RoundPadStack(0, {2}, 20000)});
  Component(1, 2, 2000000, 2000000);
  Component(2, 2, 4000000, 2000000);
  constexpr int32_t kAside = 73100;  // the via spots beside the first pad
  const lrt::Point blockers[] = {{kAside, 0}, {-kAside, 0}, {0, kAside}, {0, -kAside}};
  for (int32_t i = 0; i < 4; ++i) Component(3 + i, 1, 2000000 + blockers[i].x, 2000000 + blockers[i].y);
  Net(1, "GND", {{1, 1}, {2, 1}});
  CopperArea(1, {{1500000, 1500000}, {4500000, 1500000}, {4500000, 2500000}, {1500000, 2500000}}, 29);
  int32_t frame[4] = {};
  ASSERT_EQ(lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 0, frame), 0);
  ASSERT_EQ(lrt_test::RunCommand(lrt_test::Command::kRoute), 0);
  ExpectCountedAsJoined(1);
}

// The count measures the pours again only when something changed since it
// last did: a path of SIG laid across GND's pour after two counts cuts it,
// and the next count holds GND's pins apart.
TEST_F(PourLinks, ACountAfterAPathIsLaidAcrossAPourCountsItsPieces) {
  ASSERT_NO_FATAL_FAILURE(LoadTheStrip());
  ExpectCountedAsJoined(2);
  ExpectCountedAsJoined(2);
  const int32_t from = SigStart();
  ASSERT_NE(from, 0);
  const int32_t y = E().nodes[from].y;
  LayPath(from, {{3000000, y}, {3000000, 4000000 - y}}, 29, kWidth);
  ExpectCountedAsJoined(2);
  EXPECT_EQ(saved_design::CheckSavedDesign(kClearance).joined, 1);
}

// Two SMD pads of GND over GND's pour on the other layer: after the fanout
// pass they are joined once their vias into the pour are there, before any
// routing.
TEST_F(PourLinks, AfterTheFanoutPassPadsOverAPourOfTheOtherLayerAreJoinedByTheirVias) {
  Outline(0, 0, 6000000, 4000000);
  ASSERT_EQ(OM_Add(DB_PadStackMap(), RoundPadStack(30000, {2, 29}, 25000), 1), 1);  // via type 1
  Package(1, {{0, 0}}, {RoundPadStack(0, {2}, 30000)});
  Component(1, 1, 2000000, 2000000);
  Component(2, 1, 4000000, 2000000);
  Net(1, "GND", {{1, 1}, {2, 1}});
  CopperArea(1, {{1500000, 1500000}, {4500000, 1500000}, {4500000, 2500000}, {1500000, 2500000}}, 29);
  int32_t frame[4] = {};
  ASSERT_EQ(lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 0, frame), 0);
  ASSERT_EQ(lrt_test::RunCommand(lrt_test::Command::kFanout), 0);
  ExpectCountedAsJoined(1);
  EXPECT_EQ(saved_design::CheckSavedDesign(kClearance).joined, 1);
}

// GND's two pins joined only by a strip of its pour on layer 29, and SIG's
// connection across the strip laid so that a pass would like to route it
// anew: as a detour on layer 2 (the optimisation), down to layer 2 and back
// by two vias (the via reduction's trial), or across on layer 2 with a via
// just beyond the strip (the via reduction moving the stretch onto the
// via's layer). A path on layer 29, with fewer vertices or vias, would cut
// the strip; the pass keeps SIG's old path and the pour keeps joining GND.
TEST_F(PourLinks, ViaReductionAndOptimisationKeepThePoursANetReliesOn) {
  using lrt::PointEntry;
  using lrt_test::Command;
  const struct {
    const char* what;
    Command pass;
    std::vector<PointEntry> sig;
  } cases[] = {
      {"optimisation",
       Command::kOptimize,
       {{3000000, 2500000, 29}, {1100000, 2500000, 2}, {1100000, 1500000, 2}, {3000000, 1500000, 2}}},
      {"via reduction's trial",
       Command::kViaReduce,
       {{3000000, 2500000, 29}, {3000000, 2400000, 2}, {3000000, 1600000, 29}, {3000000, 1500000, 29}}},
      {"via reduction's layer change",
       Command::kViaReduce,
       {{3000000, 2500000, 2}, {3000000, 1600000, 29}, {3000000, 1500000, 29}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadTheStrip(true));
    const int32_t from = SigStart();
    ASSERT_NE(from, 0);
    ASSERT_EQ(E().nodes[from].y, c.sig.front().y);
    LayPath(from, c.sig, kWidth);
    ExpectCountedAsJoined(2);
    ASSERT_EQ(lrt_test::RunCommand(c.pass), 0);
    ExpectCountedAsJoined(2);
    EXPECT_EQ(saved_design::CheckSavedDesign(kClearance).joined, 2);
  }
}

// SIG's connection across GND's strip dips to layer 2 between two vias. The
// via reduction's trial on layer 29, squeezed by a pad of no net on its
// left, pushes OTHER's path aside on its right and is then refused: it
// would part the strip. OTHER's path goes back where it was with SIG's
// old path, and the saved copper is as before the pass.
TEST_F(PourLinks, ARefusedViaReductionTrialPutsBackThePathsItPushed) {
  ASSERT_NO_FATAL_FAILURE(LoadTheStrip(true, [] {
    Package(2, {{0, 0}}, {RoundPadStack(0, {29}, 30000)});
    Component(4, 2, 2950000, 2290000);
    Component(5, 1, 4100000, 2290000);  // OTHER's pins at 3,600,000 and 4,600,000
    Net(3, "OTHER", {{5, 1}, {5, 2}});
  }));
  const int32_t from = SigStart();
  ASSERT_NE(from, 0);
  LayPath(from,
          {{3000000, 2500000, 29}, {3000000, 2400000, 2}, {3000000, 1600000, 29}, {3000000, 1500000, 29}},
          kWidth);
  int32_t other = 0;
  for (int32_t n = 1; n <= E().nodeCount; ++n)
    if (E().nodes[n].net == 3 && E().nodes.Has(E().nodes[n].partner)) other = n;
  ASSERT_NE(other, 0);
  const lrt::NodeEntry& o = E().nodes[other];
  const lrt::NodeEntry& partner = E().nodes[o.partner];
  // From the pin up and left round beside SIG's line, back under it.
  LayPath(other,
          {{o.x, o.y},
           {o.x, 2330000},
           {3020000, 2330000},
           {3020000, 2250000},
           {partner.x, 2250000},
           {partner.x, partner.y}},
          29, kWidth);
  const std::vector<lrt::Vertex> laid = E().vertices.CommittedValues(o.routedPath);
  ExpectCountedAsJoined(3);
  ASSERT_EQ(lrt_test::RunCommand(lrt_test::Command::kViaReduce), 0);
  const std::vector<lrt::Vertex> after = E().vertices.CommittedValues(o.routedPath);
  ASSERT_EQ(after.size(), laid.size());
  for (std::size_t i = 0; i < laid.size(); ++i) {
    EXPECT_EQ(std::make_pair(after[i].x, after[i].y), std::make_pair(laid[i].x, laid[i].y)) << i;
  }
  ExpectCountedAsJoined(3);
  EXPECT_EQ(saved_design::CheckSavedDesign(kClearance).joined, 3);
}

}  // namespace
