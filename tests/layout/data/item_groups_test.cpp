// Graphic items under edit: polylines made, found, read and deleted from
// inside their run; the current item and text read with their copies; marked
// items erased; picks in array order.
#include "layout/data/item_groups.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "layout/data/net_highlight.h"
#include "layout/data/trace_picking.h"
#include "tests/layout/data/data_fixture.h"

namespace {

// Makes lines, polylines and texts in a new symbol or among the layout texts, runs the item
// editing routines on them, and checks status bits, item counts and the shared edit state. A
// polyline is a run of neighbouring line items whose status bits mark its first and last line, so
// an index from inside the run is enough to read or delete it. SetUp clears ItemEdit and Picks
// because the routines keep the current item in one and take the aperture and block rectangle from
// the other.
class ItemGroups : public layedtest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    symbol_ = S_CreateSymbol(0, "SYM");
    ASSERT_NE(symbol_, 0);
    layed::ItemEdit() = {};
    layed::Picks() = {};
    layed::Picks().pickAperture = 100;
  }
  // A line (not of a polyline) at (x, y).
  int32_t Line(int32_t x, int32_t y) const {
    ItemRecord r;
    r.kind = KRN_ITEM_LINE;
    r.x = x;
    r.y = y;
    r.shape1 = 1000;
    r.width = 200;
    r.layerByte = 96;
    // Starting at -1 makes the check below fail if the call leaves error unset.
    int32_t error = -1, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbol_, r, "", index);
    EXPECT_EQ(error, 0);
    return index;
  }
  // A polyline through the points; its first and last indexes.
  std::pair<int32_t, int32_t> Polyline(const std::vector<std::pair<double, double>>& xy) const {
    std::vector<layed::PolygonVertexRecord> points;
    // 7 and 300 are the link and width, the same as in the item record below.
    for (const auto& [x, y] : xy) points.push_back({0, x, y, 96, 0, 7, 300});
    ItemRecord r;
    r.kind = KRN_ITEM_LINE;
    // The record carries the last mark, yet the marks are given line by line: of the items made,
    // only the final one ends up with it.
    r.status = layed::kPolylineLine | layed::kPolylineLast;
    r.layerByte = 96;
    r.width = 300;
    r.link = 7;
    int32_t error = -1, first = 0, last = 0;
    layed::CreatePolylineItems(error, symbol_, r, points, first, last);
    EXPECT_EQ(error, 0);
    return {first, last};
  }
  int32_t Count() const { return OA_GetCount(S_SymbolItemArray(symbol_)); }
  int32_t Status(int32_t index) const { return O_GetStatus(S_SymbolItem(symbol_, index)); }
  int32_t symbol_ = 0;
};

TEST_F(ItemGroups, APolylineOfThreeLinesReadFromItsMiddleGivesFourPoints) {
  Line(0, 0);
  const auto [first, last] = Polyline({{0, 0}, {1000, 0}, {1000, 1000.4}, {0, 1000}});
  // The plain line is item 1, and four points make three lines, so the run is 2 to 4.
  EXPECT_EQ(std::tuple(first, last), std::tuple(2, 4));
  // Within 0x38, every line of the run has 0x08, the first adds 0x10 and the last adds 0x20.
  EXPECT_EQ(Status(2) & 0x38, 0x18);
  EXPECT_EQ(Status(3) & 0x38, 0x08);
  EXPECT_EQ(Status(4) & 0x38, 0x28);
  int32_t error = -1;
  std::string text = "x";
  // Item 3 is the middle line, so the read has to find both ends of the run. A line has no text,
  // and the old content "x" is replaced by an empty string.
  layed::ReadCurrentItem(error, symbol_, 3, text);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(text, "");
  const auto& s = layed::ItemEdit();
  EXPECT_TRUE(s.polylineSelected);
  EXPECT_EQ(std::tuple(s.polylineFirst, s.polylineLast), std::tuple(2, 4));
  ASSERT_EQ(s.polylinePoints.size(), 4U);
  std::vector<std::pair<double, double>> xy;
  for (const auto& p : s.polylinePoints) xy.emplace_back(p.x, p.y);
  // The third point went in with y 1000.4 and comes back as 1000.
  EXPECT_EQ(xy, (std::vector<std::pair<double, double>>{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
  EXPECT_EQ(std::tuple(s.polylinePoints[3].link, s.polylinePoints[3].width), std::tuple(7, 300));
  EXPECT_EQ(s.savedPolylinePoints.size(), 4U);
}

TEST_F(ItemGroups, ARunWithoutAFirstMarkReachesBackToIndexOneUnlessANonLineStandsBefore) {
  const auto [first, last] = Polyline({{0, 0}, {1000, 0}, {1000, 1000}});
  O_Mask(S_SymbolItem(symbol_, first), 0, layed::kPolylineFirst);
  int32_t error = -1, a = 0, b = 0;
  layed::FindItemGroup(error, symbol_, last, a, b);
  // No first mark is left, so the search back from item 2 stops at index 1 and takes that as the
  // start.
  EXPECT_EQ(std::tuple(error, a, b), std::tuple(0, 1, 2));

  // A plain line before the run.
  symbol_ = S_CreateSymbol(0, "SYM2");
  Line(0, 0);
  const auto [first2, last2] = Polyline({{0, 0}, {1000, 0}, {1000, 1000}});
  O_Mask(S_SymbolItem(symbol_, first2), 0, layed::kPolylineFirst);
  // Item 1 is the plain line and the run is 2 to 3. Going back from 3, the search meets the plain
  // line before any first mark and reports error 1.
  layed::FindItemGroup(error, symbol_, last2, a, b);
  EXPECT_EQ(error, 1);
}

TEST_F(ItemGroups, DeletingAGroupFromInsideKeepsTheEarlierLinesAndLaterItems) {
  Polyline({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});  // 1..3
  Line(5000, 5000);                                        // 4
  int32_t error = -1;
  layed::DeleteItemGroup(error, symbol_, 2);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(Status(1) & 0x18, 0x18);
  ItemRecord r;
  ASSERT_NE(I_ReadItem(S_SymbolItem(symbol_, 2), r), 0);
  EXPECT_EQ(r.x, 5000);
}

TEST_F(ItemGroups, EraseRangeBeyondTheEndErasesUpToTheGapAndDeletesNothing) {
  const auto [first, last] = Polyline({{0, 0}, {1000, 0}, {1000, 1000}});
  layed::DrawItemRange(symbol_, first, last, 4);
  EXPECT_EQ(Status(first) & 1, 1);
  // The range runs to index 5 while only two items exist. Both lose the drawn bit 1, but the count
  // stays at 2; the call with the exact range then deletes them.
  layed::EraseItemRange(true, symbol_, first, last + 3);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Status(first) & 1, 0);
  layed::EraseItemRange(true, symbol_, first, last);
  EXPECT_EQ(Count(), 0);
}

TEST_F(ItemGroups, MarkedItemsAreErasedAndDeletedOrSteppedOver) {
  for (int32_t i = 0; i < 4; ++i) Line(i * 2000, 0);
  O_Mask(S_SymbolItem(symbol_, 2), 0x40, 0x40);
  O_Mask(S_SymbolItem(symbol_, 3), 0x40, 0x40);
  layed::EraseMarkedItems(symbol_, false, 0x40);  // without deletion it still ends
  EXPECT_EQ(Count(), 4);
  // With deletion off, a marked item stays in place and gets bit 256.
  EXPECT_EQ(Status(3) & 256, 256);
  layed::EraseMarkedItems(symbol_, true, 0x40);
  EXPECT_EQ(Count(), 2);
  ItemRecord r;
  ASSERT_NE(I_ReadItem(S_SymbolItem(symbol_, 2), r), 0);
  // Items 2 and 3 are gone, so the line at x 6000 has moved from index 4 to 2.
  EXPECT_EQ(r.x, 6000);
}

TEST_F(ItemGroups, TheFrameOfARangeLeavesOtherItemsOutAndNoMarkBehind) {
  Line(-50000, -50000);
  Polyline({{0, 0}, {1000, 0}, {1000, 2000}});
  Line(90000, 90000);
  int32_t x1 = 1, y1 = 1, x2 = 1, y2 = 1;
  // Items 2 and 3 are the polyline. The lines far out on both sides would stretch the frame well
  // past the tolerance if they were counted.
  layed::FrameItemRange(symbol_, 2, 3, x1, y1, x2, y2);
  // The range alone spans it, widened at most by the lines' width.
  for (const auto& [got, want] : {std::pair{x1, 0}, {y1, 0}, {x2, 1000}, {y2, 2000}})
    EXPECT_LE(std::abs(got - want), 300) << got;
  // A result of 0 means that no item carries bit 2048 after the frame was taken.
  EXPECT_EQ(OA_SearchMask(S_SymbolItemArray(symbol_), 1, 2048), 0);
  // There are no items 7 and 8, so the corners, which started at 1, must come back as 0.
  layed::FrameItemRange(symbol_, 7, 8, x1, y1, x2, y2);
  EXPECT_EQ(std::tuple(x1, y1, x2, y2), std::tuple(0, 0, 0, 0));

  O_Mask(S_SymbolItem(symbol_, 1), 0x40, 0x40);
  O_Mask(S_SymbolItem(symbol_, 4), 0x40, 0x40);
  layed::DeleteMarkedItems(layed::kOwnerSymbol, symbol_, 0x40);
  EXPECT_EQ(Count(), 2);
}

TEST_F(ItemGroups, PicksTakeTheFirstItemInArrayOrder) {
  Line(5000, 0);
  Line(0, 0);
  Line(0, 0);
  int32_t error = -1, index = 0;
  // Items 2 and 3 lie on top of each other at the picked point, so the lower index wins. Nothing
  // is near y 9000, and that pick gives error 1.
  layed::PickItem(error, symbol_, 500, 0, index);
  EXPECT_EQ(std::tuple(error, index), std::tuple(0, 2));
  layed::PickItem(error, symbol_, 500, 9000, index);
  EXPECT_EQ(error, 1);
}

TEST_F(ItemGroups, AFreeLayoutTextThatIsNoTextIsRefusedAndKeepsTheSavedText) {
  ItemRecord line;
  line.kind = KRN_ITEM_LINE;
  line.shape1 = 1000;
  ItemRecord text;
  text.kind = KRN_ITEM_TEXT;
  text.x = 300;
  text.shape1 = text.shape2 = 2000;
  int32_t error = -1, index = 0;
  layed::CreateItemInOwner(error, layed::kOwnerLayoutTexts, 0, text, "REV B", index);
  layed::CreateItemInOwner(error, layed::kOwnerLayoutTexts, 0, line, "", index);
  std::string read;
  // Symbol 0 selects the free layout texts, where item 1 is the text and item 2 the line.
  layed::ReadCurrentItem(error, 0, 1, read);
  EXPECT_EQ(std::tuple(error, read, layed::ItemEdit().savedText.x), std::tuple(0, std::string("REV B"), 300));
  layed::ReadCurrentItem(error, 0, 2, read);
  EXPECT_EQ(error, 1);
  // The refused line must not overwrite the copy saved by the successful read before it.
  EXPECT_EQ(layed::ItemEdit().savedText.kind, KRN_ITEM_TEXT);

  // Texts in the block rectangle are marked; others lose the mark.
  layed::Picks().blockRectangle = {0, -100, 1000, 200};
  layed::SelectTextsInRect(error, 300, 0, 5000);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(O_GetStatus(T_LayoutText(1)) & 256, 256);
  layed::Picks().blockRectangle = {5000, 5000, 10, 10};
  // The text at x 300 lies outside this rectangle, so the call takes away its mark 256 and reports
  // error 1 because nothing was hit.
  layed::SelectTextsInRect(error, 300, 0, 5000);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(O_GetStatus(T_LayoutText(1)) & 256, 0);
}

TEST_F(ItemGroups, AWrittenBackItemTakesPositionAndAttributesAndIsNoLongerDrawn) {
  Line(0, 0);
  ItemRecord r;
  ASSERT_NE(I_ReadItem(S_SymbolItem(symbol_, 1), r), 0);
  // The drawn bit is set after r was read, so the write has to clear it on the item itself.
  O_Mask(S_SymbolItem(symbol_, 1), 1, 1);
  r.x = 1234;
  r.width = 999;
  r.link = 5;
  r.gap = 77;
  layed::WriteSymbolItem(symbol_, 1, r);
  ItemRecord back;
  ASSERT_NE(I_ReadItem(S_SymbolItem(symbol_, 1), back), 0);
  EXPECT_EQ(std::tuple(back.x, back.width, back.link, back.gap, back.status & 1),
            std::tuple(1234, 999, 5, 77, 0));
}

}  // namespace
