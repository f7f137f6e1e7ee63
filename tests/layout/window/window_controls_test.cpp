// The controls of the layout editor's main window as the user drives them:
// the settings panel and its mailboxes, the keyboard, the toolbox, the
// coordinate readout and the reference point, the display and layer menus
// and the view port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/input_box.h"
#include "frame/menu_profile.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/editor_options.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "platform/runtime/win32/win32.h"
#include "tests/layout/window/editor_fixture.h"

namespace {

using layed::LAYMAIN;
using layed::Options;
using layed::View;

// Components: Place (pressed) and Move with options 0 and 1 of group 3, 2
// alone, 3 the only one of group 4 and the end button; Texts: a function that switches to its mode;
// Nets: a key that does not switch; Placement Patterns: two functions with
// the same options; Copper: a function that switches to its mode.
const char* const kControlsProfile =
    "FSI,1,0,0,Components mode\r\n"
    "FSIKEY,1,0,0,1,-1,0,0,Place,PL,1\r\n"
    "OSTKEY,1,0,10,0,1,0,End\r\n"
    "FSIKEY,1,1,0,1,0,0,0,Move component,MV,1\r\n"
    "OSTKEY,1,1,0,3,1,0,Left\r\n"
    "OSTKEY,1,1,1,3,1,0,Right\r\n"
    "OSTKEY,1,1,2,0,1,0,Alone\r\n"
    "OSTKEY,1,1,3,4,1,0,Single\r\n"
    "OSTKEY,1,1,10,0,1,0,End\r\n"
    "FSI,3,0,0,Texts mode\r\n"
    "FSIKEY,3,0,0,1,-1,0,0,New text,NT,1\r\n"
    "FSIKEY,3,2,0,1,0,0,0,Text width,TW,1\r\n"
    "FSI,4,0,0,Nets mode\r\n"
    "FSIKEY,4,0,0,1,-1,0,0,New net,NX,0\r\n"
    "FSI,7,0,0,Patterns mode\r\n"
    "FSIKEY,7,0,0,1,-1,0,0,Column,PC,1\r\n"
    "OSTKEY,7,0,2,5,1,0,Shared\r\n"
    "OSTKEY,7,0,3,5,1,0,Other\r\n"
    "FSIKEY,7,5,0,1,0,0,0,Row,PR,1\r\n"
    "OSTKEY,7,5,2,5,1,0,Shared\r\n"
    "OSTKEY,7,5,3,5,1,0,Other\r\n"
    "FSI,9,0,0,Copper mode\r\n"
    "FSIKEY,9,0,0,1,-1,0,0,Copper,CU,1\r\n"
    "ENDMENU\r\n";

// Shift states handed to U().Key together with a key code; a plain key press leaves the argument
// out.
constexpr int16_t kShift = 1;
constexpr int16_t kCtrl = 2;

rt::User& U() { return rt::TheUser(); }

// Fixture for the tests below. Each calls Start first and then acts through the simulated user, or
// on the form itself where an action has no key or button here. The form is the default instance
// of LAYMAIN, so tests keep only a reference to it, while cls_ holds the object the editor was
// started with.
class WindowControls : public layedtest::EditorTest {
 protected:
  // The editor on a board of 10 x 8 mm from (1,000,000, 2,000,000), with the
  // nets GND and VCC, in inches.
  LAYMAIN& Start() {
    // Toolbox modes and options live outside the window, so values from an earlier test would
    // carry over. They are cleared before StartNormal reads the profile. View() is not reset here;
    // a test that depends on it sets it itself.
    frame::ToolboxModes() = {};
    Options() = {};
    OpenDesign();
    // Two opposite corners in database units, not a size. The board spans 10,000,000 by 8,000,000
    // units about (6,000,000, 6,000,000), the centre the view port test expects.
    layedtest::MakeOutline(1000000, 2000000, 11000000, 10000000);
    // GND comes first both in order of creation and by name; the copper tests rely on it being the
    // net taken when the mode is entered.
    for (const char* name : {"GND", "VCC"}) EXPECT_NE(N_CreateNet(0, 2, name), 0);
    cls_ = std::make_unique<layedtest::Class>(sink_);
    StartNormal(*cls_, kControlsProfile);
    LAYMAIN& main = rt::Default<LAYMAIN>();
    // The display unit may be other than inches after the start. Typed values and expected texts
    // depend on it, so it is brought to inches before a test goes on.
    if (frame::Startup().displayUnit != 0) U().ClickMenu(main.M_Inches);
    return main;
  }
  // The count keeps growing, so tests note it before an action and compare the difference.
  static size_t Beeps() { return U().Beeps().size(); }
  // Answers the next input box with `text`; its prompt goes to `prompt`.
  static void AnswerInputBox(const std::string& text, std::string* prompt = nullptr) {
    // Only registers what happens once the form appears, so it must be called before the key that
    // opens the box. The text is copied into the handler, but the prompt is written through the
    // pointer, so that string must still exist when the box is shown.
    U().OnShown("QrtInpBG", [text, prompt](rt::Form& f) {
      auto& box = static_cast<frame::QrtInpBG&>(f);
      if (prompt != nullptr) *prompt = box.InpPrompt.Text();
      U().SetText(box.InpText, text);
      U().Click(box.InpOK);
    });
  }
  // Gives the stored state of a function, not its button. Tests compare the two, since the stored
  // values are what bring the buttons back when a function is chosen again.
  static frame::ToolboxFunctionEntry& Function(int32_t mode, int32_t f) {
    return frame::ToolboxModes()[static_cast<size_t>(mode)].Functions[static_cast<size_t>(f)];
  }

  // A member rather than a local of Start, so that it lasts for the whole test and can be replaced
  // when a test opens the window a second time.
  std::unique_ptr<layedtest::Class> cls_;
};

TEST_F(WindowControls, PanelFieldsTakeValuesInRangeAndShowThemInTheDisplayUnit) {
  LAYMAIN& main = Start();
  frame::SystemTables& t = frame::Tables();
  // The value and the shown text are functions, because they must be read after the typing and not
  // when the table is built.
  struct Case {
    bool mm;
    rt::Control& field;
    std::string typed;
    std::function<int32_t()> value;
    int32_t expected;
    std::function<std::string()> shown;
    std::string text;  // "" when not checked
    bool beep;
  };
  const auto snap = [&] { return t.snapStep; };
  const auto grid = [&] { return t.gridStep; };
  const auto angle = [&] { return t.angleSnap; };
  const auto snapText = [&] { return main.F_GridSnap(1).Text(); };
  const auto gridText = [&] { return main.F_GridSnap(0).Text(); };
  const auto angleText = [&] { return main.F_GridSnap(2).Text(); };
  const auto gapText = [&] { return main.F_Tgap.Text(); };
  const auto widthText = [&] { return main.F_Tsizes.Text(); };
  const std::string degree(1, static_cast<char>(176));
  // Noted before any typing: a refused width of 0 must leave this one in force.
  const int32_t width = main.TraceWidth;
  // The rows build on each other: a refused entry expects what the last accepted one left. An inch
  // is 2,540,000 units, so "0,05" gives 127,000, and the comma serves as a decimal point. A
  // millimetre is 100,000 units, so "25.4" gives 2,540,000, which is still taken, while "25.41" is
  // not. Angles are held in thousandths of a degree: 45 becomes 45000. The closing return is what
  // enters the value.
  const std::vector<Case> cases{
      {false, main.F_GridSnap(1), "0,05\r", snap, 127000, snapText, "0.0500\"", false},
      {false, main.F_GridSnap(2), "45\r", angle, 45000, angleText, "45.0" + degree, false},
      {false, main.F_GridSnap(2), "90.5\r", angle, 45000, angleText, "45.0" + degree, true},
      {false, main.F_GridSnap(1), "abc\r", snap, 127000, snapText, "0.0500\"", true},
      {false, main.F_Tgap, "0\r", [&] { return main.TraceGap; }, 0, gapText, "0.0000\"", false},
      {false, main.F_Tgap, "0.3\r", [&] { return main.TraceGap; }, 0, gapText, "0.0000\"", true},
      {false, main.F_Tsizes, "0\r", [&] { return main.TraceWidth; }, width, widthText, "", true},
      {false, main.F_Tsizes, "0.01\r", [&] { return main.TraceWidth; }, 25400, widthText, "0.0100\"", false},
      // 0.4 database units: more than 0, but a width of 0 once rounded
      {true, main.F_Tsizes, "0.000004\r", [&] { return main.TraceWidth; }, 25400, widthText, "0.254mm", true},
      {true, main.F_GridSnap(0), "25.4\r", grid, 2540000, gridText, "25.400mm", false},
      {true, main.F_GridSnap(0), "25.41\r", grid, 2540000, gridText, "25.400mm", true},
      {true, main.F_GridSnap(0), "0\r", grid, 2540000, gridText, "25.400mm", true},
  };
  for (const Case& c : cases) {
    U().ClickMenu(c.mm ? main.M_Mm : main.M_Inches);
    // Counted after the unit has been chosen, so that only the typing can add a beep.
    const size_t beeps = Beeps();
    U().SetText(c.field, c.typed);
    EXPECT_EQ(c.value(), c.expected) << c.typed;
    if (!c.text.empty()) {
      EXPECT_EQ(c.shown(), c.text) << c.typed;
    }
    EXPECT_EQ(Beeps(), beeps + (c.beep ? 1 : 0)) << c.typed;
  }
}

TEST_F(WindowControls, ATypedGridReplacesTheDrawnOneAndTheBoxTakesItAway) {
  // Set before the window starts, so that the first picture has no grid and the click on the box
  // turns it on.
  View().gridShown = 0;
  LAYMAIN& main = Start();
  const auto pixels = [&] { return rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value().pixels; };
  // A paint of the uncovered view, from the backing copy.
  const auto uncovered = [&] {
    // Cls wipes the visible picture, InvalidateRect asks for a paint and Pump delivers it. What
    // comes back can therefore only be what the window had kept, which shows whether that copy was
    // updated along with the screen.
    main.ViewPicture.Cls();
    win::InvalidateRect(main.ViewPicture.hWnd(), nullptr, 1);
    U().Pump();
    return pixels();
  };
  main.RedrawView();
  const auto bare = pixels();
  U().Click(main.GridCheck3D);
  const auto first = pixels();
  EXPECT_NE(first, bare);
  EXPECT_EQ(uncovered(), first);
  U().SetText(main.F_GridSnap(0), "0.5\r");
  // Half an inch: 0.5 x 2,540,000.
  EXPECT_EQ(frame::Tables().gridStep, 1270000);
  const auto typed = pixels();
  EXPECT_NE(typed, first);
  EXPECT_EQ(uncovered(), typed);
  // A full redraw must match the picture left by the typed value; any line remaining from the
  // first grid would make them differ.
  main.RedrawView();
  EXPECT_EQ(pixels(), typed);
  U().Click(main.GridCheck3D);
  // Taking the grid away must restore the very pixels from before it, on the screen and, in the
  // next check, in the kept copy.
  EXPECT_EQ(pixels(), bare);
  EXPECT_EQ(uncovered(), bare);
}

TEST_F(WindowControls, MovingThroughTheSnapListTakesNothing) {
  LAYMAIN& main = Start();
  const int32_t snap = frame::Tables().snapStep;
  main.F_GridSnap(1).SetFocus();
  // Key 40 is the down arrow. It moves through the list without a return, so no value has been
  // entered yet.
  U().Key(40);
  U().Key(40);
  EXPECT_EQ(frame::Tables().snapStep, snap);
  // Leaving the field is no entry either; the step moved to in the list is not taken.
  main.ViewPicture.SetFocus();
  EXPECT_EQ(frame::Tables().snapStep, snap);
}

TEST_F(WindowControls, NetFieldKeepsTheSelectedNetForAnUnknownName) {
  LAYMAIN& main = Start();
  U().ClickMenu(main.M_FSI(9));
  EXPECT_EQ(Options().selectedNet.name, "GND");
  // The answer has to be waiting before the typing, because the message box opens while the name
  // is being entered.
  U().AnswerBox(1);
  U().SetText(main.F_NetList, "NOPE\r");
  ASSERT_FALSE(U().Boxes().empty());
  EXPECT_NE(U().Boxes().back().prompt.find("NOPE"), std::string::npos);
  EXPECT_EQ(Options().selectedNet.name, "GND");
  EXPECT_EQ(main.F_NetList.Text(), "GND");
  U().SetText(main.F_NetList, "VCC\r");
  EXPECT_EQ(Options().selectedNet.name, "VCC");
  // Name and id are stored separately and must move together, so the id is checked against the net
  // map.
  EXPECT_EQ(Options().selectedNet.id, OM_FindName(DB_NetMap(), "VCC"));
}

// Copper mode chosen by its shortcut takes the first net as the Edit menu
// does: the net the field shows is the net new copper gets.
TEST_F(WindowControls, ACopperShortcutTakesTheNetTheFieldShows) {
  LAYMAIN& main = Start();
  U().ClickMenu(main.M_FSI(9));
  U().SetText(main.F_NetList, "VCC\r");
  ASSERT_EQ(Options().selectedNet.name, "VCC");
  // Leaves Copper mode with VCC still selected. The shortcut then makes a real change of mode, and
  // GND afterwards cannot be a leftover.
  U().ClickMenu(main.M_FSI(1));
  U().Keys("*cu");
  ASSERT_EQ(layed::Command().EditMode, 9);
  EXPECT_EQ(main.F_NetList.Text(), "GND");
  EXPECT_EQ(Options().selectedNet.name, "GND");
  EXPECT_EQ(Options().selectedNet.id, OM_FindName(DB_NetMap(), "GND"));
}

TEST_F(WindowControls, ShortMailboxSelectsAModeOnlyForPlusAndAModeNumber) {
  LAYMAIN& main = Start();
  // Each row starts from the mode the row before it left. "3+" has the wrong order, while "+12"
  // and "+0" name no mode, so all stay in 1. After "+3" the blank keeps 3, and "+1" leads back.
  for (const auto& [text, mode] : std::vector<std::pair<std::string, int32_t>>{
           {"3+", 1}, {"+12", 1}, {"+0", 1}, {"x", 1}, {"+3", 3}, {" ", 3}, {"+1", 1}}) {
    // Written straight to the control instead of being typed by the user, so the change of text
    // alone must set off the switch.
    main.F_Short.SetText(text);
    EXPECT_EQ(layed::Command().EditMode, mode) << text;
  }
  EXPECT_TRUE(main.M_FSI(1).Checked());
  EXPECT_FALSE(main.M_FSI(3).Checked());
}

TEST_F(WindowControls, StarShortcutsPressFunctionsAndSwitchModesWhereAllowed) {
  LAYMAIN& main = Start();
  U().Keys("*mv");
  EXPECT_TRUE(main.F_FSI(1).Value());
  EXPECT_FALSE(main.F_FSI(0).Value());
  EXPECT_EQ(main.F_MsgLine.Caption(), " Move component (Shortcut: *MV)");
  EXPECT_EQ(frame::ToolboxModes()[1].SelectedFunction, 1);
  // Emptied so that the next check sees a newly written hint and not the one from the first press.
  main.F_MsgLine.SetCaption("");
  U().Keys("*mv");  // its button is down already: the hint all the same
  EXPECT_EQ(main.F_MsgLine.Caption(), " Move component (Shortcut: *MV)");

  // The last field of a FSIKEY line in the profile decides this: 0 for NX, 1 for the keys that may
  // switch.
  U().Keys("*nx");  // Nets' key does not switch
  EXPECT_EQ(layed::Command().EditMode, 1);
  U().Keys("*zz");  // no such key
  EXPECT_EQ(layed::Command().EditMode, 1);
  EXPECT_EQ(main.F_MsgLine.Caption(), " Shortcut: ZZ");

  U().Keys("*tw");
  EXPECT_EQ(layed::Command().EditMode, 3);
  EXPECT_TRUE(main.F_FSI(2).Value());
  // A pressed function is stored as -1 and a released one as 0. The profile starts mode 3 with
  // function 0 down, so the shortcut must release it as well as press function 2.
  EXPECT_EQ(Function(3, 2).Pressed, -1);
  EXPECT_EQ(Function(3, 0).Pressed, 0);
  EXPECT_EQ(main.F_MsgLine.Caption(),
            " " + Function(3, 2).Hint + " (Shortcut: *TW)");  // after the switch too

  // No real command is started; the state is set by hand. Without it "*pl" would switch to mode 1,
  // as its profile entry allows.
  layed::Command().CommandState = 5;  // while a command runs "*" is typed on
  U().Keys("*pl");
  EXPECT_EQ(layed::Command().EditMode, 3);
  // Start does not clear the command state, so the pretended command is ended here.
  layed::Command().CommandState = 0;
}

TEST_F(WindowControls, FunctionKeysToggleEnabledOptionsAndGroupsReleaseEachOther) {
  LAYMAIN& main = Start();
  U().Click(main.F_FSI(1));
  EXPECT_EQ(main.F_MsgLine.Caption(), " Move component (Shortcut: *MV)");
  main.ViewPicture.SetFocus();
  // Key codes 112 onwards are F1 onwards, and code 112 + n stands for option n: 116 is F5 and so
  // option 4.
  U().Key(112);  // F1: option 0 of group 3
  EXPECT_TRUE(main.F_OST(0).Value());
  EXPECT_EQ(Function(1, 1).Options[0].Value, -1);
  U().Key(113);  // F2: option 1 of the same group releases option 0
  EXPECT_FALSE(main.F_OST(0).Value());
  EXPECT_TRUE(main.F_OST(1).Value());
  EXPECT_EQ(Function(1, 1).Options[0].Value, 0);
  EXPECT_EQ(Function(1, 1).Options[1].Value, -1);
  // The group is the fourth number of an OSTKEY line, and 0 means no group. Option 2 therefore
  // neither releases option 1 nor is released by it.
  U().Key(114);  // F3: an option of no group keeps the others
  EXPECT_TRUE(main.F_OST(1).Value());
  EXPECT_EQ(Function(1, 1).Options[2].Value, -1);
  U().Key(114);
  EXPECT_EQ(Function(1, 1).Options[2].Value, 0);
  // The profile has no OSTKEY line for option 4 of this function, so the key must change neither
  // the button nor the stored value.
  U().Key(116);  // F5: option 4 is not enabled
  EXPECT_FALSE(main.F_OST(4).Value());
  EXPECT_EQ(Function(1, 1).Options[4].Value, 0);

  // Esc presses the end button even from a panel field; with no command it
  // springs back.
  std::vector<int16_t> endStates;
  main.F_OST(10).Click.connect([&](int16_t s) { endStates.push_back(s); });
  main.F_Tgap.SetFocus();
  U().Key(27);
  // Springing back can happen while the press is still being handled, so the order in which the
  // two states are noted is not fixed. Sorting leaves the rule that counts: one press and one
  // release.
  std::sort(endStates.begin(), endStates.end());
  EXPECT_EQ(endStates, (std::vector<int16_t>{-1, 0}));
  EXPECT_FALSE(main.F_OST(10).Value());

  // Returning to the function restores its options.
  U().Click(main.F_FSI(0));
  U().Click(main.F_FSI(1));
  EXPECT_TRUE(main.F_OST(1).Value());
  EXPECT_FALSE(main.F_OST(0).Value());
}

// A click on a pressed option releases it, in a group of several or alone
// in its group, as its function key does: the Copper mode's pour-area or
// no-net option once used, or a snap option, would otherwise hold for good.
TEST_F(WindowControls, AClickReleasesAPressedOptionOfAGroup) {
  LAYMAIN& main = Start();
  U().Click(main.F_FSI(1));
  // Option 0 shares group 3 with option 1, while option 3 is alone in group 4.
  for (const int16_t option : {0, 3}) {
    U().Click(main.F_OST(option));
    EXPECT_TRUE(main.F_OST(option).Value()) << option;
    U().Click(main.F_OST(option));
    EXPECT_FALSE(main.F_OST(option).Value()) << option;
    EXPECT_EQ(Function(1, 1).Options[static_cast<size_t>(option)].Value, 0) << option;
  }
  // Pressing one of a group still releases the other.
  U().Click(main.F_OST(0));
  U().Click(main.F_OST(1));
  EXPECT_FALSE(main.F_OST(0).Value());
  EXPECT_TRUE(main.F_OST(1).Value());
}

TEST_F(WindowControls, PlacementPatternOptionsAreSharedByAllFunctions) {
  LAYMAIN& main = Start();
  U().ClickMenu(main.M_FSI(7));
  main.ViewPicture.SetFocus();
  U().Key(114);  // F3: option 2
  // Function 0 is the one pressed, yet function 5 must store the option too.
  EXPECT_EQ(Function(7, 0).Options[2].Value, -1);
  EXPECT_EQ(Function(7, 5).Options[2].Value, -1);
  U().Key(115);  // F4: option 3 of the same group
  for (int32_t f : {0, 5}) {
    EXPECT_EQ(Function(7, f).Options[2].Value, 0) << f;
    EXPECT_EQ(Function(7, f).Options[3].Value, -1) << f;
  }
  // The button must come up pressed for a function that was not the chosen one when F4 was used.
  U().Click(main.F_FSI(5));
  EXPECT_TRUE(main.F_OST(3).Value());
}

TEST_F(WindowControls, ShiftKeysZoomAboutTheCursorAndArmBoxes) {
  LAYMAIN& main = Start();
  U().MouseMove(main.ViewPicture, 0, 0, 40, 30);
  // Copied now, because the zoom moves the view and the cursor position may no longer be the same
  // afterwards.
  const int32_t x = main.CursorX;
  const int32_t y = main.CursorY;
  const int32_t zoom = View().viewZoom;
  U().Key('U', kShift);
  // One step in takes 5 percent off, rounded to a whole number as nearbyint does, halves to even.
  EXPECT_EQ(View().viewZoom, static_cast<int32_t>(std::nearbyint(zoom * 0.95)));
  EXPECT_EQ(View().viewCentreX, x);
  // The view keeps its vertical centre with the sign reversed.
  EXPECT_EQ(View().viewCentreNegY, -y);
  // 104 x 0.95 is 98.8, which would round to 99. The expected 100 shows the lower limit at work,
  // and the next press shows that it holds.
  View().viewZoom = 104;
  U().Key('U', kShift);
  EXPECT_EQ(View().viewZoom, 100);
  U().Key('U', kShift);
  EXPECT_EQ(View().viewZoom, 100);
  U().Key('D', kShift);
  EXPECT_EQ(View().viewZoom, 105);
  U().Key('V', kShift);
  EXPECT_EQ(View().viewZoom, 105);

  U().Key('B', kShift);
  EXPECT_EQ(layed::Command().BoxZoomPending, -1);
  EXPECT_EQ(main.F_MsgLine.Caption(), " Select Box Zoom Area");
  U().Key('S', kShift);
  EXPECT_EQ(layed::Command().BoxCopyPending, -1);
  EXPECT_EQ(main.F_MsgLine.Caption(), " Select Box Copy Area");
}

TEST_F(WindowControls, TypedReferencePointIsTakenWithinThePlaneOnly) {
  LAYMAIN& main = Start();
  main.ViewPicture.SetFocus();
  std::string prompt;
  struct Case {
    bool mm;
    std::string answer;
    bool set;
    int32_t x, y;
  };
  // "1,2" in inches is 2,540,000 and 5,080,000. A trailing d, in either case and with a blank
  // after it, adds the board datum (1,000,000, 2,000,000), giving 3,540,000 and 7,080,000. A lone
  // number is refused, and so is 3000 mm, or 300,000,000 units, in either direction.
  for (const Case& c :
       {Case{false, "1,2", true, 2540000, 5080000}, Case{false, "1,2,d", true, 3540000, 7080000},
        Case{false, "1,2,D ", true, 3540000, 7080000}, Case{false, "1", false, 0, 0},
        Case{true, "0,300", true, 0, 30000000}, Case{true, "3000,0", false, 0, 0},
        Case{true, "0,-3000", false, 0, 0}}) {
    U().ClickMenu(c.mm ? main.M_Mm : main.M_Inches);
    const size_t beeps = Beeps();
    AnswerInputBox(c.answer, &prompt);
    U().Key('R', kShift);
    const layed::Marker& ref = Options().markers[layed::kReferenceMarker];
    EXPECT_EQ(ref.set != 0, c.set) << c.answer;
    EXPECT_EQ(ref.x, c.x) << c.answer;
    EXPECT_EQ(ref.y, c.y) << c.answer;
    EXPECT_EQ(Beeps(), beeps + (c.set ? 0 : 1)) << c.answer;
    // With a point set the key asks nothing, so no answer is prepared. After a refused entry it is
    // not pressed, as it would open the box again.
    if (c.set) U().Key('R', kShift);  // the same key removes it
    EXPECT_EQ(ref.set, 0) << c.answer;
    EXPECT_EQ(ref.x, 0) << c.answer;
  }
  // The string still holds the prompt of the last row, which was asked in millimetres.
  EXPECT_EQ(prompt.substr(0, 19), "Ref.point X,Y (mm) ");
}

TEST_F(WindowControls, MarkersArePlacedSnappedAndClearedByTheirOptionButton) {
  LAYMAIN& main = Start();
  frame::Tables().snapStep = 127000;
  // The third argument says how the place is found, the fourth which marker is set. With a step of
  // 127,000, 200,000 is 1.57 steps and goes to 254,000; -70,000 is -0.55 steps and goes to
  // -127,000.
  main.PlaceMarker(200000, -70000, 5, 0);   // the snap grid
  main.PlaceMarker(190000, -63000, 10, 1);  // as it is
  main.PlaceMarker(190000, -63000, 10, 2);
  main.PlaceMarker(5, 5, 6, 2);  // no pin found: the marker stays
  // A reference, so the checks after each ClearMarkers see the current state.
  const auto& m = Options().markers;
  EXPECT_EQ((std::vector<int32_t>{m[0].set, m[0].x, m[0].y}), (std::vector<int32_t>{-1, 254000, -127000}));
  EXPECT_EQ((std::vector<int32_t>{m[1].set, m[1].x, m[1].y}), (std::vector<int32_t>{-1, 190000, -63000}));
  EXPECT_EQ((std::vector<int32_t>{m[2].x, m[2].y}), (std::vector<int32_t>{190000, -63000}));
  // Set by hand so that the last check can show that clearing all three leaves the reference point
  // alone.
  Options().markers[layed::kReferenceMarker].set = -1;

  U().Click(main.F_FSI(1));
  main.ViewPicture.SetFocus();
  U().Key(113);  // F2: option 1 down
  // The pressed option button chooses the marker: option 1 is down, so only marker 1 goes. The
  // button is released as well, which is why the second call finds none down.
  main.ClearMarkers(0);
  EXPECT_EQ(m[1].set, 0);
  EXPECT_EQ(m[0].set, -1);
  EXPECT_EQ(m[2].set, -1);
  EXPECT_FALSE(main.F_OST(1).Value());
  main.ClearMarkers(0);  // none down: all three
  EXPECT_EQ(m[0].set, 0);
  EXPECT_EQ(m[2].set, 0);
  EXPECT_EQ(m[2].x, 190000);  // a cleared marker keeps its place
  EXPECT_EQ(m[layed::kReferenceMarker].set, -1);
}

TEST_F(WindowControls, ReadoutFollowsTheOriginAndTheDistanceMode) {
  LAYMAIN& main = Start();
  main.ViewPicture.SetFocus();
  AnswerInputBox("1,1");
  U().Key('R', kShift);  // reference point at (1", 1")
  // The rows measure one cursor position from three origins. From the datum, x is (10,160,000 -
  // 1,000,000) / 2,540,000 = 3.6063. From the reference point the offsets are 3 and 4 inches,
  // hence a distance of 5, which takes the X field and leaves the Y field empty.
  struct Case {
    int16_t origin;
    bool distance;
    std::string x, y;
  };
  // The cursor at (4", 5"); the board datum at (1,000,000, 2,000,000).
  for (const Case& c :
       {Case{0, false, "X= 4.0000\"", "Y= 5.0000\""}, Case{1, false, "X= 3.6063\"", "Y= 4.2126\""},
        Case{2, false, "X= 3.0000\"", "Y= 4.0000\""}, Case{2, true, "D= 5.0000\"", ""}}) {
    U().ClickMenu(main.M_XYMeasure(c.origin));
    if (c.distance) U().ClickMenu(main.M_Coords);
    main.ShowCursorCoordinates(4 * 2540000, 5 * 2540000);
    EXPECT_EQ(main.F_Xpos.Caption(), c.x) << c.origin;
    EXPECT_EQ(main.F_Ypos.Caption(), c.y) << c.origin;
  }
  EXPECT_EQ(main.M_Coords.Caption(), "Distance:");
  EXPECT_TRUE(main.M_XYMeasure(2).Checked());
  EXPECT_FALSE(main.M_XYMeasure(0).Checked());
}

TEST_F(WindowControls, DisplayOptionsRedrawAndRatsnestWaitsForGuidelines) {
  LAYMAIN& main = Start();
  // A trace near the board's left edge, so that the mirrored view differs.
  const int32_t trace = T_CreateTrace(0, 1, 0);
  for (const int32_t x : {1500000, 3000000})
    ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, 3000000), 2, 254000), 0);
  // Brings the whole board into view, so that the trace is drawn and mirroring it can change the
  // picture.
  U().Choose(main.ZoomMode, "Board");
  U().Key('V', kCtrl);
  ASSERT_TRUE(main.F_PicView.Visible());
  main.RefreshViewPort();  // without the cursor's cross
  const auto view = rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value().pixels;
  const auto port = rt::gdi::SurfaceImage(main.F_PicView.hDC()).value().pixels;
  U().ClickMenu(main.M_Mirror);
  EXPECT_TRUE(main.M_Mirror.Checked());
  EXPECT_NE(rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value().pixels, view);
  U().ClickMenu(main.M_Mirror);
  EXPECT_FALSE(main.M_Mirror.Checked());
  // Bit 0 of the draw flags is the mirror option.
  EXPECT_EQ(View().drawFlags & 1, 0);
  EXPECT_EQ(rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value().pixels, view);
  EXPECT_EQ(rt::gdi::SurfaceImage(main.F_PicView.hDC()).value().pixels, port);

  // Net guidelines bring the ratsnest with them, stored as -1, and it cannot be taken off while
  // they are shown. Switched on by its own menu item it is stored as 1.
  U().Key('G', kCtrl);  // Guidelines (Net)
  EXPECT_TRUE(main.M_SRatsnest.Checked());
  EXPECT_TRUE(main.M_Ratsnest.Checked());
  U().ClickMenu(main.M_Ratsnest);  // refused
  EXPECT_TRUE(main.M_Ratsnest.Checked());
  EXPECT_EQ(View().ratsnestShown, -1);
  U().Key('G', kCtrl);
  EXPECT_FALSE(main.M_Ratsnest.Checked());
  EXPECT_EQ(View().ratsnestShown, 0);
  U().ClickMenu(main.M_Ratsnest);
  EXPECT_TRUE(main.M_Ratsnest.Checked());
  EXPECT_EQ(View().ratsnestShown, 1);

  // Emptied first, so that a picture found afterwards must come from this copy. Format 8 is a
  // device-independent bitmap.
  rt::Clipboard().Clear();
  U().Key('C', kCtrl);  // the screen copy
  EXPECT_TRUE(rt::Clipboard().GetFormat(8));
  EXPECT_FALSE(main.ViewPicture.AutoRedraw());
}

// The display options outlive the window: opened again, it marks each as
// it is, and one click takes each off again.
TEST_F(WindowControls, DisplayOptionsKeepTheirMarksWhenTheWindowOpensAgain) {
  // The items belong to one window, so they are looked up through whichever window is passed in;
  // the same list serves the first window and the second.
  const std::function<rt::Menu&(LAYMAIN&)> options[] = {
      [](LAYMAIN& m) -> rt::Menu& { return m.M_PadFrame; },
      [](LAYMAIN& m) -> rt::Menu& { return m.M_Mirror; },
      [](LAYMAIN& m) -> rt::Menu& { return m.M_Nodes; },
      [](LAYMAIN& m) -> rt::Menu& { return m.M_PlayerTop; },
      [](LAYMAIN& m) -> rt::Menu& { return m.M_LayerSq; },
      [](LAYMAIN& m) -> rt::Menu& { return m.M_SRatsnest; },
      [](LAYMAIN& m) -> rt::Menu& { return m.M_NRatsnest; },
      [](LAYMAIN& m) -> rt::Menu& { return m.M_TcModeSLN(1); },
      [](LAYMAIN& m) -> rt::Menu& { return m.M_TcModeSLN(2); },
  };
  LAYMAIN& first = Start();
  for (const auto& item : options) U().ClickMenu(item(first));
  U().ClickMenu(first.M_Exit);
  // Released on its own line, because assigning the new object directly would create it before the
  // old one was destroyed.
  cls_.reset();
  cls_ = std::make_unique<layedtest::Class>(sink_);
  // Start is not used again: it would clear the options and build a new design, and the second
  // window has to meet the state the first one left.
  StartNormal(*cls_, kControlsProfile);
  LAYMAIN& main = rt::Default<LAYMAIN>();
  ASSERT_TRUE(main.Visible());
  for (const auto& item : options) {
    // The mark is checked before the click. If it were missing although the option is on, the
    // click would no longer mean switching it off.
    EXPECT_TRUE(item(main).Checked()) << item(main).Name();
    U().ClickMenu(item(main));
    EXPECT_FALSE(item(main).Checked()) << item(main).Name();
  }
  EXPECT_EQ(main.M_Ratsnest.Checked(), View().ratsnestShown != 0);
  EXPECT_EQ(View().drawFlags & 0x81, 0);
  EXPECT_EQ(View().nodesShown, 0);
  EXPECT_EQ(View().netGuidelines, 0);
}

TEST_F(WindowControls, UnitSwitchRefillsTheZoomGridAndSizeLists) {
  LAYMAIN& main = Start();
  const frame::SystemTables& t = frame::Tables();
  const int32_t items = main.ZoomCombo.ListCount();
  U().ClickMenu(main.M_Inches);  // the unit in force changes nothing
  EXPECT_EQ(main.ZoomCombo.ListCount(), items);
  U().ClickMenu(main.M_Mm);
  EXPECT_TRUE(main.M_Mm.Checked());
  EXPECT_FALSE(main.M_Inches.Checked());
  // Must hold before the loop reads 15 entries. The millimetre zooms begin at entry 17 of the zoom
  // table and the millimetre grids at entry 8 of theirs.
  ASSERT_EQ(main.ZoomCombo.ListCount(), 15);
  for (int32_t i = 0; i < 15; ++i)
    EXPECT_EQ(main.ZoomCombo.List(i), frame::FormatLength(t.zoomList[static_cast<size_t>(17 + i)])) << i;
  EXPECT_EQ(main.F_GridSnap(0).List(0), frame::FormatLength(t.gridList[8]));
  EXPECT_EQ(main.F_Tsizes.List(0).find("mm"), std::string::npos);  // lists carry no label
  EXPECT_NE(main.F_Tsizes.Text().find("mm"), std::string::npos);
  EXPECT_NE(main.F_Tgap.Text().find("mm"), std::string::npos);
}

TEST_F(WindowControls, LayerMenuChoosesTheSideAndThePopupGreysNonCopperLayers) {
  LAYMAIN& main = Start();
  U().ClickMenu(main.M_SelLayS(17));
  EXPECT_EQ(frame::Startup().currentLayers[1], 30);
  EXPECT_EQ(View().layerSide, 1);
  EXPECT_TRUE(main.M_SelLayS(17).Checked());
  EXPECT_TRUE(main.M_LaySold.Checked());
  EXPECT_FALSE(main.M_LayComp.Checked());
  EXPECT_EQ(main.LayerChosen, -1);

  // Prepared before the call, as the popup takes its answer while PopupLayerMenu is running.
  U().AnswerPopup("M_SelLayC", 3);
  main.PopupLayerMenu(10, 10, "Change Trace Layer", -1);
  const std::string offered = U().Popups().back().question;
  for (const char* greyed : {"M_SelLayC(0)", "M_SelLayC(1)", "M_SelLayS(16)", "M_SelLayS(17)"}) {
    const size_t at = offered.find(greyed);
    ASSERT_NE(at, std::string::npos) << greyed;
    // Looks only at the text from the item's name up to the next comma, so that a neighbour's
    // "greyed" does not count.
    EXPECT_NE(offered.substr(at, offered.find(',', at) - at).find("greyed"), std::string::npos) << greyed;
  }
  EXPECT_NE(offered.find("\"Change Trace Layer\""), std::string::npos);
  EXPECT_EQ(frame::Startup().currentLayers[0], 3);
  EXPECT_EQ(View().layerSide, 0);
  EXPECT_EQ(main.LayerChosen, -1);
  // The popup borrows the items of the menu bar, so the greying and the title must be undone when
  // it closes.
  EXPECT_TRUE(main.M_SelLayC(0).Enabled());
  EXPECT_TRUE(main.M_SelLayS(17).Enabled());
  EXPECT_EQ(main.M_PlaceLayer.Caption(), "Place on:");

  // LayerChosen is still -1 from the choice before, so the 0 after a dismissed popup shows that it
  // was set anew, with the layer left at 3.
  U().DismissPopup();
  main.PopupLayerMenu(10, 10, "Change Text Layer", 0);
  EXPECT_EQ(main.LayerChosen, 0);
  EXPECT_EQ(frame::Startup().currentLayers[0], 3);
}

TEST_F(WindowControls, ViewPortIsFittedAndItsClicksCentreTheViewOrThePort) {
  LAYMAIN& main = Start();
  U().Key('V', kCtrl);
  ASSERT_TRUE(main.F_PicView.Visible());
  const double w = main.F_PicView.ScaleWidth();
  const double h = main.F_PicView.ScaleHeight();
  // The larger of the two ratios makes the board fit both ways, and 1270 is added on top.
  EXPECT_EQ(main.PortZoom, std::lround(std::max(10000000 / w, 8000000 / h) + 1270));
  EXPECT_EQ(main.PortCentreX, 6000000);
  EXPECT_EQ(main.PortCentreNegY, -6000000);

  const int32_t zoom = View().viewZoom;
  const int32_t port = main.PortZoom;
  // Button 1 moves the main view to the point clicked and keeps its zoom. The middle of the port
  // is the board's centre, give or take one port pixel, which is port units wide.
  U().ClickAt(main.F_PicView, 1, 0, static_cast<float>(w / 2), static_cast<float>(h / 2));
  EXPECT_NEAR(View().viewCentreX, 6000000, port);
  EXPECT_NEAR(View().viewCentreNegY, -6000000, port);
  EXPECT_EQ(View().viewZoom, zoom);

  const int32_t centreX = View().viewCentreX;
  // Button 2 moves the port itself. Its top left corner lies half a width and half a height from
  // the centre, and upwards is negative because y is stored negated. The main view must stay put.
  U().ClickAt(main.F_PicView, 2, 0, 0, 0);
  EXPECT_NEAR(main.PortCentreX, 6000000 - w / 2 * port, 2 * port);
  EXPECT_NEAR(main.PortCentreNegY, -6000000 - h / 2 * port, 2 * port);
  EXPECT_EQ(View().viewCentreX, centreX);

  // Too small a size is raised to 3048 by about 2083 and the port goes to the window's right edge.
  // The click before had moved its centre, so finding 6,000,000 again proves a new fit.
  main.F_PicView.Move(0, 0, 1000, 1000);
  EXPECT_EQ(main.F_PicView.Width(), 3048);
  EXPECT_FLOAT_EQ(static_cast<float>(main.F_PicView.Height()), 2083.265f);
  EXPECT_EQ(main.F_PicView.Left(), main.Width() - 3048);
  EXPECT_EQ(main.PortCentreX, 6000000);  // fitted again
}

}  // namespace
