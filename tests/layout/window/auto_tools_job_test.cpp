// Automatic placement through the host on the bundled example
// (jobs/auto_tools.qjs): every component of the placed board lies inside the
// outline by the board-edge clearance and apart from the others by the x and
// y clearances, measured on the pads and package items as the kernel frames
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"

namespace {

std::array<int64_t, 4> FrameOf(int32_t id) {
  int32_t pads[4] = {}, items[4] = {};
  const bool p = L_FrameCompEntries(id, pads) != 0, i = L_FrameCompItems(id, items) != 0;
  if (p && i)
    return {std::min(pads[0], items[0]), std::min(pads[1], items[1]), std::max(pads[2], items[2]),
            std::max(pads[3], items[3])};
  const int32_t* f = p ? pads : items;
  return {f[0], f[1], f[2], f[3]};
}

TEST(AutoToolsJob, TheExamplePlacedByTheEngineKeepsTheClearances) {
  rt::testing::Fixture fixture;
  KRN_ResetForTests();
  const std::string driveC = rt::testing::Fixture::TempRoot() + "/auto-c";
  const std::string command = std::string(QRT_BINARY_DIR) + "/bin/qarto32 --drive-c " + driveC + " " +
                              QRT_SOURCE_DIR + "/tests/layout/window/jobs/auto_tools.qjs";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_EQ(DB_LoadDataBase((driveC + "/PLACED.QDB").c_str()), 1) << DB_GetLastError();
  int32_t outline[4] = {};
  ASSERT_NE(T_FrameTraceLines(-1, 63, outline), 0);
  std::vector<std::array<int64_t, 4>> frames;
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) {
    const auto f = FrameOf(id);
    EXPECT_GE(f[0] - outline[0], 127000) << id;
    EXPECT_GE(f[1] - outline[1], 127000) << id;
    EXPECT_GE(outline[2] - f[2], 127000) << id;
    EXPECT_GE(outline[3] - f[3], 127000) << id;
    frames.push_back(f);
  }
  EXPECT_EQ(frames.size(), 29U);
  for (size_t i = 0; i < frames.size(); ++i)
    for (size_t j = i + 1; j < frames.size(); ++j) {
      const auto& a = frames[i];
      const auto& b = frames[j];
      const int64_t dx = std::max(a[0] - b[2], b[0] - a[2]), dy = std::max(a[1] - b[3], b[1] - a[3]);
      EXPECT_TRUE(dx >= 63500 || dy >= 63500) << i << " and " << j;
    }
  KRN_ResetForTests();
}

}  // namespace
