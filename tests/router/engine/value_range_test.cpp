// Values at the board's +-220,000,000 limit are routed without overflow;
// values beyond it are refused at load with the object and value named.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "router/engine/exports.h"
#include "tests/router/algorithms/run_control.h"
#include "tests/router/engine/board_fixture.h"

namespace {

constexpr int32_t kEdge = 219000000;

class ValueRange : public lrt_test::EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    Outline(-kEdge, -kEdge, kEdge, kEdge);
    ASSERT_EQ(OM_Add(DB_PadStackMap(), RoundPadStack(2000000, {2, 29}, 1500000), 1), 1);  // via type 1
    pad_ = RoundPadStack(3000000, {2, 29}, 2000000);
    Package(1, {{0, 0}, {6000000, 0}}, {pad_});
  }

  static std::string Detail() {
    char buffer[256] = {};
    LRT_GetErrorDetail(buffer, sizeof buffer);
    return buffer;
  }

  int32_t pad_ = 0;
};

// Parts in the four corners, nets across the whole board and along its
// edges, an existing trace and a via of the largest sizes: the default
// routing, the test, the clean-up and the save end cleanly.
TEST_F(ValueRange, ABoardAtTheLimitsRoutesToAnEnd) {
  const int32_t at = kEdge - 10000000;
  Component(1, 1, -at, -at);
  Component(2, 1, at - 6000000, at);
  Component(3, 1, -at, at, 90000);
  Component(4, 1, at - 6000000, -at, 270000);
  Net(1, "DIAGONAL", {{1, 1}, {2, 2}});
  Net(2, "ACROSS", {{3, 1}, {4, 2}});
  Net(3, "EDGE", {{1, 2}, {4, 1}});
  Net(4, "SIDE", {{2, 1}, {3, 2}});
  const int32_t t = T_CreateTrace(0, 1, 3);
  ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_NODE, 5, 2, 4000000), 0);
  ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, 0, -at), 2, 4000000), 0);
  ASSERT_NE(V_CreateVia(0, 1, 0, 0, 1, -1), 0);
  int32_t frame[4] = {};
  ASSERT_EQ(lrt_test::LoadBoardIntoRouter(2000000, 3000000, 0, frame), 0);
  ASSERT_EQ(lrt_test::RouteCleanUpAndSave(), 0);
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  EXPECT_EQ(pairs, 4);
  EXPECT_GT(routed, 0);
}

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

}  // namespace
