// The item property window through the host on the bundled example
// (jobs/item_properties.qjs), checked on the designs the job saved: a
// rectangle turned and given a new width in the window, Undo taking the
// last changes back, Cancel putting the rectangle back as it was when the
// window opened; on a (virtual) screen alike; in a German locale, where the
// window shows decimal commas and takes typed points.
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

struct ItemPropertiesJobFiles {
  static inline const std::string kPath =
      std::string(QRT_SOURCE_DIR) + "/tests/layout/dialogs/jobs/item_properties.qjs";
  static inline const std::vector<std::string> kSaved = {"MADE.QDB", "EDITED.QDB", "UNDONE.QDB",
                                                         "CANCELLED.QDB"};
};
constexpr int kRectangle = 3;

// The one copper graphic item of a saved design, its highlight mark left out.
json Rectangle(const json& design) {
  const json* symbol = layedtest::ByName(design["symbols"], "@COPPAR");
  if (symbol == nullptr || !symbol->contains("items") || (*symbol)["items"].size() != 1) return json();
  json item = (*symbol)["items"][0];
  item.erase("status");
  return item;
}

class ItemPropertiesJob : public layedtest::SavingJobTest<ItemPropertiesJobFiles> {
 protected:
  static json Item(const std::string& name) { return Rectangle(Saved(name)); }
};

TEST_F(ItemPropertiesJob, TypedValuesUndoAndCancelLandInTheDesign) {
  const json made = Item("MADE.QDB");
  ASSERT_EQ(made["kind"], kRectangle);
  ASSERT_EQ(made["rotation"], 0);
  ASSERT_EQ(made["width"], 25400);
  const json edited = Item("EDITED.QDB");
  EXPECT_EQ(edited["rotation"], 45500);
  EXPECT_EQ(edited["width"], 20000);
  EXPECT_EQ(edited["style"], 0);  // filled twice: open again
  EXPECT_EQ(edited["layer"], made["layer"]);
  // Undo three times: the two fills and the width; the turn stays.
  const json undone = Item("UNDONE.QDB");
  EXPECT_EQ(undone["rotation"], 45500);
  EXPECT_EQ(undone["width"], 25400);
  EXPECT_EQ(Item("CANCELLED.QDB"), made);
}

TEST_F(ItemPropertiesJob, InAGermanLocaleTheTurnAndSizeLandAsTyped) {
  const std::map<std::string, json> saved = layedtest::RunSavingJob(
      layedtest::kHost + " --lcid 0407",
      std::string(QRT_SOURCE_DIR) + "/tests/layout/dialogs/jobs/item_properties_german.qjs",
      {"MADE.QDB", "EDITED.QDB"});
  ASSERT_EQ(saved.size(), 2u) << "the job failed";
  json expected = Rectangle(saved.at("MADE.QDB"));
  ASSERT_EQ(expected, Item("MADE.QDB"));
  expected["rotation"] = 45500;
  expected["shape"][0] = 2050000;
  EXPECT_EQ(Rectangle(saved.at("EDITED.QDB")), expected);
}

TEST_F(ItemPropertiesJob, OnTheScreenTheEditsLandAlike) {
  if (!HaveVirtualScreen()) GTEST_SKIP() << "xvfb-run missing";
  ExpectAlikeOnScreen(Rectangle);
}

}  // namespace
