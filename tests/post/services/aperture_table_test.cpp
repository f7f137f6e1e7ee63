// Reading the current aperture table: whole files, files cut short or
// damaged, entries out of order.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/services/aperture_table.h"
#include "post/services/output_settings.h"

namespace layps {
namespace {

class ApertureFile : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::Settings().sysDir = rt::testing::Fixture::TempRoot();
    OutputSettings().apertureTableName = "STD";
  }
  void Write(const std::string& text) {
    std::ofstream(rt::testing::Fixture::TempRoot() + "/STD.APT", std::ios::binary) << text;
  }
  std::string Path() const { return rt::testing::Fixture::TempRoot() + "\\STD.APT"; }
  rt::testing::Fixture fixture_;
};

TEST_F(ApertureFile, WholeFileLoadsSorted) {
  Write("25400,11,0,0\r\n12700,10,20,0\r\n50800,12,21,30\r\n\"#\",\"#\",\"#\",\"#\"\r\n");
  int32_t error = -1;
  LoadApertureTable(error, ".APT");
  EXPECT_EQ(error, 0);
  const std::vector<ApertureEntry> want = {
      {}, {12700, 10, 20, 0, 0, 7}, {25400, 11, 0, 0, 0, 7}, {50800, 12, 21, 30, 0, 7}};
  EXPECT_EQ(ApertureTable(), want);
  EXPECT_TRUE(rt::TheUser().Boxes().empty());
}

TEST_F(ApertureFile, DamagedFilesGiveTheOneEntryTable) {
  struct Case {
    const char* text;
    const char* title;  // the cause the box names
  };
  const Case cases[] = {
      {"25400,11,0,0\r\n", "Input past end of file"},
      {"25400,11,0,0\r\n12700,1x,0,0\r\n\"#\",\"#\",\"#\",\"#\"\r\n", "Type mismatch"},
      {"25400,11,0,0\r\n25400,12,0,0\r\n\"#\",\"#\",\"#\",\"#\"\r\n", "Line 2 repeats a size or D-code"},
      {"25400,11,0,0\r\n12700,0,0,11\r\n\"#\",\"#\",\"#\",\"#\"\r\n", "Line 2 repeats a size or D-code"},
  };
  for (const Case& c : cases) {
    Write(c.text);
    rt::TheUser().Boxes().Clear();
    int32_t error = 0;
    LoadApertureTable(error, ".APT");
    EXPECT_EQ(error, 1) << c.text;
    EXPECT_EQ(ApertureTable(), (std::vector<ApertureEntry>{{}, {1, 0, 0, 0, 0, 7}})) << c.text;
    ASSERT_EQ(rt::TheUser().Boxes().size(), 1u) << c.text;
    EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, "Can't read file: " + Path());
    EXPECT_EQ(rt::TheUser().Boxes()[0].title, c.title);
  }
}

TEST_F(ApertureFile, MissingFileLeavesTheTableEmpty) {
  int32_t error = 0;
  LoadApertureTable(error, ".APT");
  EXPECT_EQ(error, 1);
  EXPECT_EQ(ApertureTable().size(), 1u);
  ASSERT_EQ(rt::TheUser().Boxes().size(), 1u);
  EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, "Can't read file: " + Path());
}

}  // namespace
}  // namespace layps
