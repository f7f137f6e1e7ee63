// The Texts mode by hand through the host on the bundled example
// (jobs/texts.qjs), with the text block dialog as a person fills it,
// checked on the designs the job saved: a block of lines with an empty one
// in the chosen size and pitch, a picked line replaced by three lines, and
// cancelled dialogs that change nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/layout/modes/job_designs.h"

namespace {

using nlohmann::json;

struct TextsJobFiles {
  static inline const std::string kPath = layedtest::ModesJob("texts.qjs");
  static inline const std::vector<std::string> kSaved = {"BLOCK.QDB", "EDITED.QDB", "CANCELLED.QDB"};
};
// Where the job clicked, the size it chose (the fourth of the layout sizes)
// and the pitch it typed (0.5 mm).
constexpr int kX = 5588000, kY = 6604000;
constexpr int kPitch = 50000;

// The saved free texts by their text.
std::map<std::string, json> TextsByText(const json& design) {
  std::map<std::string, json> texts;
  for (const json& t : design["layoutTexts"]) texts[t["text"].get<std::string>()] = t;
  return texts;
}

class TextsJob : public layedtest::SavingJobTest<TextsJobFiles> {
 protected:
  // One line step of the chosen size: its character height plus the pitch.
  static int Step() {
    const std::map<std::string, json> t = TextsByText(Saved("BLOCK.QDB"));
    return (t.at("A")["y"].get<int>() - t.at("C")["y"].get<int>()) / 2;
  }
};

TEST_F(TextsJob, ABlockWithAnEmptyLineGivesTwoLinkedTextsOfTheChosenSize) {
  const json& block = Saved("BLOCK.QDB");
  ASSERT_EQ(block["layoutTexts"].size(), 2U);
  const std::map<std::string, json> t = TextsByText(block);
  const json& a = t.at("A");
  const json& c = t.at("C");
  const json& size = block["textSizes"][16 + 4];
  EXPECT_EQ(a["shape"][0], size[0]);
  EXPECT_EQ(a["shape"][1], size[1]);
  EXPECT_EQ(a["width"], size[2]);
  // One line step: the character height (six times the size's second
  // value) plus the pitch typed.
  EXPECT_EQ(Step(), 6 * size[1].get<int>() + kPitch);
  EXPECT_EQ(a["x"], kX);
  EXPECT_EQ(a["y"], kY - Step());
  EXPECT_EQ(c["x"], kX);
  EXPECT_EQ(c["y"], kY - 3 * Step());
  EXPECT_EQ(a["link"], c["link"]);
  EXPECT_EQ(a["rotation"], 0);
  EXPECT_EQ(a["layer"], 2 | 0x60);
}

TEST_F(TextsJob, APickedLineIsReplacedByThreeLinesTheFirstWhereItStood) {
  const std::map<std::string, json> before = TextsByText(Saved("BLOCK.QDB"));
  const std::map<std::string, json> after = TextsByText(Saved("EDITED.QDB"));
  ASSERT_EQ(after.size(), 4U);
  EXPECT_EQ(after.count("A"), 0U);
  EXPECT_EQ(after.at("C"), before.at("C"));
  const json& a = before.at("A");
  const json& x = after.at("X");
  for (const char* field : {"x", "y", "layer", "rotation", "shape", "width"})
    EXPECT_EQ(x[field], a[field]) << field;
  EXPECT_EQ(after.at("Y")["y"], a["y"].get<int>() - Step());
  EXPECT_EQ(after.at("Z")["y"], a["y"].get<int>() - 2 * Step());
  EXPECT_EQ(after.at("Y")["link"], x["link"]);
  EXPECT_NE(x["link"], a["link"]);
}

TEST_F(TextsJob, CancelledDialogsPlaceNothing) {
  EXPECT_EQ(Saved("CANCELLED.QDB")["layoutTexts"], Saved("EDITED.QDB")["layoutTexts"]);
}

// For a person at a (virtual) screen, with the dialog a real window, the
// same typing saves the same texts.
TEST_F(TextsJob, OnTheScreenTheTextsLandAlike) {
  if (!HaveVirtualScreen()) GTEST_SKIP() << "xvfb-run missing";
  ExpectAlikeOnScreen([](const json& design) { return design["layoutTexts"]; });
}

}  // namespace
