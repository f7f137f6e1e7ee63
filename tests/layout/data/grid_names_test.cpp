// Grid-package pad names both ways, and the small shared routines: a gate's
// file objects, and the split at the last delimiter.
#include "layout/data/grid_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/layout/data/data_fixture.h"

namespace {

using layedtest::DataTest;

// Checks pad naming on a grid package of three rows and ten columns, and several shared helpers
// that delete a gate's file objects, split strings and wait on a flag. The naming calls need a
// symbol whose entries were inserted row by row and a text item giving the column count and row
// labels. With these, an entry number becomes a label plus column, and such a name leads back to
// the entry.
constexpr int32_t kPitch = 100000;

class GridNames : public DataTest {
 protected:
  // Rows A, B, C from the top and 10 columns; C2 is depopulated.
  void SetUp() override {
    DataTest::SetUp();
    package_ = S_CreateSymbol(0, "BGA30");
    ASSERT_NE(package_, 0);
    // Each insertion follows the entry made before it, so numbers run with the loops: row A is 1
    // to 10, row B 11 to 20. Without C2, C1 is 21 and C3 is 22, 29 entries in all.
    int32_t after = 0;
    for (int32_t row = 0; row < 3; ++row)
      for (int32_t column = 0; column < 10; ++column)
        if (!(row == 2 && column == 1))
          after = S_InsertEntry(package_, after, column * kPitch, -row * kPitch);
    const int32_t text = I_MakeText(0, 0, 0, 500, 500, "BGA,10,A,B,C", 4, 96, 0);
    ASSERT_NE(OA_Add(S_SymbolItemArray(package_), text), 0);
  }
  int32_t package_ = 0;
};

TEST_F(GridNames, RowLabelAndColumnNameAPadAndFindItBack) {
  // Entry 13 is the second row's third ball.
  EXPECT_EQ(layed::PinGridName(0, package_, 13), "B3");
  // Row B starts after the ten entries of row A, so B3 is 10 + 3 = 13.
  EXPECT_EQ(layed::FindGridPinEntry(0, package_, "B3"), 13);
  EXPECT_EQ(layed::PinGridName(0, package_, 1), "A1");
  EXPECT_EQ(layed::FindGridPinEntry(0, package_, "A10"), 10);
  // Lower-case letters are dropped, and a depopulated ball has no entry:
  // both keep the name's number.
  EXPECT_EQ(layed::FindGridPinEntry(0, package_, "b3"), 0);
  EXPECT_EQ(layed::FindGridPinEntry(0, package_, "C2"), 0);
  // A bare number is taken as the entry number itself, although entry 12 has the grid name B2.
  EXPECT_EQ(layed::FindGridPinEntry(0, package_, "12"), 12);
}

TEST_F(GridNames, APackageWithoutDescriptorNamesPadsByNumber) {
  const int32_t plain = S_CreateSymbol(0, "DIP");
  int32_t after = 0;
  for (int32_t i = 0; i < 14; ++i) after = S_InsertEntry(plain, after, i * kPitch, 0);
  EXPECT_EQ(layed::PinGridName(0, plain, 12), "12");
  EXPECT_EQ(layed::FindGridPinEntry(0, plain, "12"), 12);
  EXPECT_EQ(layed::FindGridPinEntry(0, plain, "A12"), 0);
}

TEST_F(GridNames, AGateLosesItsEightFileObjects) {
  const char* names[] = {"!SEX0357", "!SFN0357",   "!SEP0357",   "!SMP0357",
                         "!SNM0357", "!SPOLY0357", "!SFILE0357", "!MSTRING0357"};
  for (const char* name : names) ASSERT_NE(F_CreateFile(0, name), 0) << name;
  ASSERT_NE(F_CreateFile(0, "!SEX03570"), 0);  // another gate's
  // The numbers 57 and 3 appear in the names as 0357. The name !SEX03570 begins with the same
  // characters and must stay, so a match on the prefix would be wrong.
  layed::DeleteCompFileMapEntries(57, 3);
  for (const char* name : names) EXPECT_EQ(OM_FindName(DB_FileMap(), name), 0) << name;
  EXPECT_NE(OM_FindName(DB_FileMap(), "!SEX03570"), 0);
}

TEST_F(GridNames, PathsSplitAtTheLastBackslash) {
  std::string delimiter = " \\ ";
  // The delimiter is passed by reference and comes back without its blanks. True asks for the part
  // up to and including the last delimiter, false for the rest.
  EXPECT_EQ(layed::SplitAtLastDelimiter("C:\\LIB\\PARTS.QDL", delimiter, true), "C:\\LIB\\");
  EXPECT_EQ(delimiter, "\\");
  EXPECT_EQ(layed::SplitAtLastDelimiter("C:\\LIB\\PARTS.QDL", delimiter, false), "PARTS.QDL");
  // Without a delimiter in the text, the first part is empty and the rest is the whole text.
  EXPECT_EQ(layed::SplitAtLastDelimiter("PARTS.QDL", delimiter, true), "");
  EXPECT_EQ(layed::SplitAtLastDelimiter("PARTS.QDL", delimiter, false), "PARTS.QDL");
  std::string two = "ab";
  // A delimiter of two characters finds no split, although ab stands in the text.
  EXPECT_EQ(layed::SplitAtLastDelimiter("xaby", two, true), "");
}

TEST_F(GridNames, AWaitForAModelessDialogEndsWhenAHandlerClearsTheFlag) {
  int32_t flag = 0, seen = 0;
  // The handler runs from inside the wait, after 50 pumps. It sees -1 although the flag began as
  // 0, so the wait sets the flag itself before pumping.
  rt::TheUser().Queued().AfterPumps(50).HostCall(
      [&] {
        seen = flag;
        flag = 0;
      },
      "the dialog closes");
  layed::WaitUntilCleared(flag);
  EXPECT_EQ(seen, -1);
  EXPECT_EQ(flag, 0);
}

TEST(SplitCommaArrays, EveryCommaSplitsAndElementZeroCountsTheFields) {
  struct Case {
    std::string text;
    std::vector<std::string> fields;  // from index 1
    std::vector<double> values;       // from index 1
  };
  // A field that is no number has the value 0. An empty text still counts as one field, and a
  // trailing comma adds an empty one, so "1," gives two.
  for (const Case& c : {Case{"BGA,10,A", {"BGA", "10", "A"}, {0, 10, 0}}, Case{"2.5", {"2.5"}, {2.5}},
                        Case{"", {""}, {0}}, Case{"1,", {"1", ""}, {1, 0}}}) {
    std::vector<double> values;
    std::vector<std::string> fields;
    layed::SplitCommaArrays(c.text, values, fields);
    ASSERT_FALSE(values.empty()) << c.text;
    EXPECT_EQ(values[0], static_cast<double>(c.fields.size())) << c.text;
    EXPECT_EQ(std::vector<std::string>(fields.begin() + 1, fields.end()), c.fields) << c.text;
    EXPECT_EQ(std::vector<double>(values.begin() + 1, values.end()), c.values) << c.text;
  }
}

}  // namespace
