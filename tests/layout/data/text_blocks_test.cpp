// Text blocks placed and measured, the text size list, and pour items
// removed by their link.
#include "layout/data/text_blocks.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "frame/startup_defaults.h"
#include "layout/data/items.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"
#include "tests/layout/data/data_fixture.h"

namespace {

using layed::TextBlockText;
using layedtest::DataTest;
using layedtest::Refuse;

// Blocks are written from the shared TextBlockText() into one symbol, and the items made are read
// back from that symbol's item array. CreateTextBlock takes the position by reference and returns
// it moved on, so the tests check both where the lines stand and where the next text would go.
// Measuring uses the same text and pitch but makes no items. The size list is filled into a combo
// box on a small form, and the pour items are put into the symbol directly.
constexpr int32_t kSymbol = 5;
constexpr int32_t kA = 2000, kB = 2500;  // character height 6 x 2,500
// One pitch is the character height 15,000 plus a gap of 30,480, which makes 45,480.
constexpr int32_t kPitch = 6 * kB + 30480;

class TextBlocks : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    ASSERT_EQ(S_CreateSymbol(kSymbol, "PKG"), kSymbol);
  }
  static int32_t Items() { return OA_GetCount(S_SymbolItemArray(kSymbol)); }
  static ItemRecord Item(int32_t index) {
    ItemRecord r;
    EXPECT_EQ(I_ReadItem(S_SymbolItem(kSymbol, index), r), KRN_ITEM_TEXT);
    return r;
  }
  void Place(double angle, int32_t& x, int32_t& y, int32_t& error) {
    layed::CreateTextBlock(error, layed::kOwnerSymbol, kSymbol, x, y, kA, kB, 500, 0, angle, 96 + 2);
  }
};

TEST_F(TextBlocks, LinesAdvanceAcrossTheWritingDirectionByHeightAndGap) {
  struct Case {
    double angle;
    int32_t dx, dy;  // one pitch
  };
  // At angle 0 the lines step down in y; at 90 degrees the text runs upwards and the lines step to
  // the right in x.
  for (const Case& c : {Case{0, 0, -kPitch}, Case{90, kPitch, 0}}) {
    SCOPED_TRACE(c.angle);
    while (Items() > 0) OA_Delete(S_SymbolItemArray(kSymbol), 1);
    TextBlockText() = "ONE\r\n\r\nTWO";
    // The first line stands one pitch away from the start and the position ends one pitch past the
    // last line. At angle 0, y = 2000 puts ONE at -43,480 and TWO at -134,440, and y returns as
    // -179,920.
    int32_t x = 1000, y = 2000, error = 5;
    Place(c.angle, x, y, error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(Items(), 2);
    const ItemRecord one = Item(1), two = Item(2);
    EXPECT_EQ(one.x, 1000 + c.dx);
    EXPECT_EQ(one.y, 2000 + c.dy);
    EXPECT_EQ(two.x, 1000 + 3 * c.dx);  // the empty line leaves an empty pitch
    EXPECT_EQ(two.y, 2000 + 3 * c.dy);
    EXPECT_EQ(x, 1000 + 4 * c.dx);
    EXPECT_EQ(y, 2000 + 4 * c.dy);
    EXPECT_STREQ(two.text, "TWO");
    // All lines of a block share one nonzero link, which is what ties them together as a block.
    EXPECT_EQ(one.link, two.link);
    EXPECT_NE(one.link, 0);
    // Item rotation is kept in thousandths of a degree, so 90 becomes 90,000.
    EXPECT_EQ(one.rotation, static_cast<int32_t>(c.angle * 1000));
  }
}

TEST_F(TextBlocks, AnEmptyBlockMakesNothingAndMovesTwoPitches) {
  TextBlockText().clear();
  int32_t x = 0, y = 0, error = 0;
  Place(0, x, y, error);
  EXPECT_EQ(Items(), 0);
  // An empty text counts as one empty line, and a block moves by its lines plus one: 2 x 45,480 =
  // 90,960 downwards.
  EXPECT_EQ(y, -2 * kPitch);
}

TEST_F(TextBlocks, ALineThatCannotBeMadeKeepsTheLinesBefore) {
  TextBlockText() = "A\r\nB\r\nC";
  // The second item add is refused, which hits line B. C is not made either, although only that
  // one call fails.
  Refuse().oaAddCall = 2;
  int32_t x = 0, y = 0, error = 0;
  Place(0, x, y, error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(Items(), 1);
  EXPECT_STREQ(Item(1).text, "A");
}

TEST_F(TextBlocks, TheMeasureIsTheWidestLineAndAPitchPerLine) {
  TextBlockText() = "ABCD\r\n\r\nAB";
  int32_t error = 1;
  double width = 0, height = 0;
  layed::MeasureTextBlock(error, width, height, kA, kB);
  EXPECT_EQ(error, 0);
  // ABCD is the widest line: 4 characters of 6 x 2,000 give 48,000.
  EXPECT_EQ(width, 4 * 6 * kA);
  // The height is negative because lines run downwards. The empty line counts, so it is 3 x 45,480
  // = 136,440, without the extra pitch that placing adds.
  EXPECT_EQ(height, -3.0 * kPitch);
}

class SizeForm : public rt::Form {
 public:
  SizeForm() : rt::Form("SIZEFORM") {}
  rt::ComboBox F_Tsize{this, "F_Tsize"};
};

TEST_F(TextBlocks, TheSizeListShowsTheFifteenLayoutSizesInTheDisplayUnit) {
  SizeForm form;
  // This entry must be gone afterwards: a count of 15 shows that the list is emptied before it is
  // filled.
  form.F_Tsize.AddItem("old");
  frame::Startup().displayUnit = 1;
  frame::Startup().textSize = 3;
  layed::FillTextSizeList(form.F_Tsize);
  ASSERT_EQ(form.F_Tsize.ListCount(), 15);
  // Size k reads row 16 + k of the table, rows 17 to 31, and stands at list index k - 1. The text
  // size 3 is therefore selected at index 2.
  for (int32_t k = 1; k <= 15; ++k)
    EXPECT_EQ(form.F_Tsize.List(k - 1), frame::FormatLength(6.0 * frame::Tables().textSizeTable[16 + k].B));
  EXPECT_NE(form.F_Tsize.List(0).find("mm"), std::string::npos);
  EXPECT_EQ(form.F_Tsize.ListIndex(), 2);
}

TEST_F(TextBlocks, LinkedPourItemsGoTogetherAndTheRestStays) {
  const int32_t items = S_SymbolItemArray(kSymbol);
  // Pour lines (status 5) of link 7 and width 100, two of them adjacent.
  for (const auto& [status, link, width] :
       {std::tuple{5, 7, 100}, {5, 7, 100}, {5, 8, 100}, {5, 7, 200}, {1, 7, 100}, {5, 7, 100}}) {
    ItemRecord line;
    line.kind = KRN_ITEM_LINE;
    line.status = status;
    line.link = link;
    line.width = width;
    line.layerByte = 98;
    line.shape1 = 1000;
    ASSERT_NE(OA_Add(items, layed::MakeItem(line, "")), 0);
  }
  // An item goes only if status 5, link 7 and width 100 all match, so the first, second and last
  // are removed. The first two are neighbours: removing item 1 moves the other into its place, and
  // a walk that stepped on regardless would miss it.
  layed::DeleteLinkedItems(kSymbol, 7, 100);
  ASSERT_EQ(Items(), 3);
  std::vector<std::pair<int32_t, int32_t>> left;
  for (int32_t i = 1; i <= 3; ++i) {
    ItemRecord r;
    I_ReadItem(S_SymbolItem(kSymbol, i), r);
    left.emplace_back(r.link, r.width);
  }
  EXPECT_EQ(left, (std::vector<std::pair<int32_t, int32_t>>{{8, 100}, {7, 200}, {7, 100}}));
  EXPECT_EQ(layed::View().viewChanged, -1);
}

}  // namespace
