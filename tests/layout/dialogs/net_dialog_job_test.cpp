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

const std::string kJob = std::string(QRT_SOURCE_DIR) + "/tests/layout/dialogs/jobs/net_dialog.qjs";
const std::vector<std::string> kSaved = {"RENAMED.QDB", "CANCELLED.QDB"};

class NetDialogJob : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    original_ = layedtest::LoadDesign(std::string(QRT_SOURCE_DIR) + "/examples/design/EXAMPLE.QDB");
    saved_ = layedtest::RunSavingJob(layedtest::kHost, kJob, kSaved);
  }
  void SetUp() override { ASSERT_EQ(saved_.size(), kSaved.size()) << "the job failed"; }
  static const json& Saved(const std::string& name) { return saved_[name]; }

  static inline json original_;
  static inline std::map<std::string, json> saved_;
};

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
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run missing";
  const std::map<std::string, json> shown = layedtest::RunSavingJob(layedtest::kHostOnScreen, kJob, kSaved);
  ASSERT_EQ(shown.size(), kSaved.size()) << "the job failed on the screen";
  for (const std::string& name : kSaved) EXPECT_EQ(shown.at(name)["nets"], Saved(name)["nets"]) << name;
}

}  // namespace
