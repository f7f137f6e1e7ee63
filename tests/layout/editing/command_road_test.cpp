// The editing core's command road: the snap rules, the rubber-band
// dispatcher with the end button, the box zoom and box copy from the idle
// click to the end of state 99, and the states without a case.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/state_steps.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"

namespace {

using layed::Command;
using layed::CommandFlags;
using layed::WindowHooks;

// The hooks stand in for the main window and write to the members below, so a test can see which
// services a click reached and how often.
class CommandRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    Command() = CommandFlags{};
    // The idle clicks in these tests go through DispatchModeClick, so a mode is set up front.
    // Assigning CommandFlags{} later wipes it again.
    Command().EditMode = 1;
    // The box band writes its size in the display unit.
    frame::InitStartupDefaults();
    frame::InitDefaultSettings();
    WindowHooks() = layed::EditingWindow{};
    // The button is a plain flag: a test presses it by setting endButton_, and the code under test
    // must release it through the second hook.
    WindowHooks().endButtonDown = [this] { return endButton_; };
    WindowHooks().releaseEndButton = [this] { endButton_ = false; };
    WindowHooks().enableMenus = [this](bool on) { menus_.push_back(on); };
    // False tells the dispatcher that the click may not start, which is how a test plays a busy
    // application.
    WindowHooks().startIdleClick = [this] { return !busy_; };
    WindowHooks().zoomToRectangle = [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
      zoom_ = std::vector<int32_t>{x1, y1, x2, y2};
    };
    WindowHooks().copyBoxToClipboard = [this] { ++copies_; };
  }
  // The lambdas capture this fixture, which is destroyed after the test, so they must not stay
  // installed.
  void TearDown() override {
    Command() = CommandFlags{};
    WindowHooks() = layed::EditingWindow{};
  }
  // Routes a click by the current state: 1 to 99 goes to the running command, and anything else
  // counts as idle. In a box zoom the first click therefore goes to DispatchModeClick at state 0
  // and the second to StepCommandState at state 99.
  void Click(int32_t x, int32_t y) {
    const int32_t s = Command().CommandState;
    if (s >= 1 && s <= 99) {
      layed::StepCommandState(x, y);
    } else {
      layed::DispatchModeClick(x, y);
    }
  }

  bool endButton_ = false;
  bool busy_ = false;
  std::vector<bool> menus_;
  // Stays empty until the zoom hook is called, so a test can tell no zoom from a zoom to zeros.
  std::optional<std::vector<int32_t>> zoom_;
  int32_t copies_ = 0;
};

struct SnapCase {
  int32_t grid;
  int32_t in;
  int32_t out;
};

TEST_F(CommandRoad, SnapToGridRoundsHalvesAwayFromZeroAndSkipsSmallGrids) {
  // 15 / 10 = 1.5 goes to 2, giving 20, and -5 / 10 = -0.5 goes to -1, giving -10. Steps of 0 and
  // 1 return the input as it is.
  const SnapCase cases[] = {{10, 4, 0},   {10, 5, 10}, {10, -5, -10}, {10, 15, 20},
                            {10, 14, 10}, {10, 0, 0},  {0, 7, 7},     {1, -7, -7}};
  for (const SnapCase& k : cases) {
    frame::Tables().snapStep = k.grid;
    // A point that no case can snap to, so the same-point report cannot fire here.
    Command().LastSnapPoint = {12345, 12345};
    int32_t unchanged = 0;
    int32_t x = k.in;
    // The negated value runs through y, so each row checks both signs in one call.
    int32_t y = -k.in;
    layed::SnapToGrid(unchanged, x, y);
    EXPECT_EQ(x, k.out) << k.grid << " " << k.in;
    EXPECT_EQ(y, -k.out) << k.grid << " " << k.in;
    EXPECT_EQ(unchanged, 0);
  }
}

TEST_F(CommandRoad, SnapReportsTheSamePointAndSkipsTheFirstSnapOfAState) {
  frame::Tables().snapStep = 10;
  int32_t unchanged = 0;
  int32_t x = 4, y = 6;
  layed::SnapToGrid(unchanged, x, y);
  EXPECT_EQ(unchanged, 0);
  // (3, 7) snaps to (0, 10), as (4, 6) did before it, so the call reports an unchanged point.
  x = 3, y = 7;
  layed::SnapToGrid(unchanged, x, y);
  EXPECT_EQ(unchanged, 1);

  // Entering a state arms a one-time skip: the next snap hands (4, 6) back untouched, and the one
  // after it rounds the same input to (0, 10).
  layed::EnterCommandState(99);
  unchanged = 0;
  x = 4, y = 6;
  layed::SnapToGrid(unchanged, x, y);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 6);
  layed::SnapToGrid(unchanged, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 10);
}

TEST_F(CommandRoad, SnapAngleRoundsHalvesToEven) {
  frame::Tables().angleSnap = 45000;
  // The step is 45000 thousandths, or 45 degrees. 22.5 is half a step and goes to the even 0, 67.5
  // is one and a half and goes to 2 steps, and -30 is -0.67 steps and goes to -45.
  const double cases[][2] = {{22.5, 0}, {67.5, 90}, {100, 90}, {-30, -45}};
  for (const auto& k : cases) {
    int32_t unchanged = 0;
    double a = k[0];
    layed::SnapAngle(unchanged, a);
    EXPECT_DOUBLE_EQ(a, k[1]) << k[0];
  }
  int32_t unchanged = 0;
  // This relies on the last row above: -40 also snaps to -45, so the angle counts as unchanged. A
  // new last row with another result would break the check.
  double a = -40;
  layed::SnapAngle(unchanged, a);
  EXPECT_EQ(unchanged, 1);
  layed::EnterCommandState(99);
  a = 22.5;
  layed::SnapAngle(unchanged, a);
  EXPECT_DOUBLE_EQ(a, 22.5);
}

TEST_F(CommandRoad, BoxZoomTakesTwoClicksAndZoomsToTheBox) {
  Command().BoxZoomPending = -1;
  Click(100, 200);
  EXPECT_EQ(Command().CommandState, 99);
  // The zoom flag is used up by the first click; from then on state 99 carries the command.
  EXPECT_EQ(Command().BoxZoomPending, 0);
  EXPECT_EQ(Command().CommandCursor, -1);
  EXPECT_EQ(menus_, std::vector<bool>{false});
  layed::DrawDragFeedback(0, 40, 50);
  // The band is stored as lowest corner and size, whichever way the drag goes: from (100, 200) to
  // (40, 50) gives corner (40, 50), width 60 and height 150.
  EXPECT_EQ(Command().SelectionBox, (std::array<int32_t, 4>{40, 50, 60, 150}));
  Click(40, 50);
  ASSERT_TRUE(zoom_);
  // The zoom gets the two clicked points in click order, not the sorted box of the drag.
  EXPECT_EQ(*zoom_, (std::vector<int32_t>{100, 200, 40, 50}));
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Command().CommandCursor, 0);
  EXPECT_EQ(menus_, (std::vector<bool>{false, true}));
  EXPECT_EQ(copies_, 0);
}

TEST_F(CommandRoad, BoxCopyCopiesOnceAndClearsItsFlag) {
  Command().BoxCopyPending = -1;
  Click(0, 0);
  EXPECT_EQ(Command().CommandState, 99);
  Click(10, 10);
  EXPECT_EQ(copies_, 1);
  EXPECT_FALSE(zoom_);
  // Unlike the zoom flag, this one outlives the first click and is cleared when the second click
  // has made the copy.
  EXPECT_EQ(Command().BoxCopyPending, 0);
}

TEST_F(CommandRoad, EndButtonEndsTheBoxWithoutZoomAndKeepsAPendingCopy) {
  Command().BoxCopyPending = -1;
  Click(0, 0);
  endButton_ = true;
  // The end button is polled while the band is drawn, so moving the mouse is enough to end the
  // command without another click.
  layed::DrawDragFeedback(0, 10, 10);
  EXPECT_FALSE(endButton_);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Command().EndRequest, 0);
  EXPECT_EQ(copies_, 0);
  EXPECT_FALSE(zoom_);
  EXPECT_EQ(Command().BoxCopyPending, -1);
}

TEST_F(CommandRoad, IdleClickWhileAnotherApplicationIsBusyTouchesNothing) {
  busy_ = true;
  Command().BoxZoomPending = -1;
  Command().RedispatchClick = -1;
  Click(5, 5);
  EXPECT_TRUE(menus_.empty());
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Command().BoxZoomPending, -1);
  // The busy check has to come before any flag is touched, so the pending zoom and the redispatch
  // request are both still there for a later click.
  EXPECT_EQ(Command().RedispatchClick, -1);
}

TEST_F(CommandRoad, AStateWithoutACaseEndsTheCommand) {
  for (const int32_t state : {1, 42, 211}) {
    layed::EnterCommandState(state);
    Command().RedispatchClick = -1;
    Command().ActionRequest = -1;
    int32_t x = 0, y = 0;
    // Called directly because Click would send state 211 to the idle dispatcher.
    layed::StepCommandState(x, y);
    EXPECT_EQ(Command().CommandState, 0) << state;
    EXPECT_EQ(Command().RedispatchClick, 0) << state;
    EXPECT_EQ(Command().ActionRequest, 0) << state;
  }
}

struct StepCase {
  int32_t state;
  // When true, EndRequest is set to -1 before the step, as if the end button had been seen.
  bool end;
  int32_t after;  // the state after the click
  bool redispatch;
};

// A click in each state of the components, nets, selection, swap and split
// commands; the operations of the modes refuse, as their stubs do.
TEST_F(CommandRoad, StateStepsGoOnOrEndAsTheirCommandsSay) {
  KRN_ResetForTests();
  ASSERT_NE(DB_CreateDataBase("BOARD", "MAIN", "PAGE1"), 0);
  std::vector<int32_t> pressed;
  WindowHooks().pressFunction = [&](int32_t i) { pressed.push_back(i); };
  // The row for state 2 must stay last: CurrentComponent is set to 7 before each row, so the check
  // for 0 after the loop sees only what the final row left.
  const StepCase cases[] = {
      {10, false, 10, true},  {10, true, 0, false},   {11, false, 11, true},  {11, true, 0, false},
      {15, false, 15, true},  {15, true, 0, false},   {16, false, 0, false},  {17, false, 17, false},
      {17, true, 0, false},   {19, false, 19, false}, {19, true, 0, false},   {97, false, 97, false},
      {98, false, 98, false}, {97, true, 0, false},   {101, false, 0, false}, {102, false, 0, false},
      {1, false, 0, false},   {2, true, 0, false},
  };
  for (const StepCase& k : cases) {
    layed::EnterCommandState(k.state);
    layed::Current().CurrentComponent = 7;
    layed::Current().ComponentSelectionStep = 1;
    Command().EndRequest = k.end ? -1 : 0;
    int32_t x = 0, y = 0;
    layed::StepCommandState(x, y);
    EXPECT_EQ(Command().CommandState, k.after) << k.state << " " << k.end;
    EXPECT_EQ(Command().RedispatchClick != 0, k.redispatch) << k.state << " " << k.end;
    if (k.after == 0) {
      EXPECT_EQ(Command().EndRequest, 0) << k.state;
    }
    // Drops requests left by this row before the next one, and restores the mode that the reset
    // wipes.
    Command() = CommandFlags{};
    Command().EditMode = 1;
  }
  // Ending a new component's placement deletes it; its function is pressed
  // again. A swap ended by the end button forgets the group step.
  EXPECT_EQ(layed::Current().CurrentComponent, 0);
  // The list spans all rows, so this also proves that only one row pressed a function, and only
  // once.
  EXPECT_EQ(pressed, (std::vector<int32_t>{0}));
  layed::EnterCommandState(17);
  layed::Current().ComponentSelectionStep = 4;
  Command().EndRequest = -1;
  int32_t x = 0, y = 0;
  layed::StepCommandState(x, y);
  EXPECT_EQ(layed::Current().ComponentSelectionStep, 0);
  KRN_ResetForTests();
}

}  // namespace
