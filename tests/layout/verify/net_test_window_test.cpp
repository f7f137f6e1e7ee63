// The net test window on the editor: the Nets mode's test function on a net
// split into two branches opens it on its results; a clicked branch lists
// its pins and is shown in the view; closing with highlights kept leaves
// the branches and unroute lines drawn until "&Unroutes Off". The Test
// Setup page: moving nets to the stored list, stopping at the first faulty
// net, an unknown net and a list of good nets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/menu_profile.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/verify/layntest.h"
#include "layout/verify/net_test.h"
#include "layout/verify/test_net_list.h"
#include "layout/window/laymain.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/verify/net_test_board.h"
#include "tests/layout/window/editor_fixture.h"

namespace {

using layed::LAYMAIN;
using layed::LAYNTEST;

const char* const kNetsProfile =
    "FSI,1,0,0,Components mode\r\n"
    "FSIKEY,1,0,0,1,-1,0,0,Place,PL,1\r\n"
    "FSI,4,0,0,Nets mode\r\n"
    "FSIKEY,4,6,0,1,0,0,0,Test,TS,1\r\n"
    "OSTKEY,4,6,1,0,1,0,Show\r\n"
    "OSTKEY,4,6,2,0,1,0,All\r\n"
    "OSTKEY,4,6,10,0,1,0,End\r\n"
    "FSIKEY,4,7,0,1,0,0,0,Test window,TW,1\r\n"
    "ENDMENU\r\n";

rt::User& U() { return rt::TheUser(); }

std::vector<std::string> Lines(rt::ListBox& list) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < list.ListCount(); ++i) lines.push_back(list.List(i));
  return lines;
}

class NetTestWindow : public layedtest::EditorTest, public layedtest::NetTestBoardBuilder {
 protected:
  LAYMAIN& Start() {
    frame::ToolboxModes() = {};
    layed::Current() = {};
    layed::ResetNetTestResults();
    OpenDesign();
    layedtest::MakeOutline(0, 0, 5000000, 5000000);
    layed::EnsureBoardSymbols();
    nets_ = BuildFiveNets();
    cls_ = std::make_unique<layedtest::Class>(sink_);
    StartNormal(*cls_, kNetsProfile);
    LAYMAIN& main = rt::Default<LAYMAIN>();
    U().Choose(main.ZoomMode, "Board");
    return main;
  }
  // The view's pixel of a board point.
  static std::pair<float, float> PixelOf(LAYMAIN& main, int32_t x, int32_t y) {
    main.OpenViewContext();
    int32_t a[2] = {0, 0}, b[2] = {100, 100};
    G_DPtoLP(a);
    G_DPtoLP(b);
    main.CloseViewContext();
    return {static_cast<float>(std::round((x - a[0]) * 100.0 / (b[0] - a[0]))),
            static_cast<float>(std::round((y - a[1]) * 100.0 / (b[1] - a[1])))};
  }
  // The pixels of the view's row through y from x1 to x2.
  static std::vector<uint32_t> Row(LAYMAIN& main, int32_t x1, int32_t x2, int32_t y) {
    const auto [p1, row] = PixelOf(main, x1, y);
    const auto [p2, unused] = PixelOf(main, x2, y);
    const rt::gdi::Image image = rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value();
    std::vector<uint32_t> pixels;
    for (int32_t px = int32_t(p1); px <= int32_t(p2); ++px) pixels.push_back(image.At(px, int32_t(row)));
    return pixels;
  }
  void UseNetsFunction(LAYMAIN& main, int16_t function, bool show) {
    U().ClickMenu(main.M_FSI(4));
    main.F_FSI(function).SetValue(true);
    if (function == 6) main.F_OST(1).SetValue(show);
  }
  void ClickAt(LAYMAIN& main, int32_t x, int32_t y) {
    const auto [px, py] = PixelOf(main, x, y);
    U().ClickAt(main.ViewPicture, 1, 0, px, py);
  }

  std::unique_ptr<layedtest::Class> cls_;
  FiveNetBoard nets_;
};

TEST_F(NetTestWindow, ABranchIsShownAndItsHighlightsStayAfterClosing) {
  LAYMAIN& main = Start();
  UseNetsFunction(main, 6, true);
  // Between U2's pins 1 and 2, on the first branch's trace.
  ClickAt(main, 1127000, 3000000);
  ASSERT_TRUE(rt::Exists<LAYNTEST>());
  LAYNTEST& w = rt::Default<LAYNTEST>();
  ASSERT_TRUE(w.Loaded());
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(layed::Command().CommandState, 11);
  EXPECT_EQ(w.F_Tab.Tab(), layed::kResultsPage);
  EXPECT_EQ(Lines(w.F_FNets), std::vector<std::string>{"B"});
  EXPECT_EQ(Lines(w.F_BranchList(0)), (std::vector<std::string>{"Branch 1", "Branch 2"}));
  EXPECT_EQ(w.F_FaultRemarks.Caption(), "1 unconnected Net(s)");

  U().Choose(w.F_BranchList(0), 1);
  EXPECT_EQ(Lines(w.F_BranchList(3)), (std::vector<std::string>{"U2,3", "U2,4"}));
  EXPECT_EQ(w.F_FaultRemarks.Caption(), "Net only partially connected!");
  const auto& traces = layed::NetTest().result.traces;
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0].display, 0);
  EXPECT_EQ(traces[1].display, 1);
  EXPECT_EQ(layed::View().viewCentreX, 1762000);  // the second branch starts at U2,4
  EXPECT_EQ(layed::View().viewCentreNegY, -3000000);
  EXPECT_EQ(layed::Command().CommandState, 11);
  EXPECT_EQ(layed::Current().CurrentNet, nets_.b);
  EXPECT_NE(layed::Command().NetFromNetTest, 0);
  EXPECT_TRUE(w.Visible());
  // The gap between the branches in the view as it now stands, before
  // anything is kept.
  const std::vector<uint32_t> gapShown = Row(main, 1300000, 1460000, 3000000);

  U().Click(w.F_DspOption(1));
  U().Click(w.F_DspOption(3));
  EXPECT_EQ(layed::NetTest().result.faultyNets[0].highlightFlags,
            layed::kShowTraceBranches | layed::kShowUnroutes);
  U().Click(w.F_Close(1));
  EXPECT_FALSE(rt::Exists<LAYNTEST>() && rt::Default<LAYNTEST>().Loaded());
  EXPECT_EQ(layed::Command().CommandState, 0);
  EXPECT_EQ(layed::Command().NetFromNetTest, 0);
  EXPECT_NE(layed::NetTest().UnroutesShown, 0);
  EXPECT_TRUE(main.M_UnroutesOff.Enabled());
  for (const auto& t : layed::NetTest().result.traces) EXPECT_EQ(t.display, 1);
  // The stored list was saved on closing: it is empty, so no object.
  EXPECT_EQ(OM_FindName(DB_FileMap(), layed::TestNetListName(1).c_str()), 0);

  // The unroute line crosses the gap in the highlight colour until
  // "&Unroutes Off".
  main.RedrawView();
  const std::vector<uint32_t> kept = Row(main, 1300000, 1460000, 3000000);
  EXPECT_NE(kept, gapShown);
  U().ClickMenu(main.M_UnroutesOff);
  EXPECT_EQ(layed::NetTest().UnroutesShown, 0);
  EXPECT_FALSE(main.M_UnroutesOff.Enabled());
  // The gap between the branches' ends is the background again (state 11
  // showed the net alone, highlighted, so its view is no reference).
  const std::vector<uint32_t> off = Row(main, 1300000, 1460000, 3000000);
  EXPECT_NE(off, kept);
  ASSERT_EQ(off.size(), gapShown.size());
  for (size_t i = 3; i + 2 < off.size(); ++i) EXPECT_EQ(off[i], 0u) << i;
}

TEST_F(NetTestWindow, TestSetupStoresTheListAndTestsItsNets) {
  LAYMAIN& main = Start();
  UseNetsFunction(main, 7, false);
  ClickAt(main, 100000, 4900000);  // no net here
  LAYNTEST& w = rt::Default<LAYNTEST>();
  ASSERT_TRUE(w.Loaded());
  EXPECT_EQ(w.F_Tab.Tab(), layed::kSetupPage);
  EXPECT_TRUE(w.F_Opt(0).Value());
  EXPECT_EQ(w.F_Net.Text(), "");
  EXPECT_EQ(Lines(w.F_NList(0)), (std::vector<std::string>{"A", "B", "C", "D", "E"}));

  // A, then C and B (faulty) and D: "->" adds them in line order.
  w.F_NList(0).SetSelected(0, true);
  U().Click(w.F_AddDelete(0));
  w.F_NList(0).SetSelected(0, true);  // B
  w.F_NList(0).SetSelected(1, true);  // C
  U().Click(w.F_AddDelete(0));
  EXPECT_EQ(w.TestNets, (std::vector<int32_t>{nets_.a, nets_.b, nets_.c}));
  EXPECT_EQ(Lines(w.F_NList(1)), (std::vector<std::string>{"A", "B", "C"}));
  w.F_NList(1).SetSelected(2, true);
  U().Click(w.F_AddDelete(1));
  EXPECT_EQ(w.TestNets, (std::vector<int32_t>{nets_.a, nets_.b}));
  w.F_NList(0).SetSelected(0, true);  // C back
  U().Click(w.F_AddDelete(0));
  ASSERT_EQ(w.TestNets, (std::vector<int32_t>{nets_.a, nets_.b, nets_.c}));

  // Stop at the first fail: A good, B faulty, C not tested.
  U().Click(w.F_Opt(0));
  U().Click(w.F_Apply);
  EXPECT_EQ(w.F_Tab.Tab(), layed::kResultsPage);
  EXPECT_EQ(Lines(w.F_FNets), std::vector<std::string>{"B"});
  std::vector<int32_t> stored;
  layed::LoadTestNets(stored);
  EXPECT_EQ(stored, w.TestNets);

  // All of them: B and C.
  U().ClickTab(w.F_Tab, layed::kSetupPage);
  U().Click(w.F_Opt(1));
  U().Click(w.F_Apply);
  EXPECT_EQ(Lines(w.F_FNets), (std::vector<std::string>{"B", "C"}));
  U().Choose(w.F_FNets, 1);
  EXPECT_EQ(Lines(w.F_BranchList(2)), std::vector<std::string>{"U3,3"});

  // An unknown net: the box, the results already cleared.
  U().ClickTab(w.F_Tab, layed::kSetupPage);
  U().Click(w.F_Opt(2));
  U().SetText(w.F_Net, "NOPE");
  U().Click(w.F_Apply);
  ASSERT_FALSE(U().Boxes().empty());
  EXPECT_EQ(U().Boxes().back().prompt, "Net/Bus: NOPE not found");
  EXPECT_TRUE(layed::NetTest().result.faultyNets.empty());

  // A good single net, and a list of good nets.
  U().SetText(w.F_Net, "A");
  U().Click(w.F_Apply);
  EXPECT_EQ(w.F_MsgLine.Caption(), " A fully connected");
  for (int32_t i = 0; i < w.F_NList(1).ListCount(); ++i) w.F_NList(1).SetSelected(i, i > 0);
  U().Click(w.F_AddDelete(1));
  EXPECT_EQ(w.TestNets, std::vector<int32_t>{nets_.a});
  U().Click(w.F_Opt(1));
  U().Click(w.F_Apply);
  EXPECT_EQ(w.F_MsgLine.Caption(), " All selected nets found fully connected");
  EXPECT_EQ(w.F_Tab.Tab(), layed::kSetupPage);

  // The editor's "UP" closes the window without saving or answering.
  w.F_NList(0).SetSelected(0, true);
  U().Click(w.F_AddDelete(0));
  std::string aname = "QRTLAYED", command = "QRTLAYED,UP";
  (*cls_)->NotifyMe(aname, command);
  EXPECT_FALSE(w.Loaded());
  layed::LoadTestNets(stored);
  EXPECT_EQ(stored, std::vector<int32_t>{nets_.a});
}

// Net F: a trace from F1's pin 1 changes to layer 29 at a bend point on its
// way to pin 2, where nothing joins the layers, and pin 2 runs on to pin 3.
// Each branch lists the pins of its own piece of that trace only.
TEST_F(NetTestWindow, ABranchListsThePinsOfItsOwnPieceOfATrace) {
  LAYMAIN& main = Start();
  const int32_t f = Net("F");
  const int32_t u = Component("F1", Package("DIP3", 3, 80000), 3000000, 4000000);
  const int32_t pin1 = Node(f, u, 1), pin2 = Node(f, u, 2), pin3 = Node(f, u, 3);
  const int32_t parted = Trace(f, 2, {Pin(pin1), At(3127000, 4300000), Pin(pin2)});
  for (const int32_t record : {2, 3}) ASSERT_NE(T_ChangeRecordLayer(parted, record, 29), 0);
  Trace(f, 2, {Pin(pin2), Pin(pin3)});
  UseNetsFunction(main, 7, false);
  ClickAt(main, 100000, 4900000);  // no net here
  LAYNTEST& w = rt::Default<LAYNTEST>();
  ASSERT_TRUE(w.Loaded());
  U().Click(w.F_Opt(2));
  U().SetText(w.F_Net, "F");
  U().Click(w.F_Apply);
  ASSERT_EQ(w.F_Tab.Tab(), layed::kResultsPage);
  ASSERT_EQ(Lines(w.F_BranchList(0)), (std::vector<std::string>{"Branch 1", "Branch 2"}));
  U().Choose(w.F_BranchList(0), 0);
  EXPECT_EQ(Lines(w.F_BranchList(3)), std::vector<std::string>{"F1,1"});
  U().Choose(w.F_BranchList(0), 1);
  EXPECT_EQ(Lines(w.F_BranchList(3)), (std::vector<std::string>{"F1,2", "F1,3"}));
}

}  // namespace
