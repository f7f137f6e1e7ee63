// Keyboard routing: previews, key codes and characters set to 0, menu
// shortcuts, default and cancel buttons, Tab, multi-line boxes, list combos.
#include <gtest/gtest.h>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/controls/controls_tab.h"
#include "platform/runtime/win32/win32.h"
#include "tests/platform/runtime/forms_test_forms.h"

namespace {

using forms_test::FaultOf;
using forms_test::Mark;
using forms_test::TraceFrom;
using Lines = std::vector<std::string>;

// Drives a small form through simulated key strokes and checks which events run, in which order
// and with what effect on the controls. A test builds a fixture, shows the shared default form,
// marks the end of the trace, sends keys and compares the filtered trace with an exact list.
// Handlers connected inside a test alter the key code or character by reference, and that is how
// they stop a key on its way. The fixture has to exist before the form is shown, since the form is
// a default instance that the fixture releases.
class Keys : public rt::Form {
 public:
  // Field is the control that has the focus once the form is shown, and the tests rely on that
  // when they send keys without naming a target. The cancel button is OnPage1, on the second page
  // of Tab; Esc is a plain text box in spite of its name.
  Keys() : rt::Form("Keys") {
    SetCaption("Keys");
    Move(0, 0, 8000, 6000);
    Field.Move(100, 100, 2000, 300);
    Memo.Move(100, 500, 2000, 900);
    Memo.SetMultiLine(true);
    OK.Move(100, 1500, 900, 400);
    OK.SetDefault(true);
    Esc.Move(1100, 1500, 900, 400);
    Combo.Move(100, 2000, 2000, 300);
    Combo.SetStyle(2);
    for (const char* s : {"apple", "banana", "blueberry", "cherry"}) Combo.AddItem(s);
    Tab.Move(3000, 100, 4000, 3000);
    OnPage1.Move(100, 500, 900, 400);
    OnPage1.SetCancel(true);
    M_File.SetCaption("&File");
    M_Save.SetShortcut(83, 2);  // Ctrl+S
    M_Edit.SetCaption("&Edit");
    M_Undo.SetShortcut(90, 2);  // Ctrl+Z
    M_Off.SetShortcut(76, 2);   // Ctrl+L
    M_Off.SetEnabled(false);
  }
  rt::TextBox Field{this, "Field"};
  rt::TextBox Memo{this, "Memo"};
  rt::CommandButton OK{this, "OK"};
  rt::TextBox Esc{this, "Esc"};
  rt::ComboBox Combo{this, "Combo"};
  rt::SSTab Tab{this, "Tab"};
  rt::CommandButton OnPage1{&Tab, 1, "OnPage1"};
  rt::Menu M_File{this, "M_File"};
  rt::Menu M_Save{&M_File, "M_Save"};
  rt::Menu M_Off{&M_File, "M_Off"};
  rt::Menu M_Edit{this, "M_Edit"};
  rt::Menu M_Undo{&M_Edit, "M_Undo"};
};

// Preview is set before Show. Settle then runs what showing the form has queued, so the events of
// opening it lie before any mark a test takes.
Keys& Shown(bool preview = false) {
  auto& k = rt::Default<Keys>();
  k.SetKeyPreview(preview);
  k.Show();
  rt::TheUser().Settle();
  return k;
}

// With preview on, the form sees each of the three key events just before the focused control
// does.
TEST(KeyboardRouting, PreviewOrderAndZeroedCodes) {
  rt::testing::Fixture fx;
  auto& k = Shown(true);
  size_t t0 = Mark();
  rt::TheUser().Key('A', 1);
  // The filter names the form's key events and those of Field. Shift is held, so key 65 gives
  // character 65, a capital A.
  EXPECT_EQ(TraceFrom(t0, {"Keys.KeyDown", "Keys.KeyPress", "Keys.KeyUp", "Keys.Field.Key"}),
            (Lines{"Keys.KeyDown(65,1)", "Keys.Field.KeyDown(65,1)", "Keys.KeyPress(65)",
                   "Keys.Field.KeyPress(65)", "Keys.KeyUp(65,1)", "Keys.Field.KeyUp(65,1)"}));
  EXPECT_EQ(k.Field.Text(), "A");
  // KeyCode 0 keeps the key from the control but not its character.
  k.KeyDown.connect([](int16_t& code, int16_t) { code = 0; });
  // The handler is connected after the first key, so only the second one is affected. Without
  // Shift, B gives character 98, a small b, which is added to the A already there. The missing
  // Field.KeyDown shows that the zeroed code stopped at the form.
  size_t t1 = Mark();
  rt::TheUser().Key('B');
  EXPECT_EQ(TraceFrom(t1, {"Keys.Field.KeyDown", "Keys.Field.KeyPress"}), Lines{"Keys.Field.KeyPress(98)"});
  EXPECT_EQ(k.Field.Text(), "Ab");
}

// The default button acts after the control's KeyPress, so a handler that sets the character to 0
// there also keeps Enter from the button. The first Enter counts 1 and the second must leave it at
// 1.
TEST(KeyboardRouting, SwallowedEnterNeverPressesTheDefaultButton) {
  rt::testing::Fixture fx;
  auto& k = Shown();
  int accepted = 0;
  k.OK.Click.connect([&] { ++accepted; });
  rt::TheUser().Key(13);
  EXPECT_EQ(accepted, 1) << "Enter in a field presses the default button";
  k.Field.KeyPress.connect([](int16_t& ascii) {
    if (ascii == 13) ascii = 0;  // takes the text and swallows the key
  });
  rt::TheUser().Key(13);
  EXPECT_EQ(accepted, 1);
}

// A shortcut runs the menu's Click in place of KeyDown and KeyPress, for the form's preview as
// well as for the control. The release of the key is still reported to both.
TEST(KeyboardRouting, MenuShortcutsReplaceKeyDownAndKeyPressButNotKeyUp) {
  rt::testing::Fixture fx;
  auto& k = Shown(true);
  size_t t0 = Mark();
  rt::TheUser().Key(83, 2);
  // The bare form prefix lets through every event of the form, so a stray KeyDown or KeyPress
  // would make the lists differ.
  EXPECT_EQ(TraceFrom(t0, {"Keys."}),
            (Lines{"Keys.M_Save.Click", "Keys.KeyUp(83,2)", "Keys.Field.KeyUp(83,2)"}));
  // A disabled item, or an item under a disabled menu, does nothing.
  k.M_Edit.SetEnabled(false);
  // Ctrl+L belongs to an item that is itself disabled, Ctrl+Z to an enabled item whose parent menu
  // was just disabled. The empty result also covers KeyDown: a blocked shortcut is not handed on
  // as an ordinary key.
  size_t t1 = Mark();
  rt::TheUser().Key(76, 2);
  rt::TheUser().Key(90, 2);
  EXPECT_EQ(TraceFrom(t1, {"Keys.M_", "Keys.KeyDown", "Keys.Field.KeyDown"}), Lines{});
}

// The form is gone once its KeyDown handler returns, so the rest of the key stroke must not reach
// the default button. If it did, the second handler would raise the count to 2.
TEST(KeyboardRouting, AFormThatAcceptsAndUnloadsInKeyDownActsOncePerEnter) {
  rt::testing::Fixture fx;
  auto& k = Shown(true);
  int accepted = 0;
  k.KeyDown.connect([&](int16_t& code, int16_t) {
    if (code == 13) {
      ++accepted;
      k.Unload();
    }
  });
  k.OK.Click.connect([&] { ++accepted; });
  rt::TheUser().Key(13);
  EXPECT_EQ(accepted, 1);
  EXPECT_FALSE(k.Loaded());
}

// Esc finds the cancel button through the form, whatever page is current, while a mouse click
// needs the button to be visible. The assertion on page 0 makes sure that the button really is on
// a hidden page.
TEST(KeyboardRouting, EscReachesTheCancelButtonOnAPageThatIsNotCurrent) {
  rt::testing::Fixture fx;
  auto& k = Shown();
  int closed = 0;
  k.OnPage1.Click.connect([&] { ++closed; });
  ASSERT_EQ(k.Tab.Tab(), 0);
  rt::TheUser().Key(27);
  EXPECT_EQ(closed, 1);
  EXPECT_NE(FaultOf([&] { rt::TheUser().Click(k.OnPage1); }), "") << "but a user cannot click it";
}

// Tab leaves the multi-line box too, instead of being typed into it. Shift+Tab then brings the
// focus back to Field, which the second half needs: Field must have the focus to lose it before
// the button's Click.
TEST(KeyboardRouting, TabOrderAndLostFocusBeforeAButtonsClick) {
  rt::testing::Fixture fx;
  auto& k = Shown();
  size_t t0 = Mark();
  rt::TheUser().Key(9);
  rt::TheUser().Key(9, 1);
  EXPECT_EQ(
      TraceFrom(t0, {"Keys.Field.", "Keys.Memo."}),
      (Lines{"Keys.Field.LostFocus", "Keys.Memo.GotFocus", "Keys.Memo.LostFocus", "Keys.Field.GotFocus"}));
  size_t t1 = Mark();
  rt::TheUser().Click(k.OK);
  Lines seq = TraceFrom(t1, {"Keys.Field.LostFocus", "Keys.OK.Click"});
  EXPECT_EQ(seq, (Lines{"Keys.Field.LostFocus", "Keys.OK.Click"}));
}

// In the key strings ~ is Enter and ^ holds Ctrl. The box gets a line break from Enter only when
// no default button takes it first, so the text goes from "ab" to "ab", break, "c", and gains a
// last break once OK is no longer the default.
TEST(KeyboardRouting, EnterInAMultiLineBox) {
  rt::testing::Fixture fx;
  auto& k = Shown();
  int accepted = 0;
  k.OK.Click.connect([&] { ++accepted; });
  rt::TheUser().Type(k.Memo, "a~b");
  EXPECT_EQ(accepted, 1) << "the default button takes Enter";
  EXPECT_EQ(k.Memo.Text(), "ab");
  rt::TheUser().Keys("^~c");
  EXPECT_EQ(k.Memo.Text(), "ab\r\nc") << "Ctrl+Enter breaks the line";
  k.OK.SetDefault(false);
  rt::TheUser().Key(13);
  EXPECT_EQ(k.Memo.Text(), "ab\r\nc\r\n") << "without a default button Enter breaks the line";
}

// A form may mute the combo's Click during keyboard moves and lift the mute in KeyPress. This
// works only if the order is form KeyDown, combo KeyPress, choice, Click.
TEST(KeyboardRouting, AListComboWithAMutedClick) {
  rt::testing::Fixture fx;
  auto& k = Shown(true);
  bool muted = false;
  std::vector<std::string> taken;
  // Click runs for muted changes as well; the handler merely does not record them. That is why the
  // trace shows a Click for Down while the list of taken names stays empty.
  k.Combo.Click.connect([&] {
    if (!muted) taken.push_back(k.Combo.Text());
  });
  k.KeyDown.connect([&](int16_t&, int16_t) { muted = true; });
  bool swallow = false;
  // For B, the form's KeyDown sets the mute, this handler clears it, and the choice then records
  // "banana". For C the character becomes 0, so the list is not searched and the text stays.
  k.Combo.KeyPress.connect([&](int16_t& ascii) {
    if (swallow)
      ascii = 0;
    else
      muted = false;  // a typed letter clears the mute before the choice
  });
  rt::TheUser().Click(k.Combo);
  size_t t0 = Mark();
  rt::TheUser().Key(40);
  EXPECT_EQ(TraceFrom(t0, {"Keys.Combo.Click"}), Lines{"Keys.Combo.Click"});
  EXPECT_TRUE(taken.empty()) << "Down raises a muted Click";
  rt::TheUser().Key('B');
  EXPECT_EQ(taken, Lines{"banana"}) << "the letter chooses after both KeyPress handlers";
  swallow = true;
  rt::TheUser().Key('C');
  EXPECT_EQ(k.Combo.Text(), "banana") << "a swallowed letter chooses nothing";
}

TEST(KeyboardRouting, AsyncKeysLatchOnce) {
  rt::testing::Fixture fx;
  Shown();
  // The 2 is the number of queries that still report nothing: the third sees the low bit and
  // reading it clears it, so the fourth gives 0.
  rt::TheUser().AsyncKeyPress(121, 2);
  EXPECT_EQ(win::GetAsyncKeyState(121) & 1, 0);
  EXPECT_EQ(win::GetAsyncKeyState(121) & 1, 0);
  EXPECT_EQ(win::GetAsyncKeyState(121) & 1, 1) << "after the second further query";
  EXPECT_EQ(win::GetAsyncKeyState(121) & 1, 0) << "true once, then false";
  rt::TheUser().Key(121);
  // The exact value 1 means pressed since the last query but not held now, as the high bit is
  // clear.
  EXPECT_EQ(win::GetAsyncKeyState(121), 1);
}

TEST(KeyboardRouting, SendKeysAndAppActivate) {
  rt::testing::Fixture fx;
  auto& k = Shown();
  k.SetWindowState(1);
  win::AppActivate("KEYS");  // ignoring case when no caption matches exactly
  win::SendKeys("{Enter}", true);
  EXPECT_EQ(k.WindowState(), 0) << "Enter on a minimised active form restores it";
  // The caret moves in front of x, the backspace finds nothing to its left to delete, and y and z
  // go in before x, which gives "yzx". With false as second argument nothing is typed until the
  // pump runs.
  win::SendKeys("x{LEFT}{BS}yz", false);
  EXPECT_EQ(k.Field.Text(), "") << "queued for the pump";
  rt::TheUser().Pump();
  EXPECT_EQ(k.Field.Text(), "yzx");
}

}  // namespace
