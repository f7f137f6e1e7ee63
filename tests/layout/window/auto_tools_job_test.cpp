// Automatic placement through the host on the bundled example
// (jobs/auto_tools.qjs): every component of the placed board lies inside the
// outline by the board-edge clearance and apart from the others by the x and
// y clearances, measured on the pads and package items as the kernel frames
// them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "tests/layout/window/placed_board.h"

namespace {

TEST(AutoToolsJob, TheExamplePlacedByTheEngineKeepsTheClearances) {
  rt::testing::Fixture fixture;
  KRN_ResetForTests();
  const std::string driveC = rt::testing::Fixture::TempRoot() + "/auto-c";
  const std::string command = std::string(QRT_BINARY_DIR) + "/bin/qarto32 --drive-c " + driveC + " " +
                              QRT_SOURCE_DIR + "/tests/layout/window/jobs/auto_tools.qjs";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_EQ(DB_LoadDataBase((driveC + "/PLACED.QDB").c_str()), 1) << DB_GetLastError();
  EXPECT_EQ(layedtest::ExpectPlacedApart(127000, 63500, 63500), 29U);
  KRN_ResetForTests();
}

}  // namespace
