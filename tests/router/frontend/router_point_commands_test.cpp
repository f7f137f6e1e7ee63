// The commands of the autorouter window at a board point, clicked in the view
// on the routed example, and what they leave in the saved design.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_records.h"
#include "platform/runtime/forms/project.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/strategies/dialogs/rtnets.h"
#include "tests/router/frontend/router_window_fixture.h"
#include "tests/router/saved_design_check.h"

namespace {

using layrt_test::RouterWindow;

struct TracePoint {
  int32_t net = 0;
  int32_t x = 0, y = 0;  // the middle of the trace's first segment
};

// The middle of the first segment of the first saved trace of a net.
TracePoint FirstRoutedTrace() {
  int32_t cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0); t != 0;
       t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0)) {
    TraceRecord trace{};
    TraceVertexRecord a{}, b{};
    if (t == -1 || T_ReadTrace(t, trace) != 1 || trace.netId == 0 || trace.recordCount < 2) continue;
    if (T_ReadRecord(t, 1, a) != 1 || T_ReadRecord(t, 2, b) != 1) continue;
    return {trace.netId, (a.x + b.x) / 2, (a.y + b.y) / 2};
  }
  return {};
}

// The first saved trace that starts on a pin: the pin's point and its net.
TracePoint FirstTraceFromAPin() {
  int32_t cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0); t != 0;
       t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0)) {
    TraceRecord trace{};
    TraceVertexRecord a{};
    if (t == -1 || T_ReadTrace(t, trace) != 1 || trace.netId == 0 || trace.recordCount < 2) continue;
    if (T_ReadRecord(t, 1, a) == 1 && a.Kind() == KRN_REC_NODE) return {trace.netId, a.x, a.y};
  }
  return {};
}

// Nets dialog: the net selected by its name, its Route cell set to Disable.
void LeaveNetOutOfRouting(int32_t netId) {
  NetRecord net{};
  ASSERT_EQ(N_ReadNet(netId, net), 1);
  rt::User& u = rt::TheUser();
  layrt::RTMAIN& w = rt::Default<layrt::RTMAIN>();
  u.Click(w.F_FSI(0));
  u.Click(w.F_OST(6));
  layrt::RtNetsDialog& d = rt::Default<layrt::RtNetsDialog>();
  u.GridClick(d.NetTbl, 1, 0);
  u.SetText(d.DataBox, net.name);
  u.Key(13);
  ASSERT_EQ(d.NetTbl.TextMatrix(1, 0), net.name);
  u.GridDblClick(d.NetTbl, 1, 2);
  ASSERT_EQ(d.NetTbl.TextMatrix(1, 2), "Disable");
  u.Click(d.ButAccept);
}

// A net whose routing the user disabled in the nets dialog keeps the routes
// it has: "Reroute connection" clicked on one of them routes nothing new and
// must not take the old route away.
TEST_F(RouterWindow, RerouteOnANetLeftOutKeepsItsRoute) {
  ASSERT_TRUE(Start("VELMORA"));
  LoadBoard();
  Press(2, 1);
  ASSERT_NO_FATAL_FAILURE(Save());
  const int32_t routed = Pairs()[1];
  const TracePoint at = FirstRoutedTrace();
  ASSERT_NE(at.net, 0);
  ASSERT_NO_FATAL_FAILURE(LeaveNetOutOfRouting(at.net));

  Press(1, 1);
  ClickBoard(at.x, at.y);
  EXPECT_EQ(Pairs()[1], routed);
  ASSERT_NO_FATAL_FAILURE(Save());
  const saved_design::Report check = saved_design::CheckSavedDesign(layrt::Settings().clearance);
  EXPECT_EQ(check.joined, routed) << check.Describe();
}

// "Reroute component" rips up the component's routes and routes them again;
// a net left out of routing is never routed again, so the routes it has on
// the component stay, and its pins stay joined in the saved design.
TEST_F(RouterWindow, RerouteComponentKeepsTheRoutesOfANetLeftOut) {
  ASSERT_TRUE(Start("VELMORA"));
  LoadBoard();
  Press(2, 1);
  ASSERT_NO_FATAL_FAILURE(Save());
  const TracePoint pin = FirstTraceFromAPin();
  ASSERT_NE(pin.net, 0);
  NetRecord net{};
  ASSERT_EQ(N_ReadNet(pin.net, net), 1);
  const auto split = [&net] {
    const saved_design::Report check = saved_design::CheckSavedDesign(layrt::Settings().clearance);
    for (const saved_design::NetIslands& n : check.split)
      if (n.net == net.name) return n.islands;
    return 1;
  };
  ASSERT_EQ(split(), 1);
  ASSERT_NO_FATAL_FAILURE(LeaveNetOutOfRouting(pin.net));

  Press(1, 3);
  ClickBoard(pin.x, pin.y);
  ASSERT_NO_FATAL_FAILURE(Save());
  EXPECT_EQ(split(), 1) << net.name;
}

// The board outline is no connection: "Delete connection" clicked inside the
// board beside its edge, where no trace runs, leaves the outline that keeps
// routes off the edge, and the message line still names it there.
TEST_F(RouterWindow, DeletingAtTheBoardEdgeKeepsTheOutline) {
  ASSERT_TRUE(Start("VELMORA"));
  LoadBoard();
  Press(2, 1);
  const int32_t routed = Pairs()[1];
  // The example's outline runs along x = 0; the routes keep 2.5 mm off it.
  const int32_t x = 20000, y = 4000000;
  ClickBoard(x, y);  // no command pressed: only the readout
  ASSERT_EQ(W().F_MsgLine.Caption(), " OutLine. ");
  Press(6, 0);
  ClickBoard(x, y);
  EXPECT_EQ(W().F_MsgLine.Caption(), " OutLine. ");
  EXPECT_EQ(Pairs()[1], routed);
}

// The view after a command at a board point shows the routes the engine
// holds, as the board drawn afresh shows them: no copper of a deleted
// connection stays on it, a routed one is on it.
TEST_F(RouterWindow, TheViewAfterACommandAtAPointShowsTheRoutesAsTheyAre) {
  ASSERT_TRUE(Start("VELMORA"));
  LoadBoard();
  Press(2, 1);
  const NodeRecord pin = FirstPin();
  struct Case {
    const char* command;
    int32_t function, option;
  };
  for (const Case& c : {Case{"Delete connection", 6, 0}, Case{"Route connection", 1, 0},
                        Case{"Delete component routes", 6, 1}, Case{"Route component", 1, 2}}) {
    const int32_t before = Pairs()[1];
    Press(c.function, c.option);
    ClickBoard(pin.x, pin.y);
    ASSERT_NE(Pairs()[1], before) << c.command;
    EXPECT_EQ(PixelsOffTheRedraw(), 0) << c.command;
  }
}

}  // namespace
