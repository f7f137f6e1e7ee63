// The rubber bands of graphic items: a quarter turn, the end button putting
// the item back as it was read, and a text sized by pointing.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "layout/editing/item_picks.h"
#include "layout/editing/rubber_bands.h"
#include "tests/layout/editing/copper_fixture.h"

namespace {

// Keeps the message line's text in a member and gives the tests one way to bring an item under
// edit.
class ItemBands : public layedtest::CopperTest {
 protected:
  void SetUp() override {
    CopperTest::SetUp();
    layed::WindowHooks().setMessageLine = [this](const std::string& m) { message_ = m; };
  }
  // The item made and read as the one being edited, picked at (x, y).
  int32_t Edit(int32_t kind, int32_t s1, int32_t s2, int32_t rotation, int32_t x, int32_t y) {
    // The item is made unturned and the rotation written afterwards. Reading it back through
    // ReadCurrentItem comes last, so the state under edit holds the turned record.
    const int32_t index = Add(kind, 1000, 2000, s1, s2);
    ItemRecord r = Read(index);
    r.rotation = rotation;
    layed::WriteSymbolItem(Symbol(), index, r);
    // Starts at 1 so that a 0 afterwards proves the read set it.
    int32_t error = 1;
    std::string text;
    layed::ReadCurrentItem(error, Symbol(), index, text);
    EXPECT_EQ(error, 0);
    layed::ItemEditData().CurrentItem = index;
    layed::ComputeItemPickPoints(x, y);
    return index;
  }
  std::string message_;
};

// Rotations are in thousandths of a degree: 270000 plus a quarter is 360000, which the message
// shows as 360.0 while the record stores 0. The \xB0 is the degree sign as a single byte.
TEST_F(ItemBands, AQuarterTurnFrom270ShowsAFullTurn) {
  const int32_t index = Edit(KRN_ITEM_RECTANGLE, 3000, 1000, 270000, 1000, 2000);
  options_ = {0};
  layed::Command().CommandState = 66;
  layed::DragGraphicItem(1, 5000, 5000);
  EXPECT_NE(message_.find("rot=360.0\xB0"), std::string::npos) << message_;
  EXPECT_EQ(Read(index).rotation, 0);
  EXPECT_EQ(options_.count(0), 0u) << "the quarter turn is one-shot";
}

TEST_F(ItemBands, TheEndButtonRestoresTheItemExactly) {
  // The line runs from (1000, 2000) by (3000, 1000), so the pick at (4000, 3000) is exactly its
  // end.
  const int32_t index = Edit(KRN_ITEM_LINE, 3000, 1000, 0, 4000, 3000);
  const ItemRecord before = Read(index);
  layed::Command().CommandState = 66;
  // Five steps, the last at (7885, 1335), so the restore has to undo a whole drag and not just its
  // latest move.
  for (int32_t step = 1; step <= 5; ++step) layed::DragGraphicItem(1, 4000 + 777 * step, 3000 - 333 * step);
  options_ = {1};
  layed::DragGraphicItem(1, 100, 9000);
  // Guards the test: the line's end must have left x = 4000, or the comparison after the end
  // button would prove nothing.
  EXPECT_NE(Read(index).x + Read(index).shape1, before.x + before.shape1);
  options_ = {10};
  layed::DragGraphicItem(1, 0, 0);
  EXPECT_NE(layed::Command().EndRequest, 0);
  const ItemRecord after = Read(index);
  EXPECT_EQ(
      (std::array<int32_t, 6>{after.x, after.y, after.shape1, after.shape2, after.rotation, after.width}),
      (std::array<int32_t, 6>{before.x, before.y, before.shape1, before.shape2, before.rotation,
                              before.width}));
}

// The end button of a block of items puts the edited item back as it was
// read; once that item has gone, its index names another one, which stays.
TEST_F(ItemBands, TheBlockEndButtonRestoresTheItemButNeverAnotherAtItsIndex) {
  // The block drag asks for the end button through these hooks. Both work on option 10, so its
  // absence afterwards shows that the button was released.
  layed::WindowHooks().endButtonDown = [this] { return options_.count(10) != 0; };
  layed::WindowHooks().releaseEndButton = [this] { options_.erase(10); };
  const int32_t index = Edit(KRN_ITEM_LINE, 3000, 1000, 0, 4000, 3000);
  const ItemRecord before = Read(index);
  layed::Command().CommandState = 66;
  layed::DragGraphicItem(1, 9000, 7000);
  ASSERT_NE(Read(index).x, before.x);
  for (const int32_t kind : {1, 2}) {
    layed::Command().CommandState = kind == 1 ? 70 : 74;
    layed::DragGraphicItem(1, 9000 + kind, 7000);
    options_ = {10};
    layed::DragBlockScale(1, 0, 0, kind);
    EXPECT_NE(layed::Command().EndRequest, 0);
    EXPECT_EQ(options_.count(10), 0u);
    EXPECT_EQ(std::pair(Read(index).x, Read(index).y), std::pair(before.x, before.y)) << kind;
    layed::Command().CommandState = 66;
    options_.clear();
  }
  const int32_t other = Add(KRN_ITEM_CIRCLE, 50000, 60000, 7000, 0);
  ASSERT_EQ(other, index + 1);
  // Deleting the line moves the circle down from index + 1 to index, the place the edit still
  // names.
  ASSERT_EQ(OA_Delete(Items(), index), 1);
  const ItemRecord there = Read(other - 1);
  options_ = {10};
  layed::DragBlockScale(1, 0, 0, 1);
  EXPECT_EQ(std::tuple(Read(other - 1).kind, Read(other - 1).x, Read(other - 1).y),
            std::tuple(there.kind, there.x, there.y));
}

TEST_F(ItemBands, ATextWithoutCharactersIsSizedAsOne) {
  // A reference, so the checks below see what ShapeItemFromPoint writes into the current text.
  ItemRecord& text = layed::ItemEdit().currentText;
  text = ItemRecord{};
  text.kind = KRN_ITEM_TEXT;
  layed::ItemEdit().currentItemText.clear();
  layed::CurrentItem() = text;
  layed::CurrentItem().x = 1;
  bool failed = true;
  // A character cell is six units of shape each way: 600 / 6 = 100 and 1200 / 6 = 200, with the
  // empty text counted as one character.
  layed::ShapeItemFromPoint(failed, KRN_ITEM_TEXT, 600, 1200);
  EXPECT_FALSE(failed);
  EXPECT_EQ(text.shape1, 100);
  EXPECT_EQ(text.shape2, 200);
  // However short the drag, at least one unit.
  layed::ShapeItemFromPoint(failed, KRN_ITEM_TEXT, 2, 0);
  EXPECT_EQ(text.shape1, 1);
  EXPECT_EQ(text.shape2, 1);
}

}  // namespace
