// The host's "EX", or its release of the class, in the middle of a command
// that edits the design as the pointer moves: the design the host then saves
// holds what the end button (Esc) would have left, never the half-done
// command.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "layout/dialogs/layitext.h"
#include "layout/editing/command_state.h"
#include "platform/kernel.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/modes/components_fixture.h"
#include "tests/saved_design_lines.h"

namespace {

using layed::Command;

rt::User& U() { return rt::TheUser(); }

constexpr int32_t kGrid = 127000;

class HostExit : public layedtest::ComponentsMode {
 public:
  using ComponentsMode::ClickBoard;
  using ComponentsMode::Function;
  using ComponentsMode::MoveTo;
  using ComponentsMode::Option;
  void Mode(int16_t mode) { U().ClickMenu(Main().M_FSI(mode)); }
  // A free text "EXIT" placed at (x, y) through the Texts mode's dialog.
  void PlaceText(int32_t x, int32_t y) {
    Mode(3);
    U().OnShown("LAYITEXT", [](rt::Form& f) {
      auto& dialog = static_cast<layed::LAYITEXT&>(f);
      dialog.F_TxtBuffer.SetText("EXIT");
      U().Click(dialog.F_Accept);
    });
    Function(0);
    ClickBoard(x, y);
    ClickBoard(x, y);
    ASSERT_EQ(Command().CommandState, 0);
  }

  // The design as the host saves it after the editor closed on "EX" (or
  // the host's release of the class) in the middle of the command `start`
  // began; with `escape` the user pressed Esc before.
  std::vector<std::string> SavedAfterExit(const std::function<void(HostExit&)>& start, int32_t state,
                                          bool escape, bool release = false) {
    Start();
    start(*this);
    EXPECT_EQ(Command().CommandState, state);
    if (escape) {
      U().Key(27);
      EXPECT_EQ(Command().CommandState, 0);
    }
    if (release) {
      cls_->Release();
      EXPECT_FALSE(rt::Exists<layed::LAYMAIN>());
    } else {
      std::string name = "QRTLAYED", exit = "QRTLAYED,EX";
      (*cls_)->NotifyMe(name, exit);
      EXPECT_FALSE(Main().Loaded());
    }
    const std::vector<std::string> lines = savedlines::SaveAndRead();
    TearDown();
    SetUp();
    return lines;
  }
};

struct Cut {
  const char* name;
  int32_t state;
  std::function<void(HostExit&)> start;
};

void PrintTo(const Cut& c, std::ostream* out) { *out << c.name; }

class HostExitCut : public HostExit, public ::testing::WithParamInterface<Cut> {};

TEST_P(HostExitCut, TheSavedDesignHoldsWhatEscWouldHaveLeft) {
  const Cut& c = GetParam();
  savedlines::ExpectEveryCloseLeavesWhatEscLeft(
      [&](bool escape, bool release) { return SavedAfterExit(c.start, c.state, escape, release); });
}

INSTANTIATE_TEST_SUITE_P(Commands, HostExitCut,
                         ::testing::Values(
                             // R1 taken by its pin 2, turned, put on the other side and dragged.
                             Cut{"ComponentMove", 1,
                                 [](HostExit& t) {
                                   t.Function(4);
                                   t.ClickBoard(3508000, 3000000);
                                   t.Option(0);
                                   t.Option(2);
                                   t.MoveTo(20 * kGrid, 20 * kGrid);
                                 }},
                             // R1's name text dragged.
                             Cut{"NameTextMove", 5,
                                 [](HostExit& t) {
                                   t.Function(8);
                                   t.ClickBoard(2850000 + 40000, 3220000 + 30000);
                                   t.MoveTo(20 * kGrid, 20 * kGrid);
                                 }},
                             // A route started at a pin, one corner placed, the next following.
                             Cut{"Route", 31,
                                 [](HostExit& t) {
                                   t.Mode(2);
                                   t.Function(0);
                                   t.ClickBoard(1092000, 1651000);
                                   t.ClickBoard(1092000, 1651000 + 8 * kGrid);
                                   t.MoveTo(1092000 + 8 * kGrid, 1651000 + 8 * kGrid);
                                 }},
                             // A block of R-row components turned and dragged.
                             Cut{"BlockMove", 52,
                                 [](HostExit& t) {
                                   t.Mode(5);
                                   t.Function(1);
                                   t.ClickBoard(6604000, 3175000);
                                   t.ClickBoard(8890000, 3683000);
                                   t.Option(0);
                                   t.MoveTo(6604000 + 20 * kGrid, 3175000 - 10 * kGrid);
                                 }},
                             // A free text turned and dragged.
                             Cut{"TextMove", 7,
                                 [](HostExit& t) {
                                   t.PlaceText(5588000, 6604000);
                                   t.Function(1);
                                   t.ClickBoard(5588000, 6604000);
                                   t.Option(0);
                                   t.MoveTo(5588000 + 20 * kGrid, 6604000 - 10 * kGrid);
                                 }},
                             // A row line of placement pattern 1 taken up and dragged.
                             Cut{"PatternRowMove", 211,
                                 [](HostExit& t) {
                                   t.Mode(7);
                                   t.Option(2);
                                   t.Function(3);
                                   t.ClickBoard(5000000, 1016000);
                                   t.MoveTo(5000000 + 8 * kGrid, 1016000 + 8 * kGrid);
                                 }}),
                         [](const ::testing::TestParamInfo<Cut>& info) { return info.param.name; });

}  // namespace
