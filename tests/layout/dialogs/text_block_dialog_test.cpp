// The text block dialog from the Texts mode on the bundled example: the
// pitch typed in either unit with its limits, a block of lines with an
// empty one placed by a click, Cancel emptying the buffer, and a picked
// text replaced by three lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/text_blocks.h"
#include "layout/dialogs/layitext.h"
#include "layout/editing/command_state.h"
#include "layout/editing/text_command.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/modes/components_fixture.h"

namespace {

rt::User& U() { return rt::TheUser(); }

// 2.2 and 2.6 inches at 2,540,000 units to the inch. The same point opens the dialog and later
// places the block.
constexpr int32_t kX = 5588000, kY = 6604000;

using layedtest::Texts;

// A new block takes two clicks on the board: the first, with function 0, opens the dialog, and
// after Accept a second one places the lines.
class TextBlockDialog : public layedtest::ComponentsMode {
 protected:
  void Begin() {
    Start();
    U().ClickMenu(Main().M_FSI(3));
  }
  // Function 0 clicked at (kX, kY) with `act` answering the dialog.
  void OpenNewBlock(const std::function<void(layed::LAYITEXT&)>& act) {
    // Set before the click, because the dialog is shown and answered while ClickBoard runs; `act`
    // is held by reference until then.
    U().OnShown("LAYITEXT", [&act](rt::Form& f) { act(static_cast<layed::LAYITEXT&>(f)); });
    Function(0);
    ClickBoard(kX, kY);
  }
  static void TypePitch(layed::LAYITEXT& d, const std::string& text) {
    U().SetText(d.F_Pitch, text);
    U().Type(d.F_Pitch, "{ENTER}");
  }
  // The distance from one line to the next: the second value of the text's size plus the pitch now
  // set in the defaults, so call it before the pitch changes.
  static int32_t Step(const ItemRecord& r) {
    int32_t size[2] = {0, 0};
    G_GetTextSize(r.shape1, r.shape2, 1, size);
    return size[1] + frame::Defaults().textLineGap;
  }
};

TEST_F(TextBlockDialog, ThePitchIsTypedInTheDisplayUnitWithinItsLimits) {
  Begin();
  struct Case {
    int32_t unit;  // 0 inch, 1 mm
    const char* typed;
    int32_t pitch;  // after the entry; 30,480 before each
    bool beep;
  };
  // An inch is 2,540,000 units and a millimetre 100,000. 1 inch is still taken, while 25.41 mm
  // (2,541,000) and 1.001 inch (2,542,540) are refused, as are zero and text that is no number.
  const Case cases[] = {
      {1, "12.7", 1270000, false}, {1, "12,7mm", 1270000, false}, {1, "25.41", 30480, true},
      {1, "0", 30480, true},       {1, "abc", 30480, true},       {0, "1", 2540000, false},
      {0, "1.001", 30480, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    frame::Startup().displayUnit = c.unit;
    // Every case starts from the same pitch, so a refused entry shows as 30,480 kept.
    frame::Defaults().textLineGap = 30480;
    OpenNewBlock([&c](layed::LAYITEXT& d) {
      const size_t beeps = U().Beeps().size();
      TypePitch(d, c.typed);
      // Checked before Cancel is clicked: Enter alone has stored the pitch.
      EXPECT_EQ(frame::Defaults().textLineGap, c.pitch);
      EXPECT_EQ(U().Beeps().size() > beeps, c.beep);
      U().Click(d.F_Cancel);
    });
  }
  // Passing through the box without typing takes the shown value again.
  for (const auto& [unit, shown, pitch] :
       {std::tuple{0, "0.0120\"", 30480}, std::tuple{1, "0.305mm", 30500}}) {
    // 30,480 units are exactly 0.0120 inch but 0.3048 mm, shown as 0.305. Leaving the box reads
    // the shown text back, so in millimetres the pitch becomes 30,500.
    frame::Startup().displayUnit = unit;
    frame::Defaults().textLineGap = 30480;
    OpenNewBlock([&](layed::LAYITEXT& d) {
      EXPECT_EQ(d.F_Pitch.Text(), shown);
      d.F_Pitch.SetFocus();
      d.F_TxtBuffer.SetFocus();
      EXPECT_EQ(frame::Defaults().textLineGap, pitch);
      U().Click(d.F_Cancel);
    });
  }
  // The last round leaves 30,500 in the shared defaults; later blocks are to use the usual pitch.
  frame::Defaults().textLineGap = 30480;
}

TEST_F(TextBlockDialog, LinesWithAnEmptyOneBecomeTwoTextsTwoStepsApartWithOneLink) {
  Begin();
  OpenNewBlock([](layed::LAYITEXT& d) {
    EXPECT_TRUE(d.F_Tsize.Visible());
    U().Choose(d.F_Tsize, 2);
    d.F_TxtBuffer.SetText("A\r\n\r\nC");
    U().Click(d.F_Accept);
  });
  // The list counts from 0 and the stored size from 1, so entry 2 is size 3.
  EXPECT_EQ(frame::Startup().textSize, 3);
  // Accept has closed the dialog but placed nothing yet; the block waits in this state for the
  // next click.
  ASSERT_EQ(layed::Command().CommandState, 6);
  ClickBoard(kX, kY);
  const std::vector<ItemRecord> texts = Texts();
  // The empty line makes no text of its own, yet it keeps its place in the spacing.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_STREQ(texts[0].text, "A");
  EXPECT_STREQ(texts[1].text, "C");
  // Lines run towards smaller y, so the first minus the last is positive: one step to the empty
  // line and one more to C.
  EXPECT_EQ(texts[0].y - texts[1].y, 2 * Step(texts[0]));
  EXPECT_EQ(texts[0].link, texts[1].link);
  EXPECT_NE(texts[0].link, 0);
  EXPECT_EQ(texts[0].shape2, frame::Tables().textSizeTable[16 + 3].B);
  // Cancel empties the buffer: the next block starts empty.
  OpenNewBlock([](layed::LAYITEXT& d) {
    // Placing a block does not empty the buffer, so the next dialog opens with the accepted lines.
    EXPECT_EQ(d.F_TxtBuffer.Text(), "A\r\n\r\nC");
    U().Click(d.F_Cancel);
  });
  EXPECT_EQ(layed::TextBlockText(), "");
  EXPECT_EQ(layed::Command().CommandState, 0);
  OpenNewBlock([](layed::LAYITEXT& d) {
    EXPECT_EQ(d.F_TxtBuffer.Text(), "");
    U().Click(d.F_Cancel);
  });
}

TEST_F(TextBlockDialog, APickedTextIsReplacedByThreeLinesTheFirstWhereItStood) {
  Begin();
  OpenNewBlock([](layed::LAYITEXT& d) {
    d.F_TxtBuffer.SetText("OLD");
    U().Click(d.F_Accept);
  });
  ClickBoard(kX, kY);
  // The old text turned and put on layer 29 before it is edited.
  const int32_t item = OA_GetCount(DB_LayoutTextArray());
  ItemRecord old;
  ASSERT_NE(I_ReadItem(T_LayoutText(item), old), 0);
  // The low five bits of the layer byte hold the layer: 29 with 0x60 gives 0x7D.
  I_ChangeItemAttr(T_LayoutText(item), old.status, 29 | 0x60, old.style, old.width);
  old.rotation = 90000;
  I_ChangeItemXY(T_LayoutText(item), old);
  // Read again, so that the comparisons below use what the kernel stored after both changes.
  ASSERT_NE(I_ReadItem(T_LayoutText(item), old), 0);
  // With this function a click picks the text under it and opens the dialog on that text, instead
  // of starting a new block.
  Function(5);
  U().OnShown("LAYITEXT", [](rt::Form& f) {
    auto& d = static_cast<layed::LAYITEXT&>(f);
    EXPECT_EQ(d.F_TxtBuffer.Text(), "OLD");
    d.F_TxtBuffer.SetText("ONE\r\nTWO\r\nTHREE");
    U().Click(d.F_Accept);
  });
  // The only click needed: Accept puts the new lines in at once, with no placing click as for a
  // new block.
  ClickBoard(old.x, old.y);
  const std::vector<ItemRecord> texts = Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_STREQ(texts[0].text, "ONE");
  EXPECT_EQ(std::pair(texts[0].x, texts[0].y), std::pair(old.x, old.y));
  // All three lines take over the turn, the layer and both size values of the replaced text, not
  // the current defaults.
  for (const ItemRecord& r : texts) {
    EXPECT_EQ(r.rotation, 90000);
    EXPECT_EQ(r.layerByte, old.layerByte);
    EXPECT_EQ(r.shape1, old.shape1);
    EXPECT_EQ(r.shape2, old.shape2);
  }
}

}  // namespace
