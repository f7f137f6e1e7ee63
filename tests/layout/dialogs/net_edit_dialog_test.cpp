// The net dialog on the bundled example: a pin of net CLK opened in the
// Nets mode's net function (rename mode), the name rules, the power/ground
// and named boxes, Accept and Cancel, the read-only node text, the split
// mode's answer to the main window and the place it reopens at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/data/net_text.h"
#include "layout/data/nets.h"
#include "layout/dialogs/layinet.h"
#include "layout/modes/nets_mode.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/modes/components_fixture.h"

namespace {

rt::User& U() { return rt::TheUser(); }

int32_t Net(const char* name) { return OM_FindName(DB_NetMap(), name); }

int32_t NetStatus(int32_t net) {
  NetRecord r;
  return N_ReadNet(net, r) != 0 ? r.status : -1;
}

class NetEditDialog : public layedtest::ComponentsMode {
 protected:
  // The editor in the Nets mode with the net function (5) pressed.
  void Begin() {
    Start();
    U().ClickMenu(Main().M_FSI(4));
    Function(5);
  }
  // A layout pin of the net.
  static std::pair<int32_t, int32_t> PinOf(int32_t net) {
    std::pair<int32_t, int32_t> at{0, 0};
    bool found = false;
    N_SetNodeView(1);
    layed::ForEachNetNode(net, 0, 0, [&](int32_t node) {
      NodeRecord n;
      SymbolEntryRecord e;
      if (found || N_ReadNode(net, node, n) == 0 || n.layoutComponentId == 0) return;
      if (L_ReadEntry(n.layoutComponentId, n.layoutEntry, e) == 0) return;
      at = {e.x, e.y};
      found = true;
    });
    EXPECT_TRUE(found);
    return at;
  }
  // Clicks a pin of CLK; `act` answers the dialog.
  void OpenOnClk(const std::function<void(layed::LAYINET&)>& act) {
    const auto [x, y] = PinOf(Net("CLK"));
    U().OnShown("LAYINET", [&act](rt::Form& f) { act(static_cast<layed::LAYINET&>(f)); });
    ClickBoard(x, y);
  }
  static void TypeName(layed::LAYINET& d, const std::string& name) {
    if (name.empty()) d.F_NetName.SetText("");
    U().SetText(d.F_NetName, name);
    U().Type(d.F_NetName, "{ENTER}");
  }
};

TEST_F(NetEditDialog, RenameChecksTheNameAndAcceptGivesTheNewNameAndMarks) {
  Begin();
  const int32_t clk = Net("CLK");
  const int32_t before = NetStatus(clk);
  OpenOnClk([](layed::LAYINET& d) {
    EXPECT_EQ(d.Caption(), "Qarto32 - Rename Net");
    EXPECT_EQ(d.F_NetName.Text(), "CLK");
    EXPECT_EQ(d.F_TxtBuffer.SelStart(), 0);
    EXPECT_EQ(d.F_TxtBuffer.SelLength(), static_cast<int32_t>(d.F_TxtBuffer.Text().size()));
    // Another net's name: message 27, the old name back.
    const size_t boxes = U().Boxes().size();
    U().AnswerBox(1, "Net: CLK_N already exists");
    TypeName(d, "CLK_N");
    EXPECT_EQ(U().Boxes().size(), boxes + 1);
    EXPECT_EQ(d.F_NetName.Text(), "CLK");
    // Empty and blank-led names beep and change nothing.
    const size_t beeps = U().Beeps().size();
    TypeName(d, "");
    TypeName(d, " CLOCK");
    EXPECT_EQ(U().Beeps().size(), beeps + 2);
    // Twenty letters keep fifteen; a blank ends the name.
    TypeName(d, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(d.F_NetName.Text(), "ABCDEFGHIJKLMNO");
    TypeName(d, "SYSCLK MAIN");
    EXPECT_EQ(d.F_NetName.Text(), "SYSCLK");
    // Power/ground checks and locks Named; unchecking it leaves Named checked.
    U().Click(d.F_PwrGnd);
    EXPECT_EQ(d.F_Named.Value(), 1);
    EXPECT_FALSE(d.F_Named.Enabled());
    U().Click(d.F_PwrGnd);
    EXPECT_EQ(d.F_Named.Value(), 1);
    EXPECT_TRUE(d.F_Named.Enabled());
    U().Click(d.F_Accept);
  });
  EXPECT_EQ(layed::NetEdit().flags, 5);
  EXPECT_EQ(Net("CLK"), 0);
  ASSERT_EQ(Net("SYSCLK"), clk);
  EXPECT_EQ(NetStatus(clk) & 14, (before & 8) | 4);
}

// A net named longer than fifteen characters elsewhere (as a schematic
// names it) keeps its whole name when the name box is only confirmed or
// left: marking it named renames nothing.
TEST_F(NetEditDialog, ANameLeftAsItWasKeepsAllItsCharacters) {
  Begin();
  const int32_t clk = Net("CLK");
  const auto [x, y] = PinOf(clk);
  ASSERT_NE(O_Rename(N_Net(clk), "CLOCK_DISTRIBUTION"), 0);
  int32_t named = 0;
  U().OnShown("LAYINET", [&named](rt::Form& f) {
    auto& d = static_cast<layed::LAYINET&>(f);
    EXPECT_EQ(d.F_NetName.Text(), "CLOCK_DISTRIBUTION");
    U().Type(d.F_NetName, "{ENTER}");
    U().Click(d.F_Named);
    named = d.F_Named.Value() != 0 ? 4 : 0;
    EXPECT_EQ(d.F_NetName.Text(), "CLOCK_DISTRIBUTION");
    U().Click(d.F_Accept);
  });
  ClickBoard(x, y);
  EXPECT_EQ(Net("CLOCK_DISTRIBUTION"), clk);
  EXPECT_EQ(Net("CLOCK_DISTRIBUT"), 0);
  EXPECT_EQ(NetStatus(clk) & 4, named);
}

TEST_F(NetEditDialog, CancelEmptiesTheTextAndTheNodeTextCannotBeChanged) {
  Begin();
  std::string shown;
  OpenOnClk([&shown](layed::LAYINET& d) {
    shown = d.F_TxtBuffer.Text();
    U().Type(d.F_TxtBuffer, "XYZ");
    EXPECT_EQ(d.F_TxtBuffer.Text(), shown);
    U().Click(d.F_Cancel);
  });
  EXPECT_NE(shown.find("END"), std::string::npos);
  EXPECT_EQ(layed::NetEdit().flags, 0);
  EXPECT_EQ(layed::NetData().netText, "");
  EXPECT_NE(Net("CLK"), 0);
}

// The split mode is modeless: Accept hides the dialog and then sends ""
// and "C19" to the main window, as its very last action.
TEST_F(NetEditDialog, SplitModeAnswersTheMainWindowLast) {
  Start();
  std::vector<std::string> words;
  bool visibleAtWord = true;
  // A word left in the box from an earlier split still signals.
  Main().F_FrmCmd.SetText("C19");
  Main().F_FrmCmd.Change.connect([&] {
    words.push_back(Main().F_FrmCmd.Text());
    visibleAtWord = rt::Default<layed::LAYINET>().Visible();
  });
  layed::NetData().netText = "R8,2\r\nEND\r\n";
  layed::NetsMode().currentNetName = "UN1";
  layed::NetEdit().netFlags = 0;
  layed::ShowNetTextForm(0, 2, 0, 0);
  layed::LAYINET& d = rt::Default<layed::LAYINET>();
  ASSERT_TRUE(d.Visible());
  EXPECT_EQ(d.Caption(), "Qarto32 - Nodes in Split Net");
  U().Type(d.F_TxtBuffer, "Q");
  EXPECT_EQ(d.F_TxtBuffer.Text(), "R8,2\r\nEND\r\n");
  U().SetText(d.F_NetName, "PART2");
  U().Click(d.F_Accept);
  EXPECT_EQ(words, (std::vector<std::string>{"", "C19"}));
  EXPECT_FALSE(visibleAtWord);
  EXPECT_EQ(layed::NetsMode().currentNetName, "PART2");
  EXPECT_EQ(layed::NetEdit().flags, 1);
  // Cancel sends nothing.
  words.clear();
  layed::ShowNetTextForm(0, 2, 0, 0);
  U().Click(d.F_Cancel);
  EXPECT_TRUE(words.empty());
  d.Unload();
}

TEST_F(NetEditDialog, ReopensWhereItWasClosedUntilTheEditorCloses) {
  Begin();
  OpenOnClk([](layed::LAYINET& d) {
    d.Move(1500, 2500);
    U().Click(d.F_Cancel);
  });
  float left = 0, top = 0;
  OpenOnClk([&](layed::LAYINET& d) {
    left = d.Left();
    top = d.Top();
    U().Click(d.F_Cancel);
  });
  EXPECT_EQ(left, 1500);
  EXPECT_EQ(top, 2500);
  // Once the editor has closed, the dialog opens below the main window again.
  Main().Unload();
  layed::LAYMAIN& main = Start();
  U().ClickMenu(main.M_FSI(4));
  Function(5);
  OpenOnClk([&](layed::LAYINET& d) {
    left = d.Left();
    top = d.Top();
    U().Click(d.F_Cancel);
  });
  EXPECT_EQ(left, main.Left());
  EXPECT_EQ(top, main.Top() + 315);
}

}  // namespace
