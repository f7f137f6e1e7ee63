// Copper the design already holds is an obstacle to other nets on every
// layer it occupies: plated holes without pad copper on a layer, copper
// arcs of the board, vias that no trace names, and existing traces wider
// than the pads they end on; a buried via is copper on its own layers
// alone, and joins only there. Each board is routed, tested and cleaned up
// by the run control's calls and the saved design is checked apart from the
// engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "router/engine/exports.h"
#include "tests/router/algorithms/run_control.h"
#include "tests/router/engine/board_fixture.h"
#include "tests/router/saved_design_check.h"

namespace {

constexpr int32_t kClearance = 25400;
constexpr int32_t kWidth = 25400;
constexpr int32_t kHole = 40000;

class CopperObstacles : public lrt_test::EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    Outline(0, 0, 4000000, 4000000);
    ASSERT_EQ(OM_Add(DB_PadStackMap(), RoundPadStack(30000, {2, 29}, 25000), 1), 1);  // via type 1
  }

  // A one-pad package of the pad stack; returns its id.
  int32_t OnePad(int32_t padStack) {
    Package(++packages_, {{0, 0}}, {padStack});
    return packages_;
  }

  // A two-pin net of one-pad parts at a and b.
  void TwoPinNet(int32_t net, int32_t package, lrt::Point a, lrt::Point b) {
    const int32_t first = ++parts_;
    Component(first, package, a.x, a.y);
    Component(++parts_, package, b.x, b.y);
    Net(net, ("N" + std::to_string(net)).c_str(), {{first, 1}, {parts_, 1}});
  }

  // Routes, tests, cleans up and saves; every connection must be routed.
  static void RouteAndSave() {
    int32_t frame[4] = {};
    ASSERT_EQ(lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 0, frame), 0);
    ASSERT_EQ(lrt_test::RouteCleanUpAndSave(), 0);
    int32_t pairs = 0, routed = 0;
    LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
    EXPECT_EQ(routed, pairs);
  }

  // The saved design, read apart from the engine: no copper of different
  // nets closer than the clearance, every connection joined.
  static void ExpectClean() {
    const saved_design::Report report = saved_design::CheckSavedDesign(kClearance);
    EXPECT_TRUE(report.violations.empty()) << report.Describe();
    EXPECT_EQ(report.joined, report.connections) << report.Describe();
    EXPECT_TRUE(report.unchecked.empty()) << report.Describe();
  }

  int32_t packages_ = 0;
  int32_t parts_ = 0;
};

// Drilled pads with copper on the top only, of three nets running across,
// stand in the straight line of a net on the bottom layer: their plated
// holes go through the board.
TEST_F(CopperObstacles, PlatedHolesBlockTheLayersWithoutPadCopper) {
  const int32_t topOnly = OnePad(RoundPadStack(kHole, {2}, 30000));
  const int32_t through = OnePad(RoundPadStack(kHole, {2, 29}, 30000));
  TwoPinNet(1, through, {1000000, 500000}, {1000000, 3500000});
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t y = 1500000 + 500000 * k;
    TwoPinNet(2 + k, topOnly, {1000000, y}, {3000000, y});
  }
  ASSERT_NO_FATAL_FAILURE(RouteAndSave());
  ExpectClean();
}

// A copper arc of another net, on both sides of the board, stands across
// the straight line of a net: it crosses the line twice, its ends just
// below it.
TEST_F(CopperObstacles, ACopperArcOfAnotherNetIsAnObstacle) {
  const int32_t through = OnePad(RoundPadStack(kHole, {2, 29}, 30000));
  TwoPinNet(1, through, {1000000, 2000000}, {3000000, 2000000});
  TwoPinNet(2, through, {1000000, 3500000}, {3000000, 3500000});
  const int32_t copper = -DB_CurHier() - 400;
  ASSERT_EQ(S_CreateSymbol(copper, "@COPPAR"), copper);
  for (const int32_t layer : {2, 29}) {
    ItemRecord r;
    r.kind = KRN_ITEM_ARC;
    r.status = 1;
    r.link = 2;
    r.x = 2000000;
    r.y = 1700000;
    r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
    r.width = 20000;
    r.shape1 = 500000;
    r.shape2 = 30000;
    r.shape3 = 120000;
    const int32_t item = I_MakeItem(r);
    ASSERT_NE(item, 0);
    ASSERT_NE(OA_Add(S_SymbolItemArray(copper), item), 0);
  }
  ASSERT_NO_FATAL_FAILURE(RouteAndSave());
  ExpectClean();
}

// A via that no trace names lies in the straight line of a net.
TEST_F(CopperObstacles, AViaNoTraceNamesIsAnObstacle) {
  const int32_t through = OnePad(RoundPadStack(kHole, {2, 29}, 30000));
  TwoPinNet(1, through, {1000000, 1000000}, {3000000, 1000000});
  TwoPinNet(2, through, {2000000, 500000}, {2000000, 1500000});
  ASSERT_NE(V_CreateVia(0, 1, 2000000, 1000000, 1, -1), 0);
  ASSERT_NO_FATAL_FAILURE(RouteAndSave());
  ExpectClean();
}

// A via of a pad stack without pad items (a bare plated hole) on a routed
// net's trace lies just above the straight line of another net: its hole is
// copper on every layer it passes.
TEST_F(CopperObstacles, ThePlatedHoleOfAPadlessViaOnARoutedTraceIsAnObstacle) {
  ASSERT_EQ(OM_Add(DB_PadStackMap(), RoundPadStack(kHole, {}, 0), 2), 2);  // via type 2
  const int32_t through = OnePad(RoundPadStack(kHole, {2, 29}, 30000));
  TwoPinNet(1, through, {1000000, 1000000}, {3000000, 1000000});
  // Net 2 from its surface pad on the top down to the via on layer 2, then
  // on to its pad on the bottom on layer 29, across net 1's line; the via's
  // centre is clear of that line by the clearance, its hole's edge is not.
  const int32_t smd = OnePad(RoundPadStack(0, {2}, 30000));
  Component(++parts_, smd, 2000000, 2000000);
  Component(++parts_, smd, 2000000, 200000, 0, true);
  Net(2, "N2", {{parts_ - 1, 1}, {parts_, 1}});
  const int32_t t = T_CreateTrace(0, 1, 2);
  const int32_t via = V_CreateVia(0, 1, 2000000, 1000000 + kWidth / 2 + kClearance + kHole / 4, 2, -1);
  ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_NODE, 3, 2, kWidth), 0);
  ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_VIA, via, 29, kWidth), 0);
  ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_NODE, 4, 29, kWidth), 0);
  ASSERT_NO_FATAL_FAILURE(RouteAndSave());
  ExpectClean();
}

// A net's trace runs from pin 1 to a via buried between the inner layers
// and on to pin 2. On inner 1 and 2 the via joins the pins, and a third pin
// just beside it gets a path of its own, never one that ends on the via on
// a layer the via does not reach; from the top to inner 1 the via joins
// nothing, and the router joins the pins itself. The via keeps its layers.
struct BuriedViaTrace {
  int32_t arriving, leaving;
  bool thirdPin;
};

class BuriedVia : public CopperObstacles, public ::testing::WithParamInterface<BuriedViaTrace> {};

TEST_P(BuriedVia, JoinsOnlyOnItsLayers) {
  const BuriedViaTrace& c = GetParam();
  const int32_t through = OnePad(RoundPadStack(kHole, {2, 3, 4, 29}, 30000));
  TwoPinNet(1, through, {300000, 1000000}, {3700000, 1000000});
  if (c.thirdPin) {
    Component(++parts_, through, 2000000, 1600000);
    ASSERT_NE(N_CreateNode(1, 0, 0, 0, parts_, 1), 0);
  }
  const int32_t via = V_CreateVia(0, 1, 2000000, 1000000, 1, 0x18);
  const int32_t t = T_CreateTrace(0, 1, 1);
  ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_NODE, 1, c.arriving, kWidth), 0);
  ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_VIA, via, c.leaving, kWidth), 0);
  ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_NODE, 2, c.leaving, kWidth), 0);
  ASSERT_NO_FATAL_FAILURE(RouteAndSave());
  ExpectClean();
  ViaRecord kept;
  ASSERT_EQ(V_ReadVia(via, kept), 1);
  EXPECT_EQ(kept.layerMask, 0x18);
}

INSTANTIATE_TEST_SUITE_P(CopperObstacles, BuriedVia,
                         ::testing::Values(BuriedViaTrace{3, 4, true}, BuriedViaTrace{2, 3, false}));

// A trace of a net that is not routed (a stub of its one pin) crosses the
// straight line of a net.
TEST_F(CopperObstacles, TheTraceOfANetNotRoutedIsAnObstacle) {
  const int32_t through = OnePad(RoundPadStack(kHole, {2, 29}, 30000));
  TwoPinNet(1, through, {1000000, 1000000}, {3000000, 1000000});
  Component(++parts_, through, 2000000, 2000000);
  Net(2, "ANTENNA", {{parts_, 1}});
  const int32_t t = T_CreateTrace(0, 1, 2);
  ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_NODE, 3, 2, 25400), 0);
  ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, 2000000, 500000), 2, 25400), 0);
  ASSERT_NO_FATAL_FAILURE(RouteAndSave());
  ExpectClean();
}

// A trace without length on an SMD pad, much wider than the pad (and a pad
// of size 0); another net's straight line passes beyond the pad.
class WideTraceDot : public CopperObstacles, public ::testing::WithParamInterface<int32_t> {};

TEST_P(WideTraceDot, IsAnObstacleBeyondThePad) {
  const int32_t radius = GetParam();
  const int32_t smd = OnePad(RoundPadStack(0, {2}, radius));
  TwoPinNet(1, smd, {1000000, 1000000}, {1000000, 3000000});
  const int32_t t = T_CreateTrace(0, 1, 1);
  ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_NODE, 1, 2, 76200), 0);
  ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, 1000000, 1000000), 2, 76200), 0);
  // Clear of the pad by the clearance and 1000, within the dot.
  const int32_t y = 1000000 - radius - kClearance - kWidth / 2 - 1000;
  TwoPinNet(2, smd, {500000, y}, {1500000, y});
  ASSERT_NO_FATAL_FAILURE(RouteAndSave());
  ExpectClean();
}

INSTANTIATE_TEST_SUITE_P(PadRadius, WideTraceDot, ::testing::Values(15000, 0));

}  // namespace
