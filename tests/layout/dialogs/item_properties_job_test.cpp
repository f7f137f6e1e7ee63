// The item property window through the host on the bundled example
// (jobs/item_properties.qjs), checked on the designs the job saved: a
// rectangle turned and given a new width in the window, Undo taking the
// last changes back, Cancel putting the rectangle back as it was when the
// window opened; on a (virtual) screen alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/layout/modes/job_designs.h"

namespace {

using nlohmann::json;

const std::string kJob = std::string(QRT_SOURCE_DIR) + "/tests/layout/dialogs/jobs/item_properties.qjs";
const std::vector<std::string> kSaved = {"MADE.QDB", "EDITED.QDB", "UNDONE.QDB", "CANCELLED.QDB"};
constexpr int kRectangle = 3;

// The one copper graphic item of a saved design, its highlight mark left out.
json Rectangle(const json& design) {
  const json* symbol = layedtest::ByName(design["symbols"], "@COPPAR");
  if (symbol == nullptr || !symbol->contains("items") || (*symbol)["items"].size() != 1) return json();
  json item = (*symbol)["items"][0];
  item.erase("status");
  return item;
}

class ItemPropertiesJob : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { saved_ = layedtest::RunSavingJob(layedtest::kHost, kJob, kSaved); }
  void SetUp() override { ASSERT_EQ(saved_.size(), kSaved.size()) << "the job failed"; }
  static json Saved(const std::string& name) { return Rectangle(saved_[name]); }

  static inline std::map<std::string, json> saved_;
};

TEST_F(ItemPropertiesJob, TypedValuesUndoAndCancelLandInTheDesign) {
  const json made = Saved("MADE.QDB");
  ASSERT_EQ(made["kind"], kRectangle);
  ASSERT_EQ(made["rotation"], 0);
  ASSERT_EQ(made["width"], 25400);
  const json edited = Saved("EDITED.QDB");
  EXPECT_EQ(edited["rotation"], 45500);
  EXPECT_EQ(edited["width"], 20000);
  EXPECT_EQ(edited["style"], 0);  // filled twice: open again
  EXPECT_EQ(edited["layer"], made["layer"]);
  // Undo three times: the two fills and the width; the turn stays.
  const json undone = Saved("UNDONE.QDB");
  EXPECT_EQ(undone["rotation"], 45500);
  EXPECT_EQ(undone["width"], 25400);
  EXPECT_EQ(Saved("CANCELLED.QDB"), made);
}

TEST_F(ItemPropertiesJob, OnTheScreenTheEditsLandAlike) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run missing";
  const std::map<std::string, json> shown = layedtest::RunSavingJob(layedtest::kHostOnScreen, kJob, kSaved);
  ASSERT_EQ(shown.size(), kSaved.size()) << "the job failed on the screen";
  for (const std::string& name : kSaved) EXPECT_EQ(Rectangle(shown.at(name)), Saved(name)) << name;
}

}  // namespace
