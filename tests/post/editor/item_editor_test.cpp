// The item editor's spine on a small board: the environments' set-ups, the
// click road through idle clicks, states and the common exit, the block and
// box bands, the legend frame, the point markers and the reference point,
// the selection highlights, and the faults built soundly (the end button of
// a block rectangle writes nothing back, a replaced pour area stays when its
// successor cannot be made).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/input_box.h"
#include "frame/startup_defaults.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "platform/kernel.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "post/editor/block_states.h"
#include "post/editor/dimension_points.h"
#include "post/editor/dimension_states.h"
#include "post/editor/edit_states.h"
#include "post/editor/edit_vars.h"
#include "post/editor/highlights.h"
#include "post/editor/item_states.h"
#include "post/editor/point_markers.h"
#include "post/services/design_context.h"
#include "tests/post/editor/item_editor_fixture.h"
#include "tests/view_box_copy.h"

namespace {

using layps::EditVars;
using layps::testing::ItemEditor;
using layps::testing::ItemEditorItems;
using layps::testing::kMm;

// The steps build on each other: environment 5 is entered first, then 3 and 6, then 8, and each
// block checks what the entry before it left in the shared symbol ids and menus.
TEST_F(ItemEditor, EnvironmentsSetUpTheirSymbolMenusAndLayers) {
  layps::POSTMAIN& main = StartOnBoard();
  const layps::SpecialSymbolIds& s = layps::SpecialSymbols();

  main.EnterEnvironment(5);
  EXPECT_TRUE(main.M_Copper.Checked());
  EXPECT_EQ(s.edited, s.copperPour);
  EXPECT_EQ(s.editedName, "@COPPAR");
  for (rt::Menu* m : {&main.M_LoadBnotes, &main.M_SaveBnotes, &main.M_LoadTnotes, &main.M_SaveTnotes})
    EXPECT_FALSE(m->Enabled());
  EXPECT_EQ(EditVars().CopperLayersOnly, -1);
  main.M_Copper.Click.raise();  // the current environment's switch stays on
  EXPECT_TRUE(main.M_Copper.Checked());

  // The two layer menus are enabled and a layer is picked before each entry, so that the layer,
  // the side and the disabled menus found afterwards are the work of EnterEnvironment and not left
  // over from the round before.
  for (int32_t environment : {3, 6}) {
    main.M_LayCompSel.SetEnabled(true);
    main.M_LaySoldSel.SetEnabled(true);
    main.M_SelLayC(3).Click.raise();
    main.EnterEnvironment(environment);
    EXPECT_EQ(frame::Startup().currentLayers[0], 0) << environment;
    EXPECT_EQ(frame::Startup().currentLayers[1], 47 - 16) << environment;  // the menu's entry 16
    EXPECT_EQ(layed::View().layerSide, 0) << environment;
    EXPECT_FALSE(main.M_LayCompSel.Enabled()) << environment;
    EXPECT_FALSE(main.M_LaySoldSel.Enabled()) << environment;
    EXPECT_EQ(EditVars().CopperLayersOnly, 0);
  }
  // This holds because 6 is the last environment of the loop; with the order turned round, the
  // symbol and menus checked here would be those of environment 3.
  EXPECT_EQ(s.edited, s.boardNotes);
  EXPECT_TRUE(main.M_Notes.Checked());
  EXPECT_TRUE(main.M_LoadBnotes.Enabled());
  EXPECT_FALSE(main.M_LoadTnotes.Enabled());
  main.M_Notes.Click.raise();
  EXPECT_TRUE(main.M_Notes.Checked());

  // Entering 8 must leave the edited symbol alone, so the board notes set by environment 6 are
  // still expected.
  main.EnterEnvironment(8);  // the bitmaps keep the edited symbol
  EXPECT_EQ(s.edited, s.boardNotes);
  EXPECT_TRUE(main.M_Bitmaps.Checked());
  main.M_Bitmaps.Click.raise();
  EXPECT_TRUE(main.M_Bitmaps.Checked());
}

TEST_F(ItemEditor, AnIdleClickInTheGerberViewOnlyEnablesTheMenusAgain) {
  layps::POSTMAIN& main = StartOnBoard();
  main.CurrentEnvironment = 7;
  // The menus are disabled by hand first; otherwise the checks after the click would pass even if
  // the click enabled nothing.
  for (rt::Menu* m : {&main.M_Edit, &main.M_File, &main.M_Gerber, &main.M_Drill, &main.M_PickPlace})
    m->SetEnabled(false);
  const std::vector<uint32_t> before = Pixels(main);
  Click(main, 30 * kMm, 30 * kMm);
  EXPECT_EQ(main.EditState, 0);
  for (rt::Menu* m : {&main.M_Edit, &main.M_File, &main.M_Gerber, &main.M_Drill, &main.M_PickPlace})
    EXPECT_TRUE(m->Enabled());
  EXPECT_EQ(Pixels(main), before);
}

// Follows a box zoom from its first click to the end button: the click locks the panel and the
// menus, the move draws the band and the readout, and the button must undo all of it without
// touching the zoom.
TEST_F(ItemEditor, BoxZoomEndedByTheEndButtonZoomsNothingAndLeavesTheView) {
  layps::POSTMAIN& main = StartOnBoard();
  frame::Startup().displayUnit = 1;
  const std::vector<uint32_t> before = Pixels(main);
  const int32_t zoom = layed::View().viewZoom;
  EditVars().BoxZoomPending = -1;
  Click(main, 30 * kMm, 30 * kMm);
  EXPECT_EQ(main.EditState, 99);
  // A box zoom uses up its pending flag at the first click, whereas a box copy keeps its own flag
  // at -1 until the second; both wait for that second click in state 99.
  EXPECT_EQ(EditVars().BoxZoomPending, 0);
  EXPECT_FALSE(main.F_FSIPan.Enabled());
  EXPECT_FALSE(main.M_Edit.Enabled());
  Move(main, 60 * kMm, 50 * kMm, 1);
  const std::string readout = main.F_MsgLine.Caption();
  // Both sides in millimetres, within a pixel of the 30 x 20 mm moved.
  std::smatch m;
  // The pattern fixes the readout's form, three decimals on each side and no blank after the x.
  // The sizes are compared with a tolerance because the cursor can only stand on whole pixels.
  ASSERT_TRUE(std::regex_match(readout, m, std::regex(" Block: (\\d+\\.\\d{3}) x(\\d+\\.\\d{3})mm")))
      << readout;
  EXPECT_NEAR(std::stod(m[1]), 30, 0.26);
  EXPECT_NEAR(std::stod(m[2]), 20, 0.26);
  EXPECT_NE(EditVars().FeedbackMetafile, 0);
  EXPECT_NE(Pixels(main), before);
  // Pressing the end button runs the exit at once. The button must also spring back to False, or
  // it could not be pressed for the next state.
  main.F_OST(10).SetValue(true);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_FALSE(main.F_OST(10).Value());
  EXPECT_TRUE(main.F_FSIPan.Enabled());
  EXPECT_TRUE(main.M_Edit.Enabled());
  EXPECT_EQ(layed::View().viewZoom, zoom);
  EXPECT_EQ(Pixels(main), before);
}

// Shift+S and two clicks: the copy stays pending through the first click,
// and the second puts exactly the part of the view between them on the
// clipboard, the band gone from the view.
TEST_F(ItemEditor, BoxCopyPutsThatPartOfTheViewOnTheClipboard) {
  layps::POSTMAIN& main = StartOnBoard();
  const std::vector<uint32_t> before = Pixels(main);
  const int32_t width = static_cast<int32_t>(main.ViewPicture.ScaleWidth());
  // The key press goes to the control that has the focus, so the view must have it before Shift+S
  // is sent.
  main.ViewPicture.SetFocus();
  rt::TheUser().Key('S', 1);
  EXPECT_EQ(EditVars().BoxCopyPending, -1);
  // The clicks are given in view pixels, and the second lies up and to the left of the first. The
  // box is thus drawn backwards and must still come out as 120..170 by 125..160.
  rt::TheUser().ClickAt(main.ViewPicture, 1, 0, 170, 160);
  EXPECT_EQ(main.EditState, 99);
  EXPECT_EQ(EditVars().BoxCopyPending, -1);
  // Emptied between the two clicks, so whatever the clipboard holds at the end was put there by
  // the second click.
  rt::Clipboard().Clear();
  rt::TheUser().ClickAt(main.ViewPicture, 1, 0, 120, 125);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_EQ(EditVars().BoxCopyPending, 0);
  EXPECT_EQ(Pixels(main), before);
  // The board's outline runs through the box: a copy of any other plain
  // area would not pass.
  std::set<uint32_t> colours;
  // The picture is stored row by row, so pixel (x, y) is at y * width + x. The right and lower
  // edges are left out, which gives 50 x 35 pixels.
  for (int32_t y = 125; y < 160; ++y)
    for (int32_t x = 120; x < 170; ++x) colours.insert(before[static_cast<size_t>(y * width + x)]);
  ASSERT_GT(colours.size(), 1u);
  ASSERT_NO_FATAL_FAILURE(boxcopy::ExpectClipboardHoldsViewBox(before, width, 120, 125, 170, 160));
}

// Some states finish by asking for their click to be handled again as an idle click. The table
// gives the state, whether the end was requested, and the state expected afterwards: 70 stays in
// force and still hands its click back, and 71 does so even when it is ended.
TEST_F(ItemEditor, StatesHandTheirClickBackAsAnIdleClick) {
  layps::POSTMAIN& main = StartOnBoard();
  struct Case {
    int32_t state;
    bool end;
    int32_t after;
  };
  for (const Case& c :
       {Case{10, false, 0}, Case{11, false, 0}, Case{70, false, 70}, Case{71, true, 0}, Case{89, false, 0}}) {
    layps::EnterEditState(c.state);
    layed::Command().EndRequest = c.end ? -1 : 0;
    int32_t x = 20 * kMm, y = 20 * kMm;
    layps::AdvanceEditState(x, y);
    EXPECT_EQ(EditVars().RepeatAsIdleClick, -1) << c.state;
    EXPECT_EQ(main.EditState, c.after) << c.state;
    // State 70 does not end by itself, so the state is set to 0 before the next case is entered.
    main.EditState = 0;
  }
  // Ended by the end button, the query and the editor hand nothing back.
  for (int32_t state : {10, 11, 89}) {
    // The flag is still -1 from the loop above when the first of these states is entered, so a 0
    // here has to be written on the way and cannot be a leftover.
    layps::EnterEditState(state);
    layed::Command().EndRequest = -1;
    int32_t x = 0, y = 0;
    layps::AdvanceEditState(x, y);
    EXPECT_EQ(EditVars().RepeatAsIdleClick, 0) << state;
  }
}

TEST_F(ItemEditor, BlockVectorTurnsAndScales) {
  layps::POSTMAIN& main = StartOnBoard();
  layps::PostEditVars& v = EditVars();
  v.PickX = 30 * kMm;
  v.PickY = 30 * kMm;
  v.BlockWidth = 10 * kMm;
  v.BlockHeight = 6 * kMm;
  main.EditState = 28;
  // A quarter turn from 270 makes 360, which a block's angle wraps to 0. An item's rotation does
  // not wrap, as the next test shows.
  v.BlockAngle = 270;
  SetQuietly(main, 0, true);
  int32_t x = 40 * kMm, y = 40 * kMm;
  main.OpenViewContext();
  layps::TrackBlockOperation(1, x, y, 2);
  EXPECT_EQ(v.BlockAngle, 0);
  // The option is released once it has been carried out; if it stayed pressed, each further move
  // of the cursor would turn the block by another 90 degrees.
  EXPECT_FALSE(main.F_OST(0).Value());

  struct Case {
    const char* answer;
    double scale;
    bool beep;
  };
  // The order of the cases matters: 10 is the largest scale taken here, and the refused 10.001 and
  // 0 must beep and leave the 10 of the first case standing. The last case shows that a comma is
  // read as a decimal point.
  for (const Case& c :
       {Case{"10", 10, false}, Case{"10.001", 10, true}, Case{"0", 10, true}, Case{"2,5", 2.5, false}}) {
    const size_t beeps = Beeps();
    AnswerInput(c.answer);
    SetQuietly(main, 6, true);
    main.OpenViewContext();
    layps::TrackBlockOperation(0, x, y, 2);
    EXPECT_EQ(v.BlockScale, c.scale) << c.answer;
    EXPECT_EQ(Beeps() > beeps, c.beep) << c.answer;
    EXPECT_FALSE(main.F_OST(6).Value());
  }
  main.EditState = 0;
}

TEST_F(ItemEditor, AnItemQuarterTurnFrom270GivesThreeSixty) {
  layps::POSTMAIN& main = StartOnBoard();
  ItemRecord& item = layed::CurrentItem();
  item = Rectangle(20 * kMm, 20 * kMm, 4 * kMm, 2 * kMm, 0, 0);
  // Rotations are kept in thousandths of a degree: 270000 plus a quarter turn of 90000 is 360000,
  // and the message line shows it as 360.0 rather than 0.0. The \xB0 in the expected text is the
  // degree sign as a single byte.
  item.rotation = 270000;
  main.EditState = 25;
  SetQuietly(main, 0, true);
  int32_t x = 25 * kMm, y = 25 * kMm;
  main.OpenViewContext();
  layps::TrackItemMove(1, x, y);
  EXPECT_NE(main.F_MsgLine.Caption().find("rot=360.0\xB0"), std::string::npos) << main.F_MsgLine.Caption();
  main.EditState = 0;
}

// A frame pushed past the limit of 220000000 units, 2200 mm, is shifted back as a whole and keeps
// its size. Cutting off only the edge that passes the limit would shrink it.
TEST_F(ItemEditor, TheLegendFrameStopsAtTheLimit) {
  layps::POSTMAIN& main = StartOnBoard();
  layps::PostEditVars& v = EditVars();
  v.FrameLeft = 0;
  v.FrameTop = 0;
  v.FrameRight = 5 * kMm;
  v.FrameBottom = -3 * kMm;
  main.EditState = 40;
  // With its top left corner at this point, the 5 x 3 mm frame would reach 220300000 to the right
  // and -220200000 at the bottom. It is held at the limit instead, so its left edge comes to
  // 219500000 and its top to -219700000.
  int32_t x = 219800000, y = -219900000;
  main.OpenViewContext();
  layps::TrackFrameMove(1, x, y);
  EXPECT_EQ(v.FrameLeft, 220000000 - 5 * kMm);
  EXPECT_EQ(v.FrameRight, 220000000);
  EXPECT_EQ(v.FrameTop, -220000000 + 3 * kMm);
  EXPECT_EQ(v.FrameBottom, -220000000);
  EXPECT_EQ(x, 219800000);  // the cross-hair stays with the cursor
  main.EditState = 0;
}

// The answer is x, y and an optional d for a point measured from the datum, which lies at (10, 5)
// mm on this board. So "1,2,d" gives 100000 + 1000000 and 200000 + 500000.
TEST_F(ItemEditor, TypedPointsReadTheUnitAndTheDatum) {
  StartOnBoard();
  frame::Startup().displayUnit = 1;
  struct Case {
    const char* answer;
    bool taken;
    int32_t x, y;
  };
  // Blanks, a capital D and signs are accepted, and 2200 mm lies exactly on the limit and is still
  // taken. Refused are a single number, a missing one, a letter in place of a digit, and a value
  // beyond the limit on either axis.
  for (const Case& c : {Case{"1,2", true, 100000, 200000}, Case{"1,2,d", true, 1100000, 700000},
                        Case{"12.5, 7.25 , D ", true, 2250000, 1225000}, Case{"0.5", false, 0, 0},
                        Case{"3000,0", false, 0, 0}, Case{"0,-3000", false, 0, 0},
                        Case{"2200,-2200", true, 220000000, -220000000}, Case{"+1,-2", true, 100000, -200000},
                        Case{"20,3O", false, 0, 0}, Case{"x,5", false, 0, 0}, Case{"5,", false, 0, 0},
                        Case{",5,d", false, 0, 0}}) {
    const auto p = layps::ReadTypedPoint(c.answer);
    ASSERT_EQ(p.has_value(), c.taken) << c.answer;
    if (p) {
      EXPECT_EQ(*p, std::pair(c.x, c.y)) << c.answer;
    }
  }
  // In unit 0 the numbers are inches: 1 inch is 25.4 mm, or 2540000 units.
  frame::Startup().displayUnit = 0;
  EXPECT_EQ(layps::ReadTypedPoint("1,0"), std::pair(2540000, 0));
}

TEST_F(ItemEditor, TheReferencePointTypedClearedAndKeptByClear) {
  layps::POSTMAIN& main = StartOnBoard();
  frame::Startup().displayUnit = 1;
  const std::vector<uint32_t> before = Pixels(main);
  // Collects the centres, in pixels, of the circles logged since the log was last cleared, which
  // tells where the reference point was drawn and whether it was drawn at all.
  const auto circleAt = [&main] {
    std::vector<std::pair<int32_t, int32_t>> centres;
    for (const rt::gdi::DrawLogRecord& r : rt::gdi::DrawLog(main.ViewPicture.hDC()))
      if (r.radius > 0 && !r.device.empty()) centres.emplace_back(r.device[0].x, r.device[0].y);
    return centres;
  };
  // The log is cleared so that only this call's drawing counts, and the answer is laid ready first
  // because the call asks for it before it returns.
  const auto typed = [&](const char* answer) {
    rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
    AnswerInput(answer);
    layps::ToggleReferencePoint(2);
  };
  typed("12.5,7.25,d");
  // A reference into the table, not a copy, so the later checks of r.set see each change as it is
  // made.
  const layps::PointMarker& r = EditVars().MarkerTable[layps::kReferencePoint];
  EXPECT_EQ(r.set, -1);
  EXPECT_EQ(r.x, 10 * kMm + 1250000);
  EXPECT_EQ(r.y, 5 * kMm + 725000);
  const auto first = circleAt();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NE(Pixels(main), before);
  // The coordinates shown from the reference point measure from it.
  rt::TheUser().ClickMenu(main.M_XYmeasure(2));
  main.ShowCursorPosition(r.x + 10 * kMm, r.y - 5 * kMm);
  EXPECT_EQ(main.F_Xpos.Caption() + " " + main.F_Ypos.Caption(), "X= 10.000mm Y= -5.000mm");

  layps::ToggleReferencePoint(0);  // "P" on a set point erases it
  EXPECT_EQ(r.set, 0);
  EXPECT_EQ(Pixels(main), before);

  typed("22.5,7.25,d");
  const auto second = circleAt();
  ASSERT_EQ(second.size(), 1u);
  // The two typed points are 10 mm apart in x, or 1000000 units. Divided by the view's units per
  // pixel, that is the distance between the circles, give or take a pixel for rounding.
  EXPECT_NEAR(second[0].first - first[0].first, 1000000.0 / layed::View().viewZoom, 1);
  EXPECT_EQ(second[0].second, first[0].second);

  // "C" clears the markers, not the reference point.
  EditVars().MarkerTable[1] = {-1, 30 * kMm, 30 * kMm};
  layps::ClearPointMarkers(-1);
  EXPECT_EQ(EditVars().MarkerTable[1].set, 0);
  // The reference point shares the table with the markers, so clearing has to pass over its entry.
  EXPECT_EQ(r.set, -1);
  layps::ToggleReferencePoint(0);
  EXPECT_EQ(Pixels(main), before);

  // One number, or a point beyond the limit: a beep and nothing drawn; an
  // empty answer changes nothing, silently.
  for (const char* answer : {"12.5", "3000,0", ""}) {
    const size_t beeps = Beeps();
    typed(answer);
    EXPECT_EQ(r.set, 0) << answer;
    EXPECT_EQ(Beeps() > beeps, std::string(answer) != "") << answer;
    EXPECT_TRUE(circleAt().empty()) << answer;
  }
  EXPECT_EQ(Pixels(main), before);
}

TEST_F(ItemEditor, MarkersAreTheTrianglesAndTheReferenceCircle) {
  layps::POSTMAIN& main = StartOnBoard();
  const int32_t x = 50 * kMm, y = 40 * kMm;
  const int32_t e = 8;  // pixels
  // Markers 0 to 2 and the reference point in entry 3 are put on the same spot, so the expected
  // shapes differ only in the direction they extend from it.
  for (int32_t n = 0; n <= 3; ++n) EditVars().MarkerTable[static_cast<size_t>(n)] = {-1, x, y};
  const auto [px, py] = PixelOf(main, x, y);
  const int32_t cx = static_cast<int32_t>(std::lround(px)), cy = static_cast<int32_t>(std::lround(py));
  // Apex at the point, then the two other corners in view pixels (y down).
  const std::vector<std::vector<std::pair<int32_t, int32_t>>> triangles = {
      {{cx, cy}, {cx + e, cy - e}, {cx + e, cy + e}},
      {{cx, cy}, {cx - e, cy - e}, {cx + e, cy - e}},
      {{cx, cy}, {cx - e, cy - e}, {cx - e, cy + e}}};
  // Drawn with size 4, a triangle reaches 8 pixels from its point: marker 0 to the right, marker 1
  // upwards and marker 2 to the left.
  for (int32_t n = 0; n <= 2; ++n) {
    rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
    main.OpenViewContext();
    layps::DrawPointMarker(n, 4);
    main.CloseViewContext();
    std::vector<std::pair<int32_t, int32_t>> corners;
    for (const rt::gdi::DrawLogRecord& r : rt::gdi::DrawLog(main.ViewPicture.hDC()))
      if (r.operation == "POLYGON")
        for (const auto& d : r.device) corners.emplace_back(d.x, d.y);
    // The log may hold more points than the three corners, so only the first three are compared.
    ASSERT_GE(corners.size(), 3u) << n;
    corners.resize(3);
    EXPECT_EQ(corners, triangles[static_cast<size_t>(n)]) << n;
  }
  rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
  main.OpenViewContext();
  layps::DrawPointMarker(3, 4);
  main.CloseViewContext();
  int32_t circles = 0, lines = 0;
  // The reference point is a circle, whose radius equals the size passed in, with two separate
  // lines.
  for (const rt::gdi::DrawLogRecord& r : rt::gdi::DrawLog(main.ViewPicture.hDC())) {
    if (r.radius > 0) {
      ++circles;
      EXPECT_EQ(r.radius, 4);
    }
    if (r.operation == "POLYLINE") ++lines;
  }
  EXPECT_EQ(circles, 1);
  EXPECT_EQ(lines, 2);
}

TEST_F(ItemEditorItems, HighlightsShowOneAndABandReplacesIt) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  const std::vector<uint32_t> before = Pixels(main);
  EditVars().EditItemIndex = 1;
  layed::CurrentItem() = ReadItem(symbol_, 1);
  main.OpenViewContext();
  layps::HighlightSelectedItem();
  main.CloseViewContext();
  const std::vector<uint32_t> once = Pixels(main);
  EXPECT_NE(once, before);
  // Highlighting the same item again must leave the picture unchanged; drawing that merely inverts
  // the pixels would wipe the highlight out the second time.
  main.OpenViewContext();
  layps::HighlightSelectedItem();
  main.CloseViewContext();
  EXPECT_EQ(Pixels(main), once);

  // A box started now takes the highlight away; ended, the view is as before.
  EditVars().BoxZoomPending = -1;
  Click(main, 70 * kMm, 60 * kMm);
  Move(main, 75 * kMm, 65 * kMm);
  main.F_OST(10).SetValue(true);
  EXPECT_EQ(main.EditState, 0);
  EXPECT_EQ(Pixels(main), before);
}

TEST_F(ItemEditorItems, FrameSymbolItemLeavesMark2048Clear) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  const int32_t items = S_SymbolItemArray(symbol_);
  // Item 1 is given mark 2048 beforehand. If the frame of item 2 were gathered from marked items
  // without clearing this one, its left edge would lie at 20 mm instead of 50. Afterwards no item
  // may carry the mark.
  O_Mask(OA_Object(items, 1), 2048, 2048);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  layps::FrameSymbolItem(symbol_, 2, x1, y1, x2, y2);
  EXPECT_EQ(x1, 50 * kMm);
  EXPECT_EQ(y1, 20 * kMm);
  EXPECT_GE(x2, 60 * kMm);
  EXPECT_GE(y2, 25 * kMm);
  EXPECT_EQ(OA_SearchMask(items, 0, 2048), 0);
  // The notes hold two items, so number 7 finds none, and the coordinates left by the call before
  // must be overwritten with zeros.
  layps::FrameSymbolItem(symbol_, 7, x1, y1, x2, y2);  // no such item
  EXPECT_EQ(std::vector({x1, y1, x2, y2}), std::vector({0, 0, 0, 0}));
}

TEST_F(ItemEditorItems, TheEndButtonOfABlockRectangleWritesNoItemBack) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  const ItemRecord stored = ReadItem(symbol_, 1);
  // A copy taken of another item earlier must not land on item 1.
  EditVars().EditItemIndex = 1;
  // The saved and the current item both hold item 2 while the index says 1. Writing either back
  // would move item 1 from x = 20 mm to 50 mm, which the check of x would catch.
  layed::ItemEdit().savedItem = ReadItem(symbol_, 2);
  layed::CurrentItem() = ReadItem(symbol_, 2);
  for (int32_t state : {24, 27, 29, 71, 99}) {
    layps::EnterEditState(state);
    EditVars().PickX = 30 * kMm;
    EditVars().PickY = 30 * kMm;
    Move(main, 40 * kMm, 40 * kMm);
    main.F_OST(10).SetValue(true);
    EXPECT_EQ(main.EditState, 0) << state;
    const ItemRecord now = ReadItem(symbol_, 1);
    EXPECT_EQ(now.x, stored.x) << state;
    EXPECT_EQ(now.y, stored.y) << state;
  }
}

TEST_F(ItemEditorItems, AReplacedPourAreaStaysWhenItsSuccessorCannotBeMade) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  const int32_t items = S_SymbolItemArray(symbol_);
  const int32_t count = OA_GetCount(items);
  layed::ItemEditState& e = layed::ItemEdit();
  // Items 1 and 2 stand in for the lines of the old area, the ones that would be deleted once a
  // new outline had been made.
  e.polylineFirst = 1;
  e.polylineLast = 2;
  // A crossing outline is refused: the old area's items stay.
  const std::vector<std::vector<std::pair<double, double>>> outlines = {
      {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}};
  // Both states replace an area when they are clicked. This outline's first side, (0, 0) to (10,
  // 10), crosses its third, (10, 0) to (0, 10), at (5, 5) mm.
  for (int32_t state : {92, 93}) {
    for (const auto& outline : outlines) {
      // Vertices are counted from 1, so entry 0 is an unused filler and has to be there before the
      // outline is added.
      e.polylinePoints.assign(1, layed::PolygonVertexRecord{});
      for (const auto& [x, y] : outline) {
        layed::PolygonVertexRecord p;
        p.x = x * kMm;
        p.y = y * kMm;
        e.polylinePoints.push_back(p);
      }
      EditVars().PourVertexIndex = 2;
      layps::EnterEditState(state);
      int32_t x = 5 * kMm, y = 5 * kMm;
      layps::AdvanceEditState(x, y);
      EXPECT_EQ(main.EditState, 0) << state;
      EXPECT_EQ(OA_GetCount(items), count) << state;
    }
  }
}

}  // namespace

namespace {

// Mode 0 asks for a linear dimension and mode 1 for an angle. An error of 0 means that the item
// kind can be measured that way and 1 that it cannot, in which case points and kind stay
// untouched.
TEST(DimensionPoints, EachItemKindGivesItsPoints) {
  layps::ItemPickPoints p;
  p.nearX = 10;
  p.nearY = 20;
  p.farX = 50;
  p.farY = 20;
  p.centreX = 30;
  p.centreY = 40;
  p.corners = {{{0, 0}, {8, 0}, {8, 4}, {0, 4}}};
  p.nearCorner = 2;
  struct Case {
    int32_t mode, kind;
    int32_t error, dimensionKind;  // the kind left as it was: 1
    std::array<double, 6> points;  // P1, P2, centre
  };
  // An angle measured on one side takes the horizontal as its other leg, hence P1 one unit to the
  // right of the vertex: (10 + 1, 20). A diameter runs from the near point to the one opposite
  // through the centre: (2 * 30 - 10, 2 * 40 - 20) = (50, 60).
  const Case cases[] = {
      {0, 1, 0, 1, {50, 20, 10, 20, 0, 0}},    // a line: far end to near end
      {1, 1, 0, 1, {11, 20, 50, 20, 10, 20}},  // about the near end
      {0, 3, 0, 1, {8, 4, 0, 4, 0, 0}},        // the side from corner 2 to corner 3
      {1, 6, 0, 1, {11, 20, 8, 0, 10, 20}},    // a text's corner (2 + 3) mod 4 = 1
      {0, 5, 0, 3, {30, 40, 10, 20, 0, 0}},    // an arc's radius
      {1, 5, 0, 1, {10, 20, 50, 20, 30, 40}},  // an arc's angle
      {0, 4, 0, 5, {50, 60, 10, 20, 30, 40}},  // a circle's diameter
      {0, 9, 0, 4, {50, 60, 10, 20, 30, 40}},  // a shown hole's diameter with its circle
      {1, 4, 1, 1, {0, 0, 0, 0, 0, 0}},        // no angle of a circle
      {1, 9, 1, 1, {0, 0, 0, 0, 0, 0}},       {0, 2, 1, 1, {0, 0, 0, 0, 0, 0}},  // a triangle gives nothing
  };
  for (const Case& c : cases) {
    // The variables are global and a refused case writes none of them, so they are reset for each
    // case. The error starts at -1 so that both 0 and 1 are proved to have been set.
    layps::PostEditVars& v = EditVars();
    v.DimensionKind = 1;
    v.DimP1X = v.DimP1Y = v.DimP2X = v.DimP2Y = v.DimCentreX = v.DimCentreY = 0;
    int32_t error = -1;
    layps::SetDimensionPoints(error, c.mode, c.kind, p);
    EXPECT_EQ(error, c.error) << c.mode << "," << c.kind;
    EXPECT_EQ(v.DimensionKind, c.dimensionKind) << c.mode << "," << c.kind;
    EXPECT_EQ((std::array<double, 6>{v.DimP1X, v.DimP1Y, v.DimP2X, v.DimP2Y, v.DimCentreX, v.DimCentreY}),
              c.points)
        << c.mode << "," << c.kind;
  }
  // A corner number outside 0..3: the linear tool sets no point, still found.
  p.nearCorner = 4;
  EditVars().DimP1X = 0;
  int32_t error = -1;
  layps::SetDimensionPoints(error, 0, 3, p);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(EditVars().DimP1X, 0);
}

}  // namespace

namespace {

TEST_F(ItemEditorItems, MarkersAndDimensionPointsTakeAnItemsPickPoints) {
  layps::POSTMAIN& main = StartOnBoard();
  SetUpNotes(main);
  // Near the top right corner of the first rectangle (20..30 x 20..25 mm).
  int32_t x = 29 * kMm + 50000, y = 25 * kMm;
  // The call moves x and y onto the point it picks, so they are set anew before each use. Mode 8
  // takes the nearest corner, half a millimetre away at (30, 25); mode 9 takes the rectangle's
  // centre, (25, 22.5).
  layps::PlacePointMarker(x, y, 8, 0);
  EXPECT_EQ(std::pair(x, y), std::pair(30 * kMm, 25 * kMm));
  x = 29 * kMm + 50000;
  y = 25 * kMm;
  layps::PlacePointMarker(x, y, 9, 1);
  EXPECT_EQ(std::pair(x, y), std::pair(25 * kMm, 22 * kMm + 50000));
  EXPECT_EQ(EditVars().MarkerTable[1].x, 25 * kMm);
  // Nothing under the point: no marker.
  x = y = 90 * kMm;
  layps::PlacePointMarker(x, y, 8, 2);
  EXPECT_EQ(EditVars().MarkerTable[2].set, 0);

  int32_t error = -1;
  // Measures the rectangle's right side: from the corner nearest to the point, (30, 25) mm, to the
  // corner that follows it, (30, 20) mm.
  layps::PickDimensionPoints(error, 0, 29 * kMm + 50000, 25 * kMm);
  EXPECT_EQ(error, 0);
  const layps::PostEditVars& v = EditVars();
  EXPECT_EQ((std::array{v.DimP1X, v.DimP1Y, v.DimP2X, v.DimP2Y}),
            (std::array<double, 4>{30.0 * kMm, 25.0 * kMm, 30.0 * kMm, 20.0 * kMm}));
  // A linked item (a dimension's or a net's) is not measured.
  ItemRecord r = ReadItem(symbol_, 1);
  r.link = 7;
  layed::WriteSymbolItem(symbol_, 1, r);
  // The same point gave error 0 before the link was written, so the 1 comes from the link alone.
  layps::PickDimensionPoints(error, 0, 29 * kMm + 50000, 25 * kMm);
  EXPECT_EQ(error, 1);
}

}  // namespace
