// The net dialog through the host on the bundled example
// (jobs/net_dialog.qjs), checked on the designs the job saved: CLK renamed
// SYSCLK with its marks from the dialog, and a cancelled dialog changing
// nothing; on a (virtual) screen alike. The dialog of the split
// (jobs/net_split.qjs): the nodes of the branch picked become the net named
// there, with the branch's trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "qrt_paths.h"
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

struct NetSplitJobFiles {
  static inline const std::string kPath =
      std::string(QRT_SOURCE_DIR) + "/tests/layout/dialogs/jobs/net_split.qjs";
  static inline const std::vector<std::string> kSaved = {"ROUTED.QDB", "SPLIT.QDB"};
};

class NetSplitJob : public layedtest::SavingJobTest<NetSplitJobFiles> {
 protected:
  // The node ids of a net, none when it is missing.
  static std::vector<int> Nodes(const json& design, const std::string& name) {
    std::vector<int> ids;
    if (const json* net = layedtest::ByName(design["nets"], name); net != nullptr)
      for (const json& n : (*net)["nodes"]) ids.push_back(n["id"]);
    return ids;
  }
  static int TraceNet(const json& design, int trace) {
    const json* t = layedtest::ById(design["traces"], trace);
    return t == nullptr ? 0 : (*t)["net"].get<int>();
  }
};

TEST_F(NetSplitJob, TheBranchPickedBecomesTheNetNamedInTheDialog) {
  const json& routed = Saved("ROUTED.QDB");
  const std::vector<int> before = Nodes(routed, "OSC_IN");
  ASSERT_EQ(before.size(), 3u);
  const json& split = Saved("SPLIT.QDB");
  const json* b = layedtest::ByName(split["nets"], "OSC_B");
  ASSERT_NE(b, nullptr);
  // U1.1 and R1.2 on the routed branch go; C8.1 on the stub stays.
  EXPECT_EQ(Nodes(split, "OSC_B"), (std::vector<int>{before[0], before[1]}));
  EXPECT_EQ(Nodes(split, "OSC_IN"), (std::vector<int>{before[2]}));
  EXPECT_EQ(TraceNet(split, 1), (*b)["id"].get<int>());
  EXPECT_EQ(TraceNet(split, 2), TraceNet(routed, 2));
}

}  // namespace
