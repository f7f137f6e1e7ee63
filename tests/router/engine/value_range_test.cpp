// Values at the board's +-220,000,000 limit are routed without overflow;
// values beyond it are refused at load with the object and value named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "router/engine/exports.h"
#include "tests/router/algorithms/run_control.h"
#include "tests/router/engine/board_fixture.h"

namespace {

constexpr int32_t kLimit = 220000000;

class ValueRange : public lrt_test::EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    Outline(-kLimit, -kLimit, kLimit, kLimit);
    ASSERT_EQ(OM_Add(DB_PadStackMap(), RoundPadStack(2000000, {2, 29}, 1500000), 1), 1);  // via type 1
    pad_ = RoundPadStack(3000000, {2, 29}, 2000000);
    Package(1, {{0, 0}, {6000000, 0}}, {pad_});  // for the refused values
  }

  static std::string Detail() {
    char buffer[256] = {};
    LRT_GetErrorDetail(buffer, sizeof buffer);
    return buffer;
  }

  int32_t pad_ = 0;
};

// Every pass over a board whose copper reaches the limits, with the
// sizes of a test pattern.
void RunEveryPass() {
  int32_t done = 0, routed = 0;
  LRT_SetFanOutsEnableDisable(1, 1);
  if (LRT_InitForFanOutRouting()) {
    while (!done) ASSERT_EQ(LRT_PrepareFanOutForComp(&done), 1);
  }
  done = 0;
  ASSERT_EQ(LRT_RouteFirst(&routed, &done), 1);
  while (!done) ASSERT_EQ(LRT_RouteNext(&routed, &done), 1);
  ASSERT_EQ(lrt_test::TestPass(), 0);
  ASSERT_EQ(lrt_test::CleanUpPass(), 0);
  done = 0;
  ASSERT_EQ(LRT_ViaReduceFirst(&routed, &done), 1);
  while (!done) ASSERT_EQ(LRT_ViaReduceNext(&routed, &done), 1);
  done = 0;
  if (LRT_InitForOptimization()) {
    while (!done) ASSERT_EQ(LRT_OptimizationNextPair(&done), 1);
  }
  ASSERT_EQ(lrt_test::WideningPass(1, 0, 2), 0);
  EXPECT_GE(LRT_GlobalSmoothOfTraces(1), 1);
  ASSERT_EQ(LRT_ToQarto(), 1);
}

struct Sizes {
  int32_t width, clearance, radius;
};

class AtTheLimits : public ValueRange, public ::testing::WithParamInterface<Sizes> {};

// Parts of pads of the radius (drilled as wide) in the four corners and SMD
// parts on both sides, nets across the whole board and along its edges, an
// existing trace and a free via: every pass ends and the save succeeds,
// whatever the sizes within the range (a UBSan build stops at the first
// overflow).
TEST_P(AtTheLimits, EveryPassEnds) {
  const Sizes z = GetParam();
  const int32_t pitch = std::max(6000000, 4 * z.radius);
  Package(2, {{0, 0}, {pitch, 0}}, {RoundPadStack(z.radius, {2, 29}, z.radius)});
  Package(3, {{0, 0}, {0, pitch}}, {RoundPadStack(0, {2}, z.radius)});
  const int32_t at = kLimit - pitch - 2 * z.radius;
  Component(1, 2, -at, -at);
  Component(2, 2, at - pitch, at);
  Component(3, 2, -at, at - pitch, 90000);
  Component(4, 2, at - pitch, -at, 270000);
  Component(5, 3, 0, -at, 0);
  Component(6, 3, -at / 2, at / 2, 45000, true);
  Net(1, "DIAGONAL", {{1, 1}, {2, 2}, {5, 1}});
  Net(2, "ACROSS", {{3, 1}, {4, 2}, {6, 2}});
  Net(3, "EDGE", {{1, 2}, {4, 1}});
  Net(4, "SIDE", {{2, 1}, {3, 2}, {6, 1}, {5, 2}});
  const int32_t t = T_CreateTrace(0, 1, 3);
  ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_NODE, 8, 2, z.width), 0);
  ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, 0, -at / 2), 2, z.width), 0);
  ASSERT_NE(V_CreateVia(0, 1, at / 2, 0, 1, -1), 0);
  int32_t frame[4] = {};
  ASSERT_EQ(lrt_test::LoadBoardIntoRouter(z.clearance, z.width, 0, frame), 0);
  ASSERT_NO_FATAL_FAILURE(RunEveryPass());
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  EXPECT_EQ(pairs, 8);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AtTheLimits,
                         ::testing::Values(Sizes{3000000, 2000000, 2000000},
                                           Sizes{40000000, 20000000, 15000000},
                                           Sizes{220000000, 220000000, 20000000},
                                           Sizes{100000000, 220000000, 1000}, Sizes{220000000, 1000, 1000}));

// Each design holds one value just beyond the limit; the load refuses it
// with reason 422 and names it.
void PlacePart(int32_t x, int32_t y, int32_t rotation = 0) {
  ASSERT_EQ(L_CreateComponent(7, "U7", KRN_COMP_SHOWN, 0, 1, 1, x, y, rotation), 7);
}

struct Beyond {
  const char* name;
  void (*plant)(int32_t pad);
  const char* detail;
};

const Beyond kBeyond[] = {
    {"ComponentX", [](int32_t) { PlacePart(220000001, 0); }, "component U7: x = 220000001"},
    {"TurnedPinY", [](int32_t) { PlacePart(0, 216000000, 90000); }, "component U7 pin 2: y = 222000000"},
    {"PadSize",
     [](int32_t pad) {
       PlacePart(0, 0);
       AddPadDisc(pad, KRN_LAYOUT_LAYER_BYTE + 2, -220000001);
     },
     "pad of component U7: size = -220000001"},
    {"TraceWidth",
     [](int32_t) {
       PlacePart(0, 0);
       const int32_t t = T_CreateTrace(0, 1, 0);
       ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, 0, 0), 2, 230000000), 0);
     },
     "trace 1: width = 230000000"},
    {"ViaY",
     [](int32_t) {
       PlacePart(0, 0);
       ASSERT_NE(V_CreateVia(0, 1, 0, -220000001, 1, -1), 0);
     },
     "via 1: y = -220000001"},
    // Its far end would not fit 32 bits: refused before the shape is taken.
    {"CopperLineX",
     [](int32_t) {
       PlacePart(0, 0);
       const int32_t copper = -DB_CurHier() - 400;
       if (!S_Symbol(copper)) {
         ASSERT_EQ(S_CreateSymbol(copper, "@COPPAR"), copper);
       }
       ItemRecord r;
       r.kind = KRN_ITEM_LINE;
       r.status = 1;
       r.x = 2000000000;
       r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + 2);
       r.width = 10000;
       r.shape1 = 2000000000;
       const int32_t item = I_MakeItem(r);
       ASSERT_NE(item, 0);
       ASSERT_NE(OA_Add(S_SymbolItemArray(copper), item), 0);
     },
     "copper item 1: x = 2000000000"},
};

class RefusedValue : public ValueRange, public ::testing::WithParamInterface<Beyond> {};

TEST_P(RefusedValue, IsNamedAtLoad) {
  ASSERT_NO_FATAL_FAILURE(GetParam().plant(pad_));
  int32_t frame[4] = {};
  EXPECT_EQ(lrt_test::LoadBoardIntoRouter(25400, 25400, 0, frame) % 1000, 422);
  EXPECT_EQ(Detail(), GetParam().detail);
}

INSTANTIATE_TEST_SUITE_P(Values, RefusedValue, ::testing::ValuesIn(kBeyond),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter exports refuse values beyond the range and keep the old;
// a clearance of no length (copper of two nets touching) is refused too.
TEST_F(ValueRange, ParameterExportsRefuseValuesBeyond) {
  ASSERT_EQ(LRT_SetClearance(25400), 1);
  for (const int32_t refused : {-220000001, -1, 0}) {
    EXPECT_EQ(LRT_SetClearance(refused), 0);
    EXPECT_EQ(Detail(), "routing parameters: clearance = " + std::to_string(refused));
    int32_t clearance = 0;
    LRT_GetClearance(&clearance);
    EXPECT_EQ(clearance, 25400);
  }
  EXPECT_EQ(LRT_SetClearance(1), 1);
  EXPECT_EQ(LRT_SetWidViaParameters(25400, 1, 230000000, 1), 0);
  EXPECT_EQ(Detail(), "routing parameters: signal width = 230000000");
  const int32_t board[5] = {0, 0, 220000001, 1000, 889000};
  EXPECT_EQ(LRT_SetParameters(board), 0);
  EXPECT_EQ(Detail(), "board frame: x1 = 220000001");
  const int32_t legal[5] = {-220000000, 0, 220000000, 1000, 889000};
  EXPECT_EQ(LRT_SetParameters(legal), 1);
}

}  // namespace
