// The net dialog through the host on the bundled example
// (jobs/net_dialog.qjs), checked on the designs the job saved: CLK renamed
// SYSCLK with its marks from the dialog, and a cancelled dialog changing
// nothing; on a (virtual) screen alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/layout/modes/job_designs.h"

namespace {

using nlohmann::json;

struct NetDialogJobFiles {
  static inline const std::string kPath =
      std::string(QRT_SOURCE_DIR) + "/tests/layout/dialogs/jobs/net_dialog.qjs";
  static inline const std::vector<std::string> kSaved = {"RENAMED.QDB", "CANCELLED.QDB"};
};

class NetDialogJob : public layedtest::SavingJobTest<NetDialogJobFiles> {};

TEST_F(NetDialogJob, AcceptRenamesTheNetWithTheDialogsMarksAndCancelKeepsIt) {
  const json* clk = layedtest::ByName(original_["nets"], "CLK");
  ASSERT_NE(clk, nullptr);
  ASSERT_EQ((*clk)["status"], 4);
  const json& renamed = Saved("RENAMED.QDB");
  EXPECT_EQ(layedtest::ByName(renamed["nets"], "CLK"), nullptr);
  EXPECT_EQ(layedtest::ByName(renamed["nets"], "ABCDEFGHIJKLMNO"), nullptr);
  const json* sysclk = layedtest::ByName(renamed["nets"], "SYSCLK");
  ASSERT_NE(sysclk, nullptr);
  EXPECT_EQ((*sysclk)["id"], (*clk)["id"]);
  EXPECT_EQ((*sysclk)["nodes"], (*clk)["nodes"]);
  // Accept's 1 + 4 (Named left checked, Pwr/Gnd not), the highlight mark 1.
  EXPECT_EQ((*sysclk)["status"], 5);
  EXPECT_EQ(renamed["nets"].size(), original_["nets"].size());
  EXPECT_EQ(Saved("CANCELLED.QDB")["nets"], renamed["nets"]);
}

TEST_F(NetDialogJob, OnTheScreenTheNetsLandAlike) {
  if (!HaveVirtualScreen()) GTEST_SKIP() << "xvfb-run missing";
  ExpectAlikeOnScreen([](const json& design) { return design["nets"]; });
}

}  // namespace
