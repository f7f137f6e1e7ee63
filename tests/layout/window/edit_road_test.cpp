// The editing road through the main window: the Edit menu's modes, the box
// zoom and box copy from the keyboard and two clicks, the right button, the
// idle click while another application is busy, the prompt overlay and the
// mailbox of the other windows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/error_table.h"
#include "frame/menu_profile.h"
#include "frame/startup_defaults.h"
#include "layout/data/nets.h"
#include "layout/data/view_state.h"
#include "layout/dialogs/layicmpd.h"
#include "layout/editing/command_state.h"
#include "layout/verify/net_test.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "tests/layout/window/editor_fixture.h"
#include "tests/view_box_copy.h"

namespace {

using layed::Command;
using layed::LAYMAIN;
using layed::View;

// The text of an FSI line is what the message line shows on entering that mode. In mode 3 the key
// at index 2 carries -1 and is found pressed on entry, while index 0 carries 0 and is found
// released. The OSTKEY lines give mode 4's key 6 the buttons 1, 2 and 10. Modes 2, 5 and 8 have no
// lines here.
const char* const kModesProfile =
    "FSI,1,0,0,Components mode\r\n"
    "FSIKEY,1,0,0,1,-1,0,0,Place,PL,1\r\n"
    "FSI,3,0,0,Texts mode\r\n"
    "FSIKEY,3,0,0,1,0,0,0,New text,NT,1\r\n"
    "FSIKEY,3,2,0,1,-1,0,0,Text width,TW,1\r\n"
    "FSI,4,0,0,Nets mode\r\n"
    "FSIKEY,4,6,0,1,0,0,0,Test,TS,1\r\n"
    "OSTKEY,4,6,1,0,1,0,Show\r\n"
    "OSTKEY,4,6,2,0,1,0,All\r\n"
    "OSTKEY,4,6,10,0,1,0,End\r\n"
    "FSI,6,0,0,Outline mode\r\n"
    "FSIKEY,6,0,0,1,-1,0,0,Draw,DR,1\r\n"
    "FSI,7,0,0,Patterns mode\r\n"
    "FSI,9,0,0,Copper mode\r\n"
    "ENDMENU\r\n";

constexpr int16_t kShift = 1;

rt::User& U() { return rt::TheUser(); }

// Returns its own copy of the pixels, so a snapshot taken before an action stays as it was while
// the picture is drawn over.
std::vector<uint32_t> Pixels(rt::PictureBox& picture) {
  return rt::gdi::SurfaceImage(picture.hDC()).value().pixels;
}

// Each test calls Start once and then drives the returned main window through simulated menus,
// keys and clicks. The command and view state are globals shared with the editor, so the tests
// read results straight from them.
class EditRoad : public layedtest::EditorTest {
 protected:
  // The editor in inches on a board of 10 x 8 mm from (1,000,000,
  // 2,000,000), with a trace, or without an outline.
  LAYMAIN& Start(bool outline = true) {
    // These two globals are not reset by the base class's SetUp, so they are cleared here before
    // the editor loads.
    frame::ToolboxModes() = {};
    layed::Current() = {};
    // The design has to be open before the outline, net and trace can be made in it. StartNormal
    // opens one only when none is open, so it keeps this one.
    OpenDesign();
    if (outline) layedtest::MakeOutline(1000000, 2000000, 11000000, 10000000);
    EXPECT_NE(N_CreateNet(0, 2, "GND"), 0);
    // The mailbox test later finds this net by its name.
    trace_ = T_CreateTrace(0, 1, 0);
    for (const int32_t x : {3000000, 6000000})
      EXPECT_NE(T_InsertRecord(trace_, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, 5000000), 2, 254000), 0);
    // The window exists only after the class has loaded, so StartNormal comes before the form is
    // fetched. The board is already complete by then, and the outline decides the mode the editor
    // starts in.
    cls_ = std::make_unique<layedtest::Class>(sink_);
    StartNormal(*cls_, kModesProfile);
    LAYMAIN& main = rt::Default<LAYMAIN>();
    // Clicks the menu only when the unit is not already 0, so that all tests run in the same unit.
    if (frame::Startup().displayUnit != 0) U().ClickMenu(main.M_Inches);
    // A fixed zoom on the board gives the pixel positions used by the tests the same meaning in
    // each of them.
    U().Choose(main.ZoomMode, "Board");
    return main;
  }
  // Shift+B over the view and the box's first corner at pixel (20, 20).
  static void OpenBox(LAYMAIN& main) {
    // The key goes to the control that has the focus, so the view must have it first.
    main.ViewPicture.SetFocus();
    U().Key('B', kShift);
    U().ClickAt(main.ViewPicture, 1, 0, 20, 20);
  }
  // Strings the numbers of the ticked modes together as decimal digits: mode 3 alone gives 3,
  // modes 1 and 3 together would give 13, and none gives 0. One comparison thus proves both that
  // the right mode is ticked and that no other is.
  static int32_t CheckedModes(LAYMAIN& main) {
    int32_t checked = 0;
    for (int16_t i = 1; i <= 9; ++i)
      if (main.M_FSI(i).Checked()) checked = checked * 10 + i;
    return checked;
  }

  // Declared in the derived class, so it is destroyed before the base's sink_, to which the class
  // object holds a pointer.
  std::unique_ptr<layedtest::Class> cls_;
  int32_t trace_ = 0;
};

TEST_F(EditRoad, EditMenuTicksTheModeAloneAndSetsUpItsFunctions) {
  LAYMAIN& main = Start();
  ASSERT_EQ(Command().EditMode, 1);
  U().ClickMenu(main.M_FSI(3));
  EXPECT_EQ(Command().EditMode, 3);
  EXPECT_EQ(Command().PreviousEditMode, 1);
  EXPECT_EQ(CheckedModes(main), 3);
  EXPECT_EQ(main.F_MsgLine.Caption(), " Texts mode");
  EXPECT_EQ(frame::Titles().currentModeName, "Texts");
  EXPECT_EQ(main.PortMode, 3);
  EXPECT_TRUE(main.F_FSI(2).Value());
  EXPECT_FALSE(main.F_FSI(0).Value());
  EXPECT_FALSE(main.F_FSI(5).Visible());

  // The mode in force again: no reload of its buttons, no message.
  main.F_FSI(0).SetValue(true);
  main.SetMessageLine("kept");
  U().ClickMenu(main.M_FSI(3));
  EXPECT_EQ(main.F_MsgLine.Caption(), " kept");
  EXPECT_TRUE(main.F_FSI(0).Value());
  // Choosing the mode in force still records it as the previous one, so the value moves from 1 to
  // 3 although nothing was reloaded.
  EXPECT_EQ(Command().PreviousEditMode, 3);

  // Copper shows the net field; Placement Patterns takes mark 1 off the
  // traces and leaving it puts it back.
  U().ClickMenu(main.M_FSI(9));
  EXPECT_TRUE(main.F_NetList.Visible());
  EXPECT_TRUE(main.M_Copper.Checked());
  EXPECT_EQ(main.CopperLayersOnly, -1);
  U().ClickMenu(main.M_FSI(7));
  EXPECT_FALSE(main.F_NetList.Visible());
  EXPECT_EQ(O_GetStatus(T_Trace(trace_)) & 1, 0);
  U().ClickMenu(main.M_FSI(1));
  EXPECT_EQ(O_GetStatus(T_Trace(trace_)) & 1, 1);
  // Trace -1 is the board outline. Putting mark 1 back on the ordinary traces must not give it to
  // the outline.
  EXPECT_EQ(O_GetStatus(T_Trace(-1)) & 1, 0);
  EXPECT_EQ(CheckedModes(main), 1);
}

// The Edit menu's modes and the File menu carry their access keys and are
// named in the user's language where the message catalogue has a text; the
// chosen mode's name (the title of the editor's boxes) is the caption
// without its access key.
TEST_F(EditRoad, TheModesAndTheFileMenuAreNamedInTheUsersLanguage) {
  const std::string catalogue = rt::testing::Fixture::TempRoot() + "/menus.msg";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the editor reads it.
  std::ofstream(catalogue) << "9939=&Datei\n9985=&Leiterbahnen\n9924=&Kupfer\n";
  // Holds the environment variable for the length of the test. It is set before Start, so that the
  // captions are built with the catalogue, and the destructor removes it even when the test ends
  // early, so that later tests don't inherit it.
  struct Catalogue {
    explicit Catalogue(const std::string& path) { ::setenv("QARTO32_MESSAGES", path.c_str(), 1); }
    ~Catalogue() { ::unsetenv("QARTO32_MESSAGES"); }
  } inUse(catalogue);
  LAYMAIN& main = Start();
  // Modes 2 and 9 take their text from the catalogue; the other seven have no entry there and keep
  // the English caption. The ampersand may stand inside a word.
  const char* const captions[] = {
      "&Components",    "&Leiterbahnen",       "Te&xts",          "&Nets",  "&Block Edit",
      "Boar&d Outline", "&Placement Patterns", "&Keep Off Zones", "&Kupfer"};
  for (int16_t i = 1; i <= 9; ++i) EXPECT_EQ(main.M_FSI(i).Caption(), captions[i - 1]) << i;
  EXPECT_EQ(main.M_File.Caption(), "&Datei");
  U().ClickMenu(main.M_FSI(2));
  EXPECT_EQ(frame::Titles().currentModeName, "Leiterbahnen");
  U().ClickMenu(main.M_FSI(6));
  // The ampersand is dropped from the middle of the word too: "Boar&d Outline" becomes "Board
  // Outline".
  EXPECT_EQ(frame::Titles().currentModeName, "Board Outline");
}

TEST_F(EditRoad, WithoutAnOutlineEveryChoiceGivesBoardOutline) {
  LAYMAIN& main = Start(false);
  // With no outline the editor already starts in mode 6, not in mode 1 as on a finished board.
  ASSERT_EQ(Command().EditMode, 6);
  for (const int16_t mode : {1, 3, 9}) {
    U().ClickMenu(main.M_FSI(mode));
    EXPECT_EQ(Command().EditMode, 6) << mode;
    EXPECT_EQ(CheckedModes(main), 6) << mode;
    EXPECT_EQ(main.F_MsgLine.Caption(), " Outline mode") << mode;
    EXPECT_TRUE(main.F_TypeSize.Visible()) << mode;
  }
}

TEST_F(EditRoad, BoxZoomTakesTwoClicksAndRefusesToCloseBetweenThem) {
  LAYMAIN& main = Start();
  OpenBox(main);
  // 99 is the state between the first and the second corner. The menus and the panel stay locked
  // for as long as it lasts.
  EXPECT_EQ(Command().CommandState, 99);
  EXPECT_FALSE(main.M_Edit.Enabled());
  EXPECT_FALSE(main.M_Auto.Enabled());
  EXPECT_FALSE(main.F_FSIPan.Enabled());
  U().Close(main);
  ASSERT_TRUE(main.Loaded());

  const layed::SelectionBoxRecord before = main.SelectionBox;
  const double w = main.ViewPicture.ScaleWidth();
  const double h = main.ViewPicture.ScaleHeight();
  // The pixel corners are converted to board coordinates before the second click, because that
  // click changes the zoom and the same pixels would then mean other points. The conversion needs
  // the view's context open.
  main.OpenViewContext();
  std::array<int32_t, 4> corners{20, 20, 120, 80};
  G_DPtoLP(&corners[0]);
  G_DPtoLP(&corners[2]);
  main.CloseViewContext();
  U().MouseMove(main.ViewPicture, 0, 0, 120, 80);
  U().ClickAt(main.ViewPicture, 1, 0, 120, 80);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_TRUE(main.M_Edit.Enabled());
  EXPECT_TRUE(main.F_FSIPan.Enabled());
  EXPECT_NE(main.SelectionBox.firstX, before.firstX);
  // The box fills the view: its centre in the middle, its larger side
  // across the view.
  const double cx = (corners[0] + corners[2]) / 2.0;
  const double cy = (corners[1] + corners[3]) / 2.0;
  EXPECT_NEAR(View().viewCentreX, cx, 1);
  // The view keeps its centre's y negated, so the sign is turned back before comparing.
  EXPECT_NEAR(-View().viewCentreNegY, cy, 1);
  // The zoom is board units per pixel, so dividing the box's extent by it gives its size on screen
  // after the zoom. It must fit the view, with one pixel allowed for rounding.
  EXPECT_LE(std::abs(corners[2] - corners[0]) / static_cast<double>(View().viewZoom), w + 1);
  EXPECT_LE(std::abs(corners[3] - corners[1]) / static_cast<double>(View().viewZoom), h + 1);
}

TEST_F(EditRoad, EscEndsTheBoxWithoutZoomAndExClosesEvenDuringIt) {
  LAYMAIN& main = Start();
  const int32_t zoom = View().viewZoom;
  const int32_t centre = View().viewCentreX;
  OpenBox(main);
  U().MouseMove(main.ViewPicture, 0, 0, 90, 70);
  // Moves the focus out of the view, so that Esc is shown to end the box from another control as
  // well.
  main.F_Tgap.SetFocus();
  U().Key(27);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_FALSE(main.F_OST(10).Value());
  // An idle click now: the Components mode's part dialog, cancelled.
  U().OnShown("LAYICMPD", [](rt::Form& f) { U().Click(static_cast<layed::LAYICMPD&>(f).F_Cancel); });
  U().ClickAt(main.ViewPicture, 1, 0, 90, 70);
  EXPECT_EQ(View().viewZoom, zoom);
  EXPECT_EQ(View().viewCentreX, centre);

  OpenBox(main);
  ASSERT_EQ(Command().CommandState, 99);
  std::string ex = "QRTLAYED,EX";
  main.AP_ExeCmd(ex);
  // Whether the form still exists is asked first, so that main is not used once the form is gone.
  EXPECT_FALSE(rt::Exists<LAYMAIN>() && main.Loaded());
  EXPECT_EQ(Command().CommandState, 0);
}

TEST_F(EditRoad, BoxCopyPutsExactlyThatPartOfTheViewOnTheClipboard) {
  LAYMAIN& main = Start();
  main.ViewPicture.SetFocus();
  U().Key('S', kShift);
  // The view as it is without the box band's overlay.
  const std::vector<uint32_t> view = Pixels(main.ViewPicture);
  // The box is drawn from its lower right corner (70, 60) to its upper left (20, 25). The copy
  // must come out the same as for a box drawn the other way, hence the ordered corners in the
  // check at the end.
  U().ClickAt(main.ViewPicture, 1, 0, 70, 60);
  ASSERT_EQ(Command().CommandState, 99);
  EXPECT_EQ(Command().BoxCopyPending, -1);
  const int32_t width = static_cast<int32_t>(main.ViewPicture.ScaleWidth());
  // Emptied just before the second click, so that whatever is found afterwards was put there by
  // that click.
  rt::Clipboard().Clear();
  U().ClickAt(main.ViewPicture, 1, 0, 20, 25);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Command().BoxCopyPending, 0);
  // The snapshot is a flat list of pixels; the width splits it into rows.
  ASSERT_NO_FATAL_FAILURE(boxcopy::ExpectClipboardHoldsViewBox(view, width, 20, 25, 70, 60));
}

TEST_F(EditRoad, RightClickCentresOnTheClampedPointAndLeavesTheCommand) {
  LAYMAIN& main = Start();
  OpenBox(main);
  ASSERT_EQ(Command().CommandState, 99);
  main.OpenViewContext();
  // Converted before the click, since centring moves the view and pixel (40, 30) would then lie on
  // another point.
  std::array<int32_t, 2> p{40, 30};
  G_DPtoLP(p.data());
  main.CloseViewContext();
  U().ClickAt(main.ViewPicture, 2, 0, 40, 30);
  EXPECT_EQ(View().viewCentreX, p[0]);
  EXPECT_EQ(View().viewCentreNegY, -p[1]);
  // The scroll bars hold the centre in steps of 6875 units, rounded: a centre at 6,000,000 would
  // give 873. The vertical bar follows the negated y.
  EXPECT_EQ(main.ViewHScroll.Value(), std::lround(p[0] / 6875.0));
  EXPECT_EQ(main.ViewVScroll.Value(), std::lround(-p[1] / 6875.0));
  // A right click only moves the view; the box still waits for its second corner.
  EXPECT_EQ(Command().CommandState, 99);

  // A zoom set without a redraw puts the corner pixel far beyond the plane:
  // the centre goes to the limit.
  View().viewZoom = 2540000;
  U().ClickAt(main.ViewPicture, 2, 0, 0, 0);
  // The limit of 32000 steps is 220,000,000 units. At 2,540,000 units per pixel it is passed about
  // 87 pixels from the centre. The corner lies to the left and at the top, and as y is negated
  // both bars end at the negative limit.
  EXPECT_EQ(main.ViewHScroll.Value(), -32000);
  EXPECT_EQ(main.ViewVScroll.Value(), -32000);
  EXPECT_EQ(Command().CommandState, 99);
}

TEST_F(EditRoad, ClicksAreDroppedWhileTheViewIsLockedOrAResizeIsPending) {
  LAYMAIN& main = Start();
  main.ViewPicture.SetFocus();
  U().Key('B', kShift);
  const int32_t centre = View().viewCentreX;
  // Writes the lock straight into the kernel's system table 17, where a value other than 0 stands
  // for a locked view.
  const auto lock = [](int32_t value) { E_MemCopy(E_SysTable(17), &value, 4); };
  // The first round blocks by the lock alone, the second by the pending resize alone, so each is
  // shown to be enough by itself.
  for (const bool locked : {true, false}) {
    if (locked) {
      lock(1);
    } else {
      main.ResizePending = -1;
    }
    for (const int16_t button : {1, 2}) U().ClickAt(main.ViewPicture, button, 0, 20, 20);
    EXPECT_EQ(Command().CommandState, 0) << locked;
    // The request for a box zoom is still waiting: the click was dropped, not taken as the first
    // corner.
    EXPECT_EQ(Command().BoxZoomPending, -1) << locked;
    EXPECT_EQ(View().viewCentreX, centre) << locked;
    lock(0);
    main.ResizePending = 0;
  }
  // The same click as before now starts the box, so nothing but the two conditions held it back.
  U().ClickAt(main.ViewPicture, 1, 0, 20, 20);
  EXPECT_EQ(Command().CommandState, 99);
}

TEST_F(EditRoad, IdleClickWhileAnotherApplicationIsBusyTouchesNoMenu) {
  LAYMAIN& main = Start();
  E_SetString("MW_QRTLAYPS", "1");
  // The first field, "Post", is the name that the message box shows for the busy application.
  E_SetString("QRTLAYPS", "Post, 2, 0,-1, 0");
  main.ViewPicture.SetFocus();
  U().Key('B', kShift);
  U().Boxes().Clear();
  // The answer is queued before the click, because the box comes up while the click is being
  // handled. The list was cleared first so that the count below covers this click only.
  U().AnswerBox(1);
  main.M_Edit.SetEnabled(true);
  U().ClickAt(main.ViewPicture, 1, 0, 20, 20);
  ASSERT_EQ(U().Boxes().size(), 1u);
  EXPECT_EQ(U().Boxes()[0].prompt, "Finish current operation for: Post");
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Command().BoxZoomPending, -1);
  EXPECT_TRUE(main.M_Edit.Enabled());
  E_SetString("MW_QRTLAYPS", "0");
}

TEST_F(EditRoad, APromptRecordedTwiceLeavesOneOverlayAndItsRemovalRestoresBothPictures) {
  LAYMAIN& main = Start();
  U().ClickMenu(main.M_ViewPort);
  ASSERT_TRUE(main.F_PicView.Visible());
  // Both pictures must be fully drawn before the snapshots, or a later difference could come from
  // a late redraw and not from the overlay.
  main.RefreshViewPort();
  const std::vector<uint32_t> view = Pixels(main.ViewPicture);
  const std::vector<uint32_t> port = Pixels(main.F_PicView);
  layed::NetBuffers& nets = layed::NetData();
  nets.ClearNodes();
  // The two nodes lie on the ends of the trace made by Start, well inside the board, so the prompt
  // is visible in both pictures.
  for (const auto& [x, y] : {std::pair{3000000, 5000000}, {6000000, 5000000}}) {
    NodeRecord n;
    n.x = x;
    n.y = y;
    nets.nodeList.push_back(n);
  }
  layed::Current().CurrentComponentName = "U1";
  layed::HighlightSwapGate();
  const std::vector<uint32_t> once = Pixels(main.ViewPicture);
  const std::vector<uint32_t> portOnce = Pixels(main.F_PicView);
  EXPECT_NE(once, view);
  EXPECT_NE(portOnce, port);
  EXPECT_EQ(main.F_MsgLine.Caption(), " Component: U1 Point Gate to Swap");
  layed::HighlightSwapGate();
  // Equal pixels mean that the second recording took the place of the first and was not drawn on
  // top of it.
  EXPECT_EQ(Pixels(main.ViewPicture), once);
  EXPECT_EQ(Pixels(main.F_PicView), portOnce);
  main.RemoveHighlight();
  main.CloseViewContext();
  EXPECT_EQ(main.HighlightMetafile, 0);
  EXPECT_EQ(Pixels(main.ViewPicture), view);
  EXPECT_EQ(Pixels(main.F_PicView), port);
  // The node list is shared state, so it is emptied again for the tests that follow.
  nets.ClearNodes();
}

TEST_F(EditRoad, AFullRedrawRecordsThePromptOfTheRunningCommandAgain) {
  LAYMAIN& main = Start();
  U().ClickMenu(main.M_ViewPort);
  main.RedrawView();
  main.F_PicView.Refresh();
  const std::vector<uint32_t> view = Pixels(main.ViewPicture);
  const std::vector<uint32_t> port = Pixels(main.F_PicView);
  layed::Current().ComponentGroupList = {{0, 0, 0, 3000000, 5000000}, {0, 0, 0, 8000000, 7000000}};
  layed::Current().ComponentSelectionStep = 1;
  // The state is set directly, with the group and step it needs already filled in, so the redraw
  // finds a running command without the clicks that lead there.
  Command().CommandState = 17;
  main.RedrawView();
  EXPECT_NE(Pixels(main.ViewPicture), view);
  main.F_PicView.Refresh();
  EXPECT_NE(main.HighlightMetafile, 0);
  EXPECT_NE(Pixels(main.ViewPicture), view);
  EXPECT_NE(Pixels(main.F_PicView), port);
  // Each opening of the view port's context during the redraws has been matched by a closing.
  EXPECT_EQ(main.ViewPortContextDepth, 0);
  // At the vector's end the group shows no prompt.
  layed::Current().ComponentSelectionStep = 3;
  main.RedrawView();
  EXPECT_EQ(main.HighlightMetafile, 0);
  // Back to idle, so the editor is not released in the middle of a made-up command.
  Command().CommandState = 0;
}

TEST_F(EditRoad, MailboxDropsWordsThatFitNoStateAndNetTestClosedUnlocksTheControls) {
  LAYMAIN& main = Start();
  // Empties the field first, so that each word arrives as a change of text even if it equals the
  // last one.
  const auto write = [&](const std::string& word) {
    main.F_FrmCmd.SetText("");
    main.F_FrmCmd.SetText(word);
  };
  // "C19" outside the split state and an unknown word change nothing.
  OpenBox(main);
  ASSERT_EQ(Command().CommandState, 99);
  for (const char* word : {"C19", "HELLO", ""}) {
    write(word);
    EXPECT_EQ(Command().CommandState, 99) << word;
    EXPECT_EQ(Command().EndRequest, 0) << word;
  }
  U().Key(27);
  ASSERT_EQ(Command().CommandState, 0);

  // In idle "NTESTCLOSED" gives the panel and the Edit, File and Auto menus
  // back.
  layed::EnableCommandControls(0);
  ASSERT_FALSE(main.F_FSIPan.Enabled());
  ASSERT_FALSE(main.M_File.Enabled());
  ASSERT_FALSE(main.M_Auto.Enabled());
  // Set to -1 so that the 0 checked below can only come from the handling of the word.
  Command().NetFromNetTest = -1;
  write("NTESTCLOSED");
  EXPECT_TRUE(main.F_FSIPan.Enabled());
  EXPECT_TRUE(main.M_Edit.Enabled());
  EXPECT_TRUE(main.M_File.Enabled());
  EXPECT_TRUE(main.M_Auto.Enabled());
  EXPECT_EQ(Command().NetFromNetTest, 0);

  // "SHOWNET" shows the chosen net in the Nets mode's state 11, which
  // "NTESTCLOSED" ends.
  layed::NetTest().choice = {OM_FindName(DB_NetMap(), "GND"), 0, 0, 0, 0};
  write("SHOWNET");
  EXPECT_EQ(Command().EditMode, 4);
  EXPECT_EQ(Command().CommandState, 11);
  EXPECT_FALSE(main.F_FSIPan.Enabled());
  EXPECT_TRUE(main.F_OST(1).Value());
  write("NTESTCLOSED");
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_TRUE(main.F_FSIPan.Enabled());
  EXPECT_TRUE(main.M_Edit.Enabled());
}

}  // namespace
