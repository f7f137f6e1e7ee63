// Parameter setters as the routing code sees them: limits, switches and the
// settings of the loaded nets.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "router/engine/engine.h"
#include "router/engine/exports.h"
#include "tests/router/engine/engine_state.h"

namespace {

using namespace lrt;

// Calls the exported setters and reads their effect straight from the engine's parameters and net
// table. LoadNets fills that table by hand, so no board is needed, and LayerRecord builds the flat
// integer record that the layer and routing setters take. The tests check which settings replace
// earlier ones, which add to them, and which reach the nets by class. Tests that look at nets must
// call LoadNets before the setter.
class ParametersTest : public lrt_test::EngineState {
 protected:
  // Nets 2 (power) and 5 (signal) loaded, net 3 with too few pins.
  void LoadNets() {
    Engine& e = Ctx();
    // A net's id is its index here, so six entries are needed to reach net 5. The count of 2
    // leaves out net 3, while the highest id still spans it.
    ASSERT_EQ(e.nets.Allocate(6), 0u);
    e.nets[2] = NetEntry{};
    e.nets[2].pinCount = 4;
    e.nets[2].flags = kNetPower;
    e.nets[5].pinCount = 2;
    e.nets[3].flags = kNetLeftOut;
    e.netCount = 2;
    e.netMaxId = 5;
  }
  static std::vector<int32_t> LayerRecord(std::vector<int32_t> power, std::vector<int32_t> signal,
                                          std::vector<int32_t> axes) {
    // Three blocks of 33 words follow the header, starting at 6, 39 and 72, each indexed by layer
    // number. Layer 31 in the axis block is word 37, and the last block ends at word 104.
    std::vector<int32_t> r(105, 0);
    r[1] = 3;  // power via type
    r[2] = 6;  // signal via type
    r[3] = 500;
    r[4] = 250;
    for (int32_t l : axes) r[6 + l] = 1;
    for (int32_t l : power) r[39 + l] = 1;
    for (int32_t l : signal) r[72 + l] = 1;
    return r;
  }
  const Parameters& P() { return Ctx().params; }
};

TEST_F(ParametersTest, WrongDirectionLimitByPercentage) {
  struct Case {
    int32_t percentage, limit;
  };
  // Each limit holds for a band of percentages: 1 and 10 share 5080000, and 11 already gives
  // 2540000. Values outside 0 to 100 get the same limit as 100, yet the percentage itself is
  // stored unchanged.
  const Case cases[] = {{0, 81280000}, {1, 5080000},  {10, 5080000}, {11, 2540000}, {45, 889000},
                        {55, 635000},  {100, 127000}, {101, 127000}, {-1, 127000}};
  for (const Case& c : cases) {
    LRT_SetWrongLayers(c.percentage);
    EXPECT_EQ(P().wrongLimit, c.limit) << c.percentage;
    EXPECT_EQ(P().wrongPercentage, c.percentage);
  }
}

TEST_F(ParametersTest, DirectionsAndTheirLimits) {
  constexpr int32_t kNone = std::numeric_limits<int32_t>::max();
  struct Case {
    int32_t mode, x, y;
    int32_t xLimit, yLimit, bend;
  };
  // Mode 8 keeps the x limit and zeroes y, mode 4 does the reverse, and 12 zeroes both. Modes 2
  // and 3 take both limits as given, with -1 turned into the largest integer. Modes 0 and 1 zero
  // the limits and switch bend shapes off.
  const Case cases[] = {
      {8, 508000, 254000, 508000, 0, 1},
      {4, 508000, 254000, 0, 254000, 1},
      {12, 508000, 254000, 0, 0, 1},
      {3, -1, 5, kNone, 5, 1},
      {2, kNone, 7, kNone, 7, 1},
      {0, 9, 9, 0, 0, 0},
      {1, 9, 9, 0, 0, 0},
  };
  // Nothing is reset between cases, so a setter that left a limit alone would show the previous
  // row's value: mode 4 must clear the 508000 that mode 8 stored.
  for (const Case& c : cases) {
    LRT_SetDirections(c.mode, c.x, c.y);
    EXPECT_EQ(P().xLimit, c.xLimit) << c.mode;
    EXPECT_EQ(P().yLimit, c.yLimit) << c.mode;
    EXPECT_EQ(P().bendShapes, c.bend) << c.mode;
    EXPECT_EQ(P().straightShapes, 1);
    EXPECT_EQ(P().directionMode, c.mode);
  }
  // The axis switches keep the limits.
  LRT_SetDirections(3, 11, 22);
  LRT_SetAxis(1, 0, 0, 0);
  EXPECT_EQ(P().directionMode, 2);
  EXPECT_EQ(P().xLimit, 11);
  EXPECT_EQ(P().yLimit, 22);
}

TEST_F(ParametersTest, DefaultsAtAttach) {
  // Values unlike the defaults go in first, so that the checks below prove Attach wrote them back.
  LRT_OptimizeParameters(7, 7, 7);
  LRT_SetClearance(99);
  Ctx().Attach();
  EXPECT_EQ(std::vector<int32_t>({P().weightAlong, P().weightAcross, P().weightVia}),
            std::vector<int32_t>({1, 2, 100}));
  EXPECT_EQ(P().clearance, 0);
  EXPECT_EQ(P().reduceStatus, 2);
  EXPECT_EQ(P().directionMode, 12);
  EXPECT_EQ(P().viaNumber, 3);
  // Closing the board keeps the parameters.
  LRT_SetClearance(99);
  LRT_DBaseClose(0);
  EXPECT_EQ(P().clearance, 99);
}

TEST_F(ParametersTest, LayerParametersOnTheLoadedNets) {
  LoadNets();
  const auto first = LayerRecord({2, 3}, {4}, {2, 31});
  const auto second = LayerRecord({5}, {6, 7}, {3});
  LRT_SetLayerParameters(first.data());
  LRT_SetLayerParameters(second.data());
  // The enabled layers are the union; each net's mask follows the second call.
  EXPECT_EQ(P().enabledLayers, (1u << 2) | (1u << 3) | (1u << 31));
  // The axis words are replaced, unlike the enabled layers: the second record has no axis for
  // layer 2, so its 1 from the first call is gone.
  EXPECT_EQ(P().preferredAxis[2], 0);
  EXPECT_EQ(P().preferredAxis[3], 1);
  EXPECT_EQ(Ctx().nets[2].layerMask, 1 << 5);
  EXPECT_EQ(Ctx().nets[5].layerMask, (1 << 6) | (1 << 7));
  EXPECT_EQ(Ctx().nets[3].layerMask, 0);

  // The routing parameters only add layers, and set width and via type by class.
  LRT_SetRParameters(first.data());
  // The power net had layer 5 from the second record and gains 2 and 3 from the first. The signal
  // net had 6 and 7 and gains 4.
  EXPECT_EQ(Ctx().nets[2].layerMask, (1 << 2) | (1 << 3) | (1 << 5));
  EXPECT_EQ(Ctx().nets[5].layerMask, (1 << 4) | (1 << 6) | (1 << 7));
  EXPECT_EQ(Ctx().nets[2].width, 500);
  EXPECT_EQ(Ctx().nets[2].viaType, 3);
  EXPECT_EQ(Ctx().nets[5].width, 250);
  EXPECT_EQ(Ctx().nets[5].viaType, 6);
  EXPECT_EQ(Ctx().nets[3].width, 0);

  LRT_SetWidViaParameters(800, 1, 300, 2);
  EXPECT_EQ(Ctx().nets[2].width, 800);
  EXPECT_EQ(Ctx().nets[5].viaType, 2);
  EXPECT_EQ(P().powerWidth, 800);
  EXPECT_EQ(P().signalWidth, 300);
}

TEST_F(ParametersTest, NetClassSwitches) {
  // Without a loaded net table both switches return 0.
  EXPECT_EQ(LRT_SetEnableForNet(1, 1), 0);
  EXPECT_EQ(LRT_SetFanOutsEnableDisable(1, 1), 0);
  LoadNets();
  // The first argument is for power nets and the second for signal nets. A 0 sets the left-out
  // flag, so net 2 is excluded and net 5 stays in.
  EXPECT_EQ(LRT_SetEnableForNet(0, 1), 1);
  EXPECT_EQ(Ctx().nets[2].flags & kNetLeftOut, kNetLeftOut);
  EXPECT_EQ(Ctx().nets[5].flags & kNetLeftOut, 0);
  EXPECT_EQ(Ctx().nets[3].flags, kNetLeftOut);  // not routed: untouched
  EXPECT_EQ(LRT_SetFanOutsEnableDisable(1, 0), 1);
  EXPECT_EQ(Ctx().nets[2].flags & kNetFanout, kNetFanout);
  EXPECT_EQ(Ctx().nets[5].flags & kNetFanout, 0);
  // Changing the switches must leave the class bit alone, since later calls pick their nets by it.
  EXPECT_EQ(Ctx().nets[2].flags & kNetPower, kNetPower);
}

TEST_F(ParametersTest, LaterTablesAndRecords) {
  const int32_t board[5] = {-100, -200, 300, 400, 889000};
  LRT_SetParameters(board);
  EXPECT_EQ(P().board.x0, -100);
  EXPECT_EQ(P().board.y1, 400);
  EXPECT_EQ(P().board.cellSize, 889000);
  std::vector<int32_t> view(33);
  // Each word holds its index plus one, so a value tells where it was read from: 33 in
  // layerVisible[31] shows that the layer words start at word 1.
  for (int32_t i = 0; i < 33; ++i) view[i] = i + 1;
  LRT_SetViewParameters(view.data());
  EXPECT_EQ(P().upperLayer, 1);
  EXPECT_EQ(P().layerVisible[31], 33);
  LRT_LoadExpandStep(1, 2540, 4);
  EXPECT_EQ(P().expandDivisor, 4);
  // Records that are not there are refused.
  EXPECT_EQ(LRT_SetParameters(nullptr), 0);
  EXPECT_EQ(LRT_SetLayerParameters(nullptr), 0);
  EXPECT_EQ(LRT_GetDefaultFanParameters(nullptr), 0);
}

}  // namespace
