// Net text: written from a net, parsed back into the node list; faulty lines
// reopen the net dialog with the line selected until it is accepted or
// cancelled.
#include "layout/data/net_text.h"

#include <gtest/gtest.h>

#include "layout/data/editor_links.h"
#include "layout/data/net_deletion.h"
#include "layout/data/nets.h"
#include "layout/dialogs/layinet.h"
#include "layout/modes/nets_mode.h"
#include "tests/frame/test_main_window.h"
#include "tests/layout/data/example_fixture.h"

namespace {

using layed::NetData;
using layed::NetEdit;
using layedtest::ExampleTest;

// Each test puts text into the shared NetData().netText, calls ParseNetText and reads back the
// node list, the error and the message boxes. On a faulty line the parser calls the showNetDialog
// link, and the text and flags left behind by that call decide whether it parses again or gives
// up. Answer fills the link with a scripted reply that also records what the dialog was given,
// while the last two tests link the real LAYINET form and click in it. The links are global, so
// TearDown resets them.
class NetText : public ExampleTest {
 protected:
  // Frees the pins U1.1, R1.2 and C8.1.
  void SetUp() override {
    ExampleTest::SetUp();
    layed::DeleteNet(OM_FindName(DB_NetMap(), "OSC_IN"));
  }
  void TearDown() override {
    // The lambda set by Answer captures this fixture, so it has to leave the global links before
    // the fixture is destroyed.
    layed::Links() = {};
    ExampleTest::TearDown();
  }
  struct Reopened {
    std::string text;
    int32_t selStart, selLength;
  };
  // The dialog answers each reopening with the next text, or cancels.
  void Answer(std::vector<std::string> fixes) {
    fixes_ = std::move(fixes);
    layed::Links().showNetDialog = [this](bool modal) {
      EXPECT_TRUE(modal);
      EXPECT_EQ(NetEdit().mode, 1);
      reopened_.push_back({NetData().netText, NetEdit().selStart, NetEdit().selLength});
      // The entry was pushed just above, so reopening n takes fixes_[n - 1]. Once the fixes run
      // out, an empty text with flags 0 stands for Cancel, which ends a parse that would otherwise
      // keep reopening.
      if (reopened_.size() > fixes_.size()) {
        NetData().netText.clear();
        NetEdit().flags = 0;
      } else {
        NetData().netText = fixes_[reopened_.size() - 1];
        NetEdit().flags = 1;
      }
    };
  }
  std::vector<std::string> fixes_;
  std::vector<Reopened> reopened_;
  frame_test::MainWindowScope scope_;  // the dialogs are counted in its state
};

TEST_F(NetText, ANetsTextParsesBackToItsPins) {
  const int32_t net = OM_FindName(DB_NetMap(), "OSC1");
  NetRecord record;
  ASSERT_NE(N_ReadNet(net, record), 0);
  int32_t scratch = 0;
  layed::BuildNetText(net, scratch, record);
  EXPECT_EQ(NetData().netText, "U1             ,2\r\nR1             ,1\r\nU1             ,3\r\nEND\r\n");
  // The net must go before its text is parsed: while it exists its pins are taken, and the parser
  // would report them as U4,1 is reported in the faulty-line cases.
  layed::DeleteNet(net);
  // Starting from 1 shows that the 0 expected below was written by the parser.
  int32_t error = 1;
  layed::ParseNetText(error);
  ASSERT_EQ(error, 0);
  // The node list counts from 1, so three nodes fill nodeList[1] to nodeList[3] in the order of
  // the lines.
  ASSERT_EQ(NetData().NodeCount(), 3);
  EXPECT_EQ(NetData().nodeList[1].layoutComponentId, OM_FindName(DB_LayCompMap(), "U1"));
  EXPECT_EQ(NetData().nodeList[2].layoutEntry, 1);
  EXPECT_EQ(NetData().nodeList[3].status, 1);
  EXPECT_TRUE(Boxes().empty());
}

// Only a line reading "END" ends the text: a component whose name holds
// the word keeps the lines after it.
TEST_F(NetText, ANameHoldingEndDropsNoLine) {
  ASSERT_NE(O_Rename(L_Component(OM_FindName(DB_LayCompMap(), "R1")), "LEGEND"), 0);
  // These are the three pins freed by SetUp, with R1 under its new name, so nothing but the name
  // could upset the parse.
  NetData().netText = "U1,1\r\nLEGEND,2\r\nC8,1\r\nEND\r\n";
  int32_t error = 1;
  layed::ParseNetText(error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(NetData().NodeCount(), 3);
  EXPECT_EQ(NetData().nodeList[3].layoutComponentId, OM_FindName(DB_LayCompMap(), "C8"));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(NetText, AFaultyLineReopensTheDialogOnIt) {
  struct Case {
    std::string text;
    std::string message;
    int32_t selStart, selLength;
  };
  // selStart counts characters from 0 and includes both characters of a line end: "R1,2\r\n" is 6
  // long, so a fault on the second line starts at 6. selLength leaves the line end out, so "R1,29"
  // gives 5. A text with nothing before END selects one character at 0.
  const std::vector<Case> cases = {
      {"END\r\n", "Net Text Edit - syntax error", 0, 1},
      {"R1,2\r\n    \r\nEND\r\n", "Net Text Edit - syntax error", 6, 4},
      {"R1,2,1\r\nEND\r\n", "Net Text Edit - syntax error", 0, 6},
      {"R1,2\r\nXX,1\r\nEND\r\n", "Net Text Edit - Component not found: XX", 6, 4},
      {"R1,2\r\nR1,29\r\nEND\r\n", "Next Text Edit - Pin Not Found: R1,29", 6, 5},
      {"U4,1\r\nEND\r\n", "Net Text Edit - Node included in Net: VCC", 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The size of reopened_ is also the index into the fixes. Left over from the case before, it
    // would reach 2 with one fix given, and the reply would be a cancel.
    reopened_.clear();
    rt::TheUser().Boxes().Clear();
    // U1.1 is a free pin, so the first reopening is enough and the parse ends with error 0.
    Answer({"U1,1\r\nEND\r\n"});
    NetData().netText = c.text;
    int32_t error = 1;
    layed::ParseNetText(error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], c.message);
    ASSERT_GE(reopened_.size(), 1u);
    EXPECT_EQ(reopened_[0].selStart, c.selStart);
    EXPECT_EQ(reopened_[0].selLength, c.selLength);
  }
}

TEST_F(NetText, CancellingTheReopenedDialogEndsWithError) {
  layed::LinkNetDialogs();
  rt::TheUser().OnShown("LAYINET", [](rt::Form& f) {
    auto& dialog = static_cast<layed::LAYINET&>(f);
    EXPECT_EQ(dialog.F_TxtBuffer.Text(), "XX,1\r\nEND\r\n");
    EXPECT_EQ(dialog.F_TxtBuffer.SelLength(), 4);
    rt::TheUser().Click(dialog.F_Cancel);
  });
  NetData().netText = "XX,1\r\nEND\r\n";
  // Here the start value is 0, so the 1 below must come from the cancelled parse.
  int32_t error = 0;
  layed::ParseNetText(error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(NetData().netText, "");
  EXPECT_EQ(NetEdit().flags, 0);
}

TEST_F(NetText, TheDialogHandsBackTextFlagsAndName) {
  layed::LinkNetDialogs();
  rt::TheUser().OnShown("LAYINET", [](rt::Form& f) {
    auto& dialog = static_cast<layed::LAYINET&>(f);
    dialog.F_TxtBuffer.SetText("R1,2\r\nEND\r\n");
    dialog.F_PwrGnd.SetValue(1);
    EXPECT_EQ(dialog.F_Named.Value(), 1);
    rt::TheUser().SetText(dialog.F_NetName, "NEWNET");
    rt::TheUser().Click(dialog.F_Accept);
  });
  NetData().netText = "END\r\n";
  layed::ShowNetTextForm(1, 1, 0, 0);
  EXPECT_EQ(NetData().netText, "R1,2\r\nEND\r\n");
  // 7 includes the bit 1 that Answer sets for an accepted dialog; F_PwrGnd and F_Named both stood
  // at 1 when it was accepted.
  EXPECT_EQ(NetEdit().flags, 7);
  EXPECT_EQ(layed::NetsMode().currentNetName, "NEWNET");
}

}  // namespace
