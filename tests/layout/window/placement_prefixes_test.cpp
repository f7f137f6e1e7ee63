// The placement messages and the prefix lists the placement run leaves in
// the design's grid symbol for the placement engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/error_table.h"
#include "frame/message_box.h"
#include "layout/automation/placement_errors.h"
#include "layout/automation/placement_prefixes.h"
#include "layout/modes/placement_cells.h"
#include "platform/kernel_test.h"
#include "tests/layout/window/tools_fixture.h"

namespace {

using layedtest::U;

struct ErrorCase {
  int32_t code;
  std::string text;
  std::string shown;
  int32_t icon;
};

// The text is joined to the message without a blank: code 2 with "X" ends in "hierarchyX", and
// code 8 needs " 2" to get its space. Codes 9, 11, 12 and 13 drop the text, and codes outside the
// table, such as 0 and 14, show their own number.
TEST(PlacementErrors, ComposesEachCodeWithItsTextAndIcon) {
  const int32_t excl = frame::kIconExclamation, stop = frame::kIconCritical;
  const std::vector<ErrorCase> cases = {
      {1, "First pin left orientation", "The prefix allready exist in First pin left orientation", excl},
      {2, "X", "Undefined hierarchyX", stop},
      {5, "22", "Can't setup default parameters for Pattern #22", stop},
      {6, "", "Can't create Pattern by X axis. Too huge component size or clearance or value of alignment",
       excl},
      {8, " 2", "Can't create Pattern # 2 in automatic mode", excl},
      {9, "ignored", "Component must be unmirrored", excl},
      {11, "ignored", "Can't create prototype of board frame", stop},
      {12, "ignored", "Can't save Pattern prefixes", stop},
      {13, "ignored", "Can't save orientation prefixes", stop},
      {0, "ignored", "Undefined error # 0", excl},
      {14, "ignored", "Undefined error # 14", excl},
  };
  for (const ErrorCase& c : cases) {
    const frame::ErrorMessage m = layed::ComposePlacementError(c.code, c.text);
    EXPECT_EQ(m.text, c.shown) << c.code;
    EXPECT_EQ(m.icon, c.icon) << c.code;
  }
}

class PlacementPrefixes : public layedtest::EditorTools {
 protected:
  // The tables are emptied after Start, so whatever start-up or an earlier test left in them is
  // gone and a stored text can come from the running test alone.
  void SetUp() override {
    EditorTools::SetUp();
    Start(JobDir());
    for (auto& side : layed::PatternPrefixTable())
      for (auto& row : side) row.fill("");
    for (auto& row : layed::OrientationPrefixTable()) row.fill("");
  }
  static int32_t Grid() { return layed::PlacementPatterns().gridSymbol; }
  // The grid symbol's prefix texts as "link:text", in item order.
  static std::vector<std::string> PrefixTexts() {
    std::vector<std::string> out;
    const int32_t items = S_SymbolItemArray(Grid());
    // Object arrays count from 1, so the loop runs up to and including the count.
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      // The grid symbol may hold other kinds of item; those and unreadable ones are passed over.
      if (I_ReadItem(OA_Object(items, i), r) == 0 || r.kind != KRN_ITEM_TEXT) continue;
      out.push_back(std::to_string(r.link) + ":" + (r.text == nullptr ? "" : r.text));
    }
    return out;
  }
  // Puts a prefix text straight into the grid symbol, past the tables, to stand for what an
  // earlier run stored. The link is what ties a text to its list, so it is set before the item
  // joins the array.
  static void AddText(int32_t link, const std::string& text) {
    const int32_t item = I_MakeText(0, 0, 0, 0, 0, text.c_str(), 1, 0, 0);
    ASSERT_NE(item, 0);
    I_ChangeItemLink(item, link);
    ASSERT_NE(OA_Add(S_SymbolItemArray(Grid()), item), 0);
  }
};

TEST_F(PlacementPrefixes, StoreWritesSlotOrderAndLoadPacksTheSlots) {
  ASSERT_NE(Grid(), 0);
  // These texts sit under links that the store writes again; they must be replaced and not added
  // to.
  AddText(21, "OLD");
  AddText(31, "OLDER");
  auto& pattern1 = layed::PatternPrefixTable()[0][0];
  pattern1[0] = "U";
  pattern1[1] = "u";
  pattern1[4] = "U1";
  layed::PatternPrefixTable()[1][3][0] = "R";
  layed::OrientationPrefixTable()[0][2] = "C";
  layed::OrientationPrefixTable()[6][0] = "Q";
  ASSERT_TRUE(layed::StorePatternCellNames());
  // The links fit 21 + 4 * side + row for patterns, so [1][3] gives 28, and 31 + row for
  // orientations, so row 6 gives 37. Empty slots write nothing, and "U" and "u" stay two prefixes.
  EXPECT_EQ(PrefixTexts(), (std::vector<std::string>{"21:U", "21:u", "21:U1", "28:R", "31:C", "37:Q"}));
  const int32_t items = S_SymbolItemArray(Grid());
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord r;
    ASSERT_NE(I_ReadItem(OA_Object(items, i), r), 0);
    if (r.kind != KRN_ITEM_TEXT) continue;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.layerByte, 0);
    EXPECT_EQ(r.shape1, 0);
    EXPECT_EQ(r.shape2, 0);
  }

  // The tables are spoiled first, so the values checked below must come from the stored texts.
  pattern1.fill("");
  pattern1[7] = "GONE";  // a slot without a stored text is emptied
  layed::OrientationPrefixTable()[0].fill("");
  layed::LoadPatternCellNames();
  EXPECT_EQ(pattern1[0], "U");
  EXPECT_EQ(pattern1[1], "u");
  // The text came from slot 4, but empty slots were not stored, so loading closes the gap and it
  // lands in slot 2.
  EXPECT_EQ(pattern1[2], "U1");
  EXPECT_EQ(pattern1[4], "");
  EXPECT_EQ(pattern1[7], "");
  EXPECT_EQ(layed::OrientationPrefixTable()[0][0], "C");
}

// Link 33 belongs to orientation row 2 (33 - 31). Of the 40 texts the first 32 fill slots 0 to 31,
// and P33 to P40 are dropped without running past the row.
TEST_F(PlacementPrefixes, LoadTakesTheFirst32TextsOfALink) {
  for (int i = 1; i <= 40; ++i) AddText(33, "P" + std::to_string(i));
  layed::LoadPatternCellNames();
  const auto& row = layed::OrientationPrefixTable()[2];
  EXPECT_EQ(row[0], "P1");
  EXPECT_EQ(row[31], "P32");
}

// A refused text keeps the old prefixes whole, leaves none of the new ones
// and names the list that failed.
TEST_F(PlacementPrefixes, ARefusedTextKeepsTheOldPrefixes) {
  struct Case {
    int32_t failing;
    std::string message;
  };
  AddText(22, "OLD");
  AddText(34, "OLDER");
  layed::PatternPrefixTable()[0][1][0] = "A";
  layed::PatternPrefixTable()[1][0][0] = "B";
  layed::OrientationPrefixTable()[3][0] = "C";
  layed::OrientationPrefixTable()[3][1] = "D";
  // The texts are created in the order A, B, C, D. Refusing number 1 or 2 therefore hits a pattern
  // prefix, and number 4 hits the second orientation prefix, when three new texts already exist
  // and have to be taken back.
  for (const Case& c : {Case{1, "Can't save Pattern prefixes"}, Case{2, "Can't save Pattern prefixes"},
                        Case{4, "Can't save orientation prefixes"}}) {
    U().Boxes().Clear();
    // The answer has to be queued before the store runs, because the message box comes up inside
    // that call.
    U().AnswerBox(frame::kAnswerOk, c.message);
    KRN_FailCreation(c.failing);
    EXPECT_FALSE(layed::StorePatternCellNames()) << c.failing;
    // Creation is allowed again before the checks, so the refusal does not reach into the next
    // case.
    KRN_FailCreation(0);
    ASSERT_EQ(U().Boxes().size(), 1U) << c.failing;
    EXPECT_EQ(U().Boxes().back().title, frame::ErrorBoxTitle());
    EXPECT_EQ(PrefixTexts(), (std::vector<std::string>{"22:OLD", "34:OLDER"})) << c.failing;
  }
}

}  // namespace
