// A via type the design holds no via for, named by the width and via
// dialog, a strategy's SETUP or a net's row: refused with "Invalid type of
// Via." (401), the nets keep the via they had, and every via saved is one of
// the design's, joined to its traces. So is a net's via kept over a reload of
// a design that has lost it since.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/kernel.h"
#include "qrt_paths.h"
#include "router/engine/engine.h"
#include "router/engine/exports.h"
#include "tests/router/algorithms/board_run.h"
#include "tests/router/algorithms/run_control.h"
#include "tests/router/saved_design_check.h"

namespace {

constexpr int32_t kMil = 2540;
constexpr int32_t kClearance = 10 * kMil, kWidth = 10 * kMil;

class ViaTypeChoice : public lrt_test::BoardRunOf<int32_t> {
 protected:
  // The design keeps via pad stacks 1 and 2 only.
  static void LoadWithViasOneAndTwo() {
    ASSERT_EQ(DB_LoadDataBase(QRT_SOURCE_DIR "/tests/router/algorithms/fixtures/genboard30_seed1.QDB"), 1);
    for (int32_t t = 3; t <= 7; ++t) ASSERT_NE(OM_Delete(DB_PadStackMap(), t), 0);
    int32_t frame[4] = {};
    ASSERT_EQ(lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 100 * kMil, frame), 0);
  }
  static void ExpectEveryNetHasVia(int32_t via) {
    const lrt::Engine& e = lrt::Ctx();
    for (int32_t net = 1; net <= e.netMaxId; ++net)
      if (e.nets.Has(net) && e.nets[net].pinCount) {
        EXPECT_EQ(e.nets[net].viaType, via) << "net " << net;
        EXPECT_EQ(e.nets[net].width, kWidth) << "net " << net;
      }
  }
  static void ExpectRoutedConnectionsJoinedInTheSave() {
    ASSERT_EQ(lrt_test::RunCommands({lrt_test::Command::kFanout, lrt_test::Command::kRoute}), 0);
    ASSERT_EQ(LRT_ToQarto(), 1);
    const saved_design::Report saved = saved_design::CheckSavedDesign(kClearance);
    EXPECT_TRUE(saved.unchecked.empty()) << saved.unchecked.front();
    EXPECT_TRUE(saved.violations.empty()) << saved.Describe();
    int32_t pairs = 0, routed = 0;
    LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
    EXPECT_GE(saved.joined, routed) << saved.Describe();
  }
};

TEST_P(ViaTypeChoice, IsRefusedAndTheNetsKeepTheirVia) {
  LoadWithViasOneAndTwo();
  const int32_t via = GetParam();
  EXPECT_EQ(LRT_SetWidViaParameters(kWidth, via, kWidth, 2), 0);
  EXPECT_EQ(lrt_test::EngineError(), 324 * 1000 + 401);
  EXPECT_EQ(LRT_SetWidViaParameters(kWidth, 2, kWidth, via), 0);
  ExpectEveryNetHasVia(2);
  ExpectRoutedConnectionsJoinedInTheSave();
}

TEST_P(ViaTypeChoice, IsRefusedForANetRowAndTheNetKeepsItsVia) {
  LoadWithViasOneAndTwo();
  ASSERT_EQ(LRT_SetWidViaParameters(kWidth, 1, kWidth, 1), 1);
  ASSERT_EQ(LRT_InitAllNetsToBuffer(), 1);
  int32_t rows = 0;
  LRT_GetNumberOfNets(&rows);
  ASSERT_GT(rows, 0);
  const int32_t via = GetParam();
  for (int32_t k = 1; k <= rows; ++k) {
    ASSERT_EQ(LRT_ChangeViaNet(k, 2), 1) << "row " << k;
    EXPECT_EQ(LRT_ChangeViaNet(k, via), 0) << "row " << k;
    EXPECT_EQ(lrt_test::EngineError(), 324 * 1000 + 401);
  }
  ASSERT_EQ(LRT_SaveAllNetsFromBuffer(), 1);
  ExpectEveryNetHasVia(2);
  ExpectRoutedConnectionsJoinedInTheSave();
}

// The nets' rows kept via 5 over a reload of the design without via pad
// stacks 3 to 7: after the load steps the nets lay no via, the rows' via is
// refused when they go back to their nets, which keep their class via.
TEST_F(ViaTypeChoice, AKeptViaTheDesignHasLostIsRefused) {
  ASSERT_EQ(DB_LoadDataBase(QRT_SOURCE_DIR "/tests/router/algorithms/fixtures/genboard30_seed1.QDB"), 1);
  int32_t frame[4] = {};
  ASSERT_EQ(lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 100 * kMil, frame), 0);
  ASSERT_EQ(LRT_SetWidViaParameters(kWidth, 5, kWidth, 5), 1);
  ASSERT_EQ(LRT_InitAllNetsToBuffer(), 1);
  ASSERT_EQ(LRT_DBaseClose(1), 1);
  for (int32_t t = 3; t <= 7; ++t) ASSERT_NE(OM_Delete(DB_PadStackMap(), t), 0);
  ASSERT_EQ(lrt_test::LoadSteps(100 * kMil, frame), 0);
  ExpectEveryNetHasVia(0);
  ASSERT_EQ(LRT_SetWidViaParameters(kWidth, 1, kWidth, 1), 1);
  EXPECT_EQ(LRT_SaveAllNetsFromBuffer(), 0);
  EXPECT_EQ(lrt_test::EngineError(), 324 * 1000 + 401);
  ExpectEveryNetHasVia(1);
  ExpectRoutedConnectionsJoinedInTheSave();
}

// Four routing layers with a via whose pad stack has pads on the outer
// layers only: no trace on an inner layer ends on it, where the drill would
// cut its end off and leave the connection open on the board. The routing
// and the via reduction took inner layers and laid such traces.
TEST_F(ViaTypeChoice, AViaWithoutInnerPadsTakesNoInnerTrace) {
  ASSERT_EQ(DB_LoadDataBase(QRT_SOURCE_DIR "/tests/router/algorithms/fixtures/genboard30_seed1.QDB"), 1);
  const int32_t items = S_PadStackItemArray(OM_Object(DB_PadStackMap(), 1));
  for (int32_t i = OA_GetCount(items); i >= 1; --i) {
    ItemRecord r;
    ASSERT_NE(I_ReadItem(OA_Object(items, i), r), 0);
    const int32_t layer = r.layerByte - KRN_LAYOUT_LAYER_BYTE;
    if (layer > 2 && layer < 29) {
      ASSERT_NE(OA_Delete(items, i), 0);
    }
  }
  const lrt_test::RoutingLayer four[] = {{2, 1}, {3, 2}, {4, 1}, {29, 2}};
  int32_t frame[4] = {};
  ASSERT_EQ(lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 100 * kMil, frame, four), 0);
  using enum lrt_test::Command;
  for (const lrt_test::Command c : {kRoute, kViaReduce}) {
    ASSERT_EQ(lrt_test::RunCommands({c}), 0);
    ASSERT_EQ(LRT_ToQarto(), 1);
    const saved_design::Report saved = saved_design::CheckSavedDesign(kClearance);
    EXPECT_TRUE(saved.padlessVias.empty()) << saved.padlessVias.size() << " traces\n" << saved.Describe();
    EXPECT_TRUE(saved.violations.empty()) << saved.Describe();
    int32_t pairs = 0, routed = 0;
    LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
    EXPECT_GE(saved.joined, routed) << saved.Describe();
    EXPECT_GT(routed, pairs * 9 / 10);
  }
}

// None, one the design lacks, one beyond the seven.
INSTANTIATE_TEST_SUITE_P(Types, ViaTypeChoice, ::testing::Values(0, 5, 9));

}  // namespace
