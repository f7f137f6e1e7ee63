// Reading the current aperture table: whole files, files cut short or
// damaged, values a run cannot draw with, entries out of order.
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

// Feeds hand-written aperture tables to LoadApertureTable and checks the result in three places:
// the error value, the table held by ApertureTable() and the message boxes recorded for the user.
// SetUp fixes the folder, table name and number format first, because the path and the smallest
// accepted size follow from those shared settings. A test then writes STD.APT, or leaves it out,
// and loads it with the suffix .APT.
class ApertureFile : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::Settings().sysDir = rt::testing::Fixture::TempRoot();
    OutputSettings().apertureTableName = "STD";
    OutputSettings().gerber.XYcunit = 0;
    OutputSettings().gerber.XYFormA = 4;
  }
  void Write(const std::string& text) {
    std::ofstream(rt::testing::Fixture::TempRoot() + "/STD.APT", std::ios::binary) << text;
  }
  // Spelled with a backslash because it is compared with the message text; Write reaches the same
  // file with a forward slash.
  std::string Path() const { return rt::testing::Fixture::TempRoot() + "\\STD.APT"; }
  rt::testing::Fixture fixture_;
};

TEST_F(ApertureFile, WholeFileLoadsSorted) {
  Write("25400,11,0,0\r\n12700,10,20,0\r\n50800,12,21,30\r\n\"#\",\"#\",\"#\",\"#\"\r\n");
  int32_t error = -1;
  LoadApertureTable(error, ".APT");
  EXPECT_EQ(error, 0);
  // Entry 0 is a blank, so apertures count from 1; the records go in as 25400, 12700, 50800 and
  // must come back by ascending size.
  const std::vector<ApertureEntry> want = {
      {}, {12700, 10, 20, 0, 0, 7}, {25400, 11, 0, 0, 0, 7}, {50800, 12, 21, 30, 0, 7}};
  EXPECT_EQ(ApertureTable(), want);
  EXPECT_TRUE(rt::TheUser().Boxes().empty());
}

// Each refused table names its line and value in the box's title; the
// smallest size is one step of the 2.4 inch format, 254 units.
TEST_F(ApertureFile, RefusedTablesNameTheLine) {
  struct Case {
    const char* records;  // before the end record
    const char* title;
  };
  // D-code 0 means that the aperture has none, so it may repeat. The size limit is inclusive: 254
  // passes and 1 fails. 99999999999 is all digits but beyond 32 bits, and gets the same message as
  // "1x".
  const Case cases[] = {
      {"25400,11,0,0\r\n", nullptr},
      {"25400,11,0,0\r\n12700,1x,0,0\r\n", "Line 2: \"1x\" is not a whole number"},
      {"25400,11,0,0\r\n12700,10.5,0,0\r\n", "Line 2: \"10.5\" is not a whole number"},
      {"25400,11,0,0\r\n25400,12,0,0\r\n", "Line 2: size 25400 is also on line 1"},
      {"25400,11,0,0\r\n12700,0,0,11\r\n", "Line 2: D-code 11 is also on line 1"},
      {"25400,11,11,0\r\n", nullptr},  // a line and a round pad share a circle
      {"25400,11,0,11\r\n", "Line 1: D-code 11 is given to a round and a square aperture"},
      {"25400,11,0,0\r\n0,12,0,0\r\n",
       "Line 2: size 0 is below 254, the smallest the output format can express"},
      {"1,12,0,0\r\n", "Line 1: size 1 is below 254, the smallest the output format can express"},
      {"254,12,0,0\r\n", nullptr},
      {"220000001,12,0,0\r\n", "Line 1: size 220000001 is above 220000000, the largest aperture"},
      {"99999999999,12,0,0\r\n", "Line 1: \"99999999999\" is not a whole number"},
      {"25400,1,0,0\r\n", "Line 1: D-code 1 is outside 10..999"},
      {"25400,10,12345,0\r\n", "Line 1: D-code 12345 is outside 10..999"},
      {"25400,10,0,-10\r\n", "Line 1: D-code -10 is outside 10..999"},
      {"25400,0,0,0\r\n12700,0,0,0\r\n", "No aperture of the table has a D-code"},
  };
  for (const Case& c : cases) {
    Write(std::string(c.records) + "\"#\",\"#\",\"#\",\"#\"\r\n");
    rt::TheUser().Boxes().Clear();
    int32_t error = -1;
    LoadApertureTable(error, ".APT");
    if (c.title == nullptr) {
      EXPECT_EQ(error, 0) << c.records;
      EXPECT_TRUE(rt::TheUser().Boxes().empty()) << c.records;
      continue;
    }
    EXPECT_EQ(error, 1) << c.records;
    // A refused table leaves none of its good records behind: the blank is followed by a single
    // entry of size 1 without D-codes.
    EXPECT_EQ(ApertureTable(), (std::vector<ApertureEntry>{{}, {1, 0, 0, 0, 0, 7}})) << c.records;
    ASSERT_EQ(rt::TheUser().Boxes().size(), 1u) << c.records;
    EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, "Can't read file: " + Path());
    EXPECT_EQ(rt::TheUser().Boxes()[0].title, c.title);
  }
  // Cut short: no end record.
  Write("25400,11,0,0\r\n");
  int32_t error = 0;
  LoadApertureTable(error, ".APT");
  EXPECT_EQ(error, 1);
  // The box of the last refused case is still recorded, so only the newest one is looked at.
  ASSERT_FALSE(rt::TheUser().Boxes().empty());
  EXPECT_EQ(rt::TheUser().Boxes().back().title, "Line 2: the table ends without its end record");
}

// The smallest size follows the unit and decimals of the format.
TEST_F(ApertureFile, SmallestSizeIsOneStepOfTheFormat) {
  // An inch is 2540000 units and a millimetre 100000, so three decimals give 2540 or 100. Nine
  // decimals would fall below one unit and are held at 2; -5 counts as no decimals, a whole inch.
  const struct {
    int32_t unit, decimals, smallest;
  } cases[] = {{0, 4, 254}, {0, 3, 2540}, {1, 3, 100}, {1, 4, 10}, {1, 9, 2}, {0, -5, 2540000}};
  for (const auto& c : cases) {
    OutputSettings().gerber.XYcunit = c.unit;
    OutputSettings().gerber.XYFormA = c.decimals;
    EXPECT_EQ(SmallestApertureSize(), c.smallest) << c.unit << " " << c.decimals;
  }
}

// Nothing is written here, and the table keeps only its blank entry, unlike a refused table, which
// has two.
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
