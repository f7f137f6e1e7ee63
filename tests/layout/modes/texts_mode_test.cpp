// The Texts mode in the editor's window on the bundled example: text blocks
// placed from the text buffer, texts moved, turned, sized, put on the other
// side, a line of a block edited and texts deleted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/text_blocks.h"
#include "layout/dialogs/layitext.h"
#include "layout/editing/command_state.h"
#include "layout/editing/component_command.h"
#include "layout/editing/rubber_bands.h"
#include "layout/editing/text_command.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/modes/components_fixture.h"

namespace {

using layed::Command;

rt::User& U() { return rt::TheUser(); }

// An empty corner of the example board, on the snap grid.
constexpr int32_t kX = 5588000, kY = 6604000;
constexpr int32_t kLineSpacing = 30480;

using layedtest::Texts;

class TextsMode : public layedtest::ComponentsMode {
 protected:
  void Begin() {
    Start();
    U().ClickMenu(Main().M_FSI(3));
  }
  // The text dialog's next showing answered: the text typed, then Accept
  // or Cancel.
  static void TypeText(const std::string& text, bool accept = true) {
    U().OnShown("LAYITEXT", [text, accept](rt::Form& f) {
      auto& dialog = static_cast<layed::LAYITEXT&>(f);
      dialog.F_TxtBuffer.SetText(text);
      U().Click(accept ? dialog.F_Accept : dialog.F_Cancel);
    });
  }
  // A block placed by a click at (kX, kY).
  void PlaceBlock(const std::string& text) {
    TypeText(text);
    Function(0);
    ClickBoard(kX, kY);
    ASSERT_EQ(Command().CommandState, 6);
    ClickBoard(kX, kY);
    ASSERT_EQ(Command().CommandState, 0);
  }
  static int32_t Pitch(const ItemRecord& r) {
    int32_t size[2] = {0, 0};
    G_GetTextSize(r.shape1, r.shape2, 1, size);
    return size[1] + kLineSpacing;
  }
};

TEST_F(TextsMode, ABlockPlacedByAClickGivesOneTextPerLineOnePitchApart) {
  Begin();
  PlaceBlock("FIRST\r\nSECOND");
  const std::vector<ItemRecord> texts = Texts();
  ASSERT_EQ(texts.size(), 2U);
  const int32_t pitch = Pitch(texts[0]);
  EXPECT_STREQ(texts[0].text, "FIRST");
  EXPECT_STREQ(texts[1].text, "SECOND");
  EXPECT_EQ(texts[0].x, kX);
  EXPECT_EQ(texts[0].y, kY - pitch);
  EXPECT_EQ(texts[1].y, kY - 2 * pitch);
  EXPECT_EQ(texts[0].rotation, 0);
  EXPECT_EQ(texts[0].layerByte, 2 | 0x60);
  EXPECT_FALSE(layed::TextCommand().accepted);
}

TEST_F(TextsMode, NothingIsPlacedWithoutAnAcceptedText) {
  Begin();
  for (const auto& [text, accepted] : {std::pair{"", true}, std::pair{"X", false}}) {
    TypeText(text, accepted);
    Function(0);
    ClickBoard(kX, kY);
    EXPECT_EQ(Command().CommandState, 0) << text;
  }
  EXPECT_TRUE(Texts().empty());
}

TEST_F(TextsMode, EightTurnsBy45DegreesBringATextBack) {
  Begin();
  PlaceBlock("T");
  const ItemRecord before = Texts()[0];
  Function(1);
  ClickBoard(before.x, before.y);
  ASSERT_EQ(Command().CommandState, 7);
  for (int i = 1; i <= 8; ++i) {
    Option(0);
    EXPECT_EQ(Texts()[0].rotation, (45000 * i) % 360000) << i;
  }
  ClickBoard(before.x, before.y);
  EXPECT_EQ(Texts()[0].rotation, before.rotation);
}

TEST_F(TextsMode, ASolderSideTextTurnedByPointingStoresTheMirroredAngle) {
  Begin();
  PlaceBlock("T");
  Function(3);
  const ItemRecord placed = Texts()[0];
  ClickBoard(placed.x, placed.y);
  ASSERT_EQ(Texts()[0].layerByte & 31, 29);
  Function(1);
  ClickBoard(placed.x, placed.y);
  Option(1);
  // Pointed at exactly 30 degrees, Shift held: no angle snap.
  const double a = 30.0 * std::acos(-1.0) / 180.0;
  const int32_t d = 1016000;
  const ItemRecord at = Texts()[0];
  Main().OpenViewContext();
  layed::DragText(1, at.x + static_cast<int32_t>(std::lround(d * std::cos(a))),
                  at.y + static_cast<int32_t>(std::lround(d * std::sin(a))));
  EXPECT_NEAR(Texts()[0].rotation, 330000, 5);
  U().Key(27);
  EXPECT_EQ(Texts()[0].rotation, placed.rotation);
}

TEST_F(TextsMode, OtherSideTwiceIsTheFirstLayerAndDeleteRemovesAText) {
  Begin();
  PlaceBlock("T");
  const ItemRecord placed = Texts()[0];
  Function(3);
  for (const int32_t layer : {29, 2}) {
    ClickBoard(placed.x, placed.y);
    EXPECT_EQ(Texts()[0].layerByte, layer | 0x60);
  }
  Function(7);
  U().AnswerPopup("M_No", -1, "Delete text?");
  ClickBoard(placed.x, placed.y);
  EXPECT_EQ(Texts().size(), 1U);
  U().AnswerPopup("M_Yes", -1, "Delete text?");
  ClickBoard(placed.x, placed.y);
  EXPECT_TRUE(Texts().empty());
}

TEST_F(TextsMode, EditingALineOfABlockReplacesThatLineOnly) {
  Begin();
  PlaceBlock("ONE\r\nTWO\r\nTHREE");
  const ItemRecord one = Texts()[0];
  Function(5);
  // The dialog shows the picked line and is answered with two lines.
  std::string shown;
  bool sizeOffered = true;
  U().OnShown("LAYITEXT", [&](rt::Form& f) {
    auto& dialog = static_cast<layed::LAYITEXT&>(f);
    shown = dialog.F_TxtBuffer.Text();
    sizeOffered = dialog.F_Tsize.Visible();
    dialog.F_TxtBuffer.SetText("2A\r\n2B");
    U().Click(dialog.F_Accept);
  });
  ClickBoard(one.x + 50800, one.y);
  EXPECT_EQ(shown, "ONE");
  EXPECT_FALSE(sizeOffered);
  std::vector<std::string> lines;
  for (const ItemRecord& r : Texts()) lines.push_back(r.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"TWO", "THREE", "2A", "2B"}));
  // The first new line stands where the edited line stood.
  for (const ItemRecord& r : Texts()) {
    if (std::string(r.text) == "2A") {
      EXPECT_EQ(std::pair(r.x, r.y), std::pair(one.x, one.y));
    }
  }
}

// A block put on the solder side reads from there as one on the component
// side reads from above. Its texts are mirrored in the horizontal line, so
// their own down is up the board: the lines follow each other that way, a
// line edited into two keeps that order from where it stood (the second
// where the next line of the block stands, as on the component side), and a block
// turned by pointing runs the way pointed (stored mirrored), its lines
// stepping to the side the band showed.
TEST_F(TextsMode, ASolderSideBlockReadsInOrderFromItsSide) {
  Begin();
  U().ClickMenu(Main().M_LaySold);
  PlaceBlock("FIRST\r\nSECOND");
  const std::vector<ItemRecord> placed = Texts();
  ASSERT_EQ(placed.size(), 2U);
  ASSERT_TRUE(layed::SeenFromSolderSide(placed[0].layerByte));
  const int32_t pitch = Pitch(placed[0]);
  EXPECT_EQ(placed[0].rotation, 0);
  EXPECT_EQ(std::pair(placed[0].x, placed[0].y), std::pair(kX, kY + pitch));
  EXPECT_EQ(std::pair(placed[1].x, placed[1].y), std::pair(kX, kY + 2 * pitch));

  Function(5);
  U().OnShown("LAYITEXT", [](rt::Form& f) {
    auto& dialog = static_cast<layed::LAYITEXT&>(f);
    dialog.F_TxtBuffer.SetText("2A\r\n2B");
    U().Click(dialog.F_Accept);
  });
  // FIRST, inside its glyphs, which hang below the baseline.
  ClickBoard(placed[0].x + 50800, placed[0].y - (pitch - kLineSpacing) / 2);
  std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>> lines;
  for (const ItemRecord& r : Texts()) lines.push_back({r.text, {r.x, r.y}});
  EXPECT_EQ(lines,
            (std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>>{
                {"SECOND", {kX, kY + 2 * pitch}}, {"2A", {kX, kY + pitch}}, {"2B", {kX, kY + 2 * pitch}}}));

  const int32_t x0 = kX, y0 = kY - 2540000;
  TypeText("UP");
  Function(0);
  ClickBoard(x0, y0);
  ASSERT_EQ(Command().CommandState, 6);
  MoveTo(x0, y0);
  Option(1);
  ClickBoard(x0, y0 + 1016000);  // pointed straight up the board
  ASSERT_EQ(Command().CommandState, 0);
  const std::vector<ItemRecord> texts = Texts();
  const ItemRecord& up = texts.back();
  ASSERT_STREQ(up.text, "UP");
  EXPECT_EQ(up.rotation, 270000);
  EXPECT_EQ(std::pair(up.x, up.y), std::pair(x0 - Pitch(up), y0));
}

TEST_F(TextsMode, SizingATextWithoutCharactersByPointingKeepsItsWidthFinite) {
  Begin();
  PlaceBlock("T");
  const ItemRecord r = Texts()[0];
  Function(1);
  ClickBoard(r.x, r.y);
  layed::TextCommand().itemText.clear();
  Option(2);
  const ItemRecord at = Texts()[0];
  Main().OpenViewContext();
  layed::DragText(1, at.x + 254000, at.y);
  EXPECT_EQ(Texts()[0].shape2, 1);  // along the text: the least height
  EXPECT_EQ(Texts()[0].shape1, static_cast<int32_t>(std::lround(254000 / 6.0)));
  U().Key(27);
}

TEST_F(TextsMode, ABlockStopsWithItsFarSideAtTheEdgeOfTheWorkArea) {
  Begin();
  TypeText("WIDE");
  Function(0);
  ClickBoard(kX, kY);
  ASSERT_EQ(Command().CommandState, 6);
  const double width = layed::TextCommand().width;
  Main().OpenViewContext();
  layed::DragTextBlock(1, 219990000, kY);
  EXPECT_EQ(layed::TextCommand().anchor[0], static_cast<int32_t>(std::lround(220000000 - width)));
  layed::DragTextBlock(1, -219990000, kY);
  EXPECT_EQ(layed::TextCommand().anchor[0], -219990000);
  U().Key(27);
}

}  // namespace

namespace {

// A component moved and turned in the Components mode leaves no trace in
// how the Texts mode finds a free text under the pointer.
TEST_F(TextsMode, ATextIsPickedWhereItStandsAfterAComponentWasMoved) {
  Begin();
  PlaceBlock("T");
  const ItemRecord placed = Texts()[0];
  U().ClickMenu(Main().M_FSI(1));
  Function(4);
  ClickBoard(3508000, 3000000);  // R1's second pin
  ASSERT_EQ(Command().CommandState, layed::kMoveComponentState);
  Option(0);
  ClickBoard(3508000 + 40 * 127000, 3000000 + 10 * 127000);
  ASSERT_EQ(Command().CommandState, 0);
  U().ClickMenu(Main().M_FSI(3));
  Function(3);
  ClickBoard(placed.x, placed.y);
  EXPECT_EQ(Texts()[0].layerByte, 29 | 0x60);
}

}  // namespace
