// The post-processor's grid, snap and angle fields and its grid box as the
// user drives them: a typed grid replaces the drawn one, bad values beep and
// change nothing, and a typed snap and angle are the ones the tools snap to.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/view_state.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/win32.h"
#include "post/editor/edit_vars.h"
#include "tests/post/editor/item_editor_fixture.h"

namespace {

using layps::testing::kMm;

rt::User& U() { return rt::TheUser(); }

class GridFields : public layps::testing::ItemEditorItems {
 protected:
  // The window on the board, in millimetres, the grid off.
  layps::POSTMAIN& StartInMm() {
    layed::View().gridShown = 0;
    layps::POSTMAIN& main = StartOnBoard();
    U().ClickMenu(main.M_Mm);
    return main;
  }
  // The view's colour at a design point.
  static uint32_t At(layps::POSTMAIN& main, int32_t x, int32_t y) {
    return layps::testing::PixelAt(main, x, y);
  }
  // The view's pixels after it was uncovered: a paint from the backing copy.
  static std::vector<uint32_t> Uncovered(layps::POSTMAIN& main) {
    main.ViewPicture.Cls();
    win::InvalidateRect(main.ViewPicture.hWnd(), nullptr, 1);
    U().Pump();
    return Pixels(main);
  }
};

TEST_F(GridFields, ATypedGridReplacesTheDrawnOneAndTheBoxTakesItAway) {
  layps::POSTMAIN& main = StartInMm();
  const std::vector<uint32_t> bare = Pixels(main);
  U().Click(main.GridCheck3D);  // 0.1" = 10 pixels apart
  ASSERT_EQ(layed::View().gridShown, -1);
  ASSERT_EQ(frame::Tables().gridStep, 254000);
  const int32_t oldDot = 15 * 254000, newDot = 40 * kMm;  // on one grid only
  EXPECT_NE(At(main, oldDot, oldDot), bare[0]);
  EXPECT_EQ(At(main, newDot, newDot), bare[0]);
  const std::vector<uint32_t> ticked = Pixels(main);
  EXPECT_EQ(Uncovered(main), ticked);

  U().SetText(main.F_GridSnap(0), "5\r");
  EXPECT_EQ(frame::Tables().gridStep, 5 * kMm);
  EXPECT_EQ(main.F_GridSnap(0).Text(), "5.000mm");
  EXPECT_EQ(layed::View().gridShown, -1) << "the box's flag as it was";
  EXPECT_EQ(At(main, oldDot, oldDot), bare[0]);
  EXPECT_NE(At(main, newDot, newDot), bare[0]);
  // Exactly what a full redraw shows, and the backing copy holds it.
  const std::vector<uint32_t> typed = Pixels(main);
  EXPECT_EQ(Uncovered(main), typed);
  main.RedrawScreen();
  EXPECT_EQ(Pixels(main), typed);

  U().Click(main.GridCheck3D);
  EXPECT_EQ(layed::View().gridShown, 0);
  EXPECT_EQ(Pixels(main), bare);
  EXPECT_EQ(Uncovered(main), bare);
}

TEST_F(GridFields, AGridTooFineForTheViewIsDrawnCoarserAndSaysSo) {
  layps::POSTMAIN& main = StartInMm();
  U().Click(main.GridCheck3D);
  const size_t beeps = Beeps();
  U().SetText(main.F_GridSnap(0), "0.1\r");  // 0.4 pixel: doubled 5 times
  EXPECT_EQ(frame::Tables().gridStep, 10000);
  EXPECT_EQ(main.F_GridSnap(0).Text(), "3.200mm");
  EXPECT_EQ(main.F_MsgLine.Caption(),
            " Selected grid cannot be displayed in current precision. Grid adjusted");
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_NE(At(main, 32 * kMm, 32 * kMm), At(main, 33 * kMm, 33 * kMm));
}

TEST_F(GridFields, ValuesInRangeAreTakenAndOthersBeepAndChangeNothing) {
  layps::POSTMAIN& main = StartInMm();
  U().Click(main.GridCheck3D);
  frame::SystemTables& t = frame::Tables();
  const std::string degree(1, static_cast<char>(176));
  struct Case {
    bool inch;
    int16_t field;
    std::string typed;
    std::function<int32_t()> value;
    int32_t expected;
    std::string shown;
    bool beep;
  };
  const auto grid = [&] { return t.gridStep; };
  const auto snap = [&] { return t.snapStep; };
  const auto angle = [&] { return t.angleSnap; };
  const std::vector<Case> cases{
      {true, 1, "0,05\r", snap, 127000, "0.0500\"", false},
      {true, 1, "abc\r", snap, 127000, "0.0500\"", true},
      {false, 2, "45\r", angle, 45000, "45.0" + degree, false},
      {false, 2, "90.5\r", angle, 45000, "45.0" + degree, true},
      {false, 2, "0\r", angle, 45000, "45.0" + degree, true},
      {false, 0, "25.4\r", grid, 2540000, "25.400mm", false},
      {false, 0, "25.41\r", grid, 2540000, "25.400mm", true},
      {false, 0, "0\r", grid, 2540000, "25.400mm", true},
      {false, 0, "x\r", grid, 2540000, "25.400mm", true},
  };
  for (const Case& c : cases) {
    U().ClickMenu(c.inch ? main.M_Inches : main.M_Mm);
    const std::vector<uint32_t> before = Pixels(main);
    const size_t beeps = Beeps();
    U().SetText(main.F_GridSnap(c.field), c.typed);
    EXPECT_EQ(c.value(), c.expected) << c.typed;
    EXPECT_EQ(main.F_GridSnap(c.field).Text(), c.shown) << c.typed;
    EXPECT_EQ(Beeps(), beeps + (c.beep ? 1 : 0)) << c.typed;
    if (c.beep) {
      EXPECT_EQ(Pixels(main), before) << c.typed;
    }
  }
}

TEST_F(GridFields, ATypedSnapAndAngleAreTheOnesALaterClickAndTurnSnapTo) {
  layps::POSTMAIN& main = StartInMm();
  SetUpNotes(main);
  U().SetText(main.F_GridSnap(1), "2\r");
  EXPECT_EQ(frame::Tables().snapStep, 2 * kMm);
  main.F_FSI(2).SetValue(true);
  Click(main, 70 * kMm + 70000, 60 * kMm + 70000);  // empty space: a block from the snapped point
  ASSERT_EQ(main.EditState, 24);
  EXPECT_EQ(layps::EditVars().PickX, 70 * kMm);
  EXPECT_EQ(layps::EditVars().PickY, 60 * kMm);
  main.F_OST(10).SetValue(true);

  // A rectangle turned towards the pointer, 35 degrees from where it was
  // taken, turns by the nearest multiple of the typed angle.
  U().SetText(main.F_GridSnap(2), "45\r");
  EXPECT_EQ(frame::Tables().angleSnap, 45000);
  main.F_FSI(3).SetValue(true);
  Click(main, 30 * kMm, 22 * kMm);  // its right side
  ASSERT_EQ(main.EditState, 25);
  SetQuietly(main, 0, false);
  SetQuietly(main, 1, true);
  const ItemRecord taken = ReadItem(symbol_, 1);
  Move(main, taken.x + 10 * kMm, taken.y + 6 * kMm);  // the first move after a click is not snapped
  Move(main, taken.x + 10 * kMm, taken.y + 7 * kMm);
  EXPECT_EQ(ReadItem(symbol_, 1).rotation, 45000);
  main.F_OST(10).SetValue(true);
  EXPECT_EQ(main.EditState, 0);
}

}  // namespace
