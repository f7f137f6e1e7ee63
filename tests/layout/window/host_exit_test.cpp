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

#include "layout/dialogs/layinet.h"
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

  void Exit() {
    std::string name = "QRTLAYED", exit = "QRTLAYED,EX";
    (*cls_)->NotifyMe(name, exit);
    EXPECT_FALSE(Main().Loaded());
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
      Exit();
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

// The host's "EX" while a net dialog of the Nets mode is open answers it as
// Cancel does, whatever an earlier dialog answered: a power net kept its
// class, no net was made of a text never accepted. The rest of the click or
// pointer move that opened the dialog leaves the closed window closed: it
// loaded it again and ran its start-up anew.
TEST_F(HostExit, ANetDialogClosedByTheHostIsCancelled) {
  static constexpr int32_t kR8Pin2[] = {7000000, 2708000}, kJ2Pin1[] = {8692000, 800000},
                           kJ2Pin5[] = {9708000, 800000};
  const auto freeR8Pin2 = [](HostExit& t) {
    t.Function(4);
    U().AnswerPopup("M_Yes", -1, "Delete TP_AMP?");
    t.ClickBoard(kR8Pin2[0], kR8Pin2[1]);
  };
  struct Case {
    const char* what;
    std::function<void(HostExit&)> open;  // in the Nets mode: up to the dialog
  };
  const Case cases[] = {
      {"the power net GND renamed",
       [](HostExit& t) {
         t.Function(5);
         t.ClickBoard(kJ2Pin5[0], kJ2Pin5[1]);
       }},
      {"a new net typed as text",
       [&](HostExit& t) {
         freeR8Pin2(t);
         t.Function(5);
         t.ClickBoard(kR8Pin2[0], kR8Pin2[1]);
       }},
      {"a new net of a picked pin named",
       [&](HostExit& t) {
         freeR8Pin2(t);
         t.Function(0);
         t.ClickBoard(kR8Pin2[0], kR8Pin2[1]);
         // Finishing the pick makes the net and opens its dialog.
         t.Option(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> saved[2];
    for (const bool byHost : {false, true}) {
      Start();
      Mode(4);
      // An earlier dialog accepted as a named net.
      U().OnShown("LAYINET", [](rt::Form& f) {
        auto& dialog = static_cast<layed::LAYINET&>(f);
        dialog.F_Named.SetValue(1);
        U().Click(dialog.F_Accept);
      });
      Function(5);
      ClickBoard(kJ2Pin1[0], kJ2Pin1[1]);
      U().OnShown("LAYINET", [this, byHost](rt::Form& f) {
        if (byHost) {
          Exit();
        } else {
          U().Click(static_cast<layed::LAYINET&>(f).F_Cancel);
        }
      });
      c.open(*this);
      EXPECT_EQ(Main().Loaded(), !byHost);
      if (!byHost) Exit();
      saved[byHost] = savedlines::SaveAndRead();
      TearDown();
      SetUp();
    }
    EXPECT_EQ(savedlines::FirstDifference(saved[0], saved[1]), "");
  }
}

}  // namespace
