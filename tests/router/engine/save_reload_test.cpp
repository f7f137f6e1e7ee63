// A routed board saved into the design and loaded again: the existing copper
// gives back every connection the routing pass made.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "router/engine/engine.h"
#include "router/engine/exports.h"
#include "tests/router/algorithms/board_run.h"
#include "tests/router/algorithms/run_control.h"

namespace {

constexpr int32_t kClearance = 25400;
constexpr int32_t kWidth = 25400;

class SaveReload : public lrt_test::BoardRun {
 protected:
  int32_t LoadBoard() { return lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 0, board_); }

  int32_t board_[4] = {};
};

TEST_P(SaveReload, KeepsThePairsAndTheRoutedCount) {
  const std::string file = std::string(QRT_SOURCE_DIR) + "/" + GetParam();
  ASSERT_EQ(DB_LoadDataBase(file.c_str()), 1);
  ASSERT_EQ(LoadBoard(), 0);
  ASSERT_EQ(lrt_test::RouteCleanUpAndSave(), 0);
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  ASSERT_GT(routed, 0);

  LRT_DBaseClose(0);
  ASSERT_EQ(LoadBoard(), 0);
  int32_t pairsAgain = 0, routedAgain = 0;
  LRT_GetNumberOfPairsAndRouted(&pairsAgain, &routedAgain);
  EXPECT_EQ(pairsAgain, pairs);
  EXPECT_EQ(routedAgain, routed);
}

INSTANTIATE_TEST_SUITE_P(Boards, SaveReload,
                         ::testing::Values("examples/design/EXAMPLE.QDB",
                                           "tests/router/algorithms/fixtures/board12_seed2.QDB",
                                           "tests/router/algorithms/fixtures/board12_seed6.QDB"));

}  // namespace
