// The autorouter window on the bundled example as a user and the host drive
// it: variants, the board load, the passes with Stop, the save, strategies,
// the menu profile, the host commands and the zoom.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "frame/input_box.h"
#include "frame/system_tables.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/kernel_records.h"
#include "platform/kernel_test.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "qrt_paths.h"
#include "router/frontend/cls_qrtlayrt.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"
#include "router/frontend/rtshr.h"
#include "router/strategies/dialogs/rtdeviat.h"
#include "router/strategies/dialogs/rtexit.h"
#include "router/strategies/rtstrgsl.h"
#include "router/strategies/strategy_lines.h"
#include "router/strategies/strategy_record.h"
#include "tests/router/frontend/router_window_fixture.h"
#include "tests/router/saved_design_check.h"

namespace {

namespace fs = std::filesystem;
using layrt_test::RouterWindow;

TEST_F(RouterWindow, VariantFollowsRouterTypeExactly) {
  struct Case {
    const char* type;
    const char* caption;
    bool strategy;
  };
  for (const Case& c : {Case{nullptr, "Qarto32 - Standard Autorouter", false},
                        Case{"velmora", "Qarto32 - Standard Autorouter", false},
                        Case{"VELMORA", "Qarto32 - Velmora Autorouter", true}}) {
    ASSERT_TRUE(Start(c.type));
    EXPECT_EQ(W().Caption(), c.caption);
    EXPECT_EQ(W().M_Strategy.Visible(), c.strategy);
    EXPECT_FALSE(W().M_Bsave.Enabled());
    EXPECT_FALSE(W().M_View.Enabled());
    EXPECT_EQ(W().ToolbarGroup, layrt::kGroupNotLoaded);
    Send("QRTLAYRT,EX");
    EXPECT_FALSE(W().Loaded());
  }
}

TEST_F(RouterWindow, LoadRoutePassesAndSave) {
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  EXPECT_EQ(W().ToolbarGroup, layrt::kGroupLoaded);
  EXPECT_TRUE(W().M_Bsave.Enabled());
  EXPECT_EQ(W().F_MsgLineR.Caption(), " ");  // emptied when the group's function is pressed
  EXPECT_FALSE(W().F_FSI(1).Visible());      // the standard variant routes no single connection
  const std::array<int32_t, 2> before = Pairs();
  EXPECT_GT(before[0], 1);

  // Route, test and clean up: every connection of the example is routed.
  Press(2, 1);
  const std::array<int32_t, 2> routed = Pairs();
  EXPECT_EQ(routed[1], routed[0]);
  EXPECT_EQ(W().F_MsgLineR.Caption(), "Autorouting finished. 100.00 % of connections completed. ");
  EXPECT_FALSE(W().F_OST(1).Value());
  EXPECT_FALSE(W().StopButt.Visible());
  EXPECT_TRUE(layrt::Run().ResultsChanged);

  // A via the engine leaves in the design keeps its mask; the vias it writes
  // are through vias.
  const int32_t kept = V_CreateVia(0, 0, 1000000, 1000000, 1, 0x0C);
  ASSERT_NE(kept, 0);
  U().AnswerBox(rt::vbYes, "will overwrite");
  U().ClickMenu(W().M_Bsave);
  EXPECT_EQ(W().F_MsgLineR.Caption(), " ");
  // Read apart from the engine, the saved copper keeps the clearance at every
  // width and joins every routed connection.
  const saved_design::Report check = saved_design::CheckSavedDesign(layrt::Settings().clearance);
  EXPECT_TRUE(check.violations.empty()) << check.Describe();
  EXPECT_TRUE(check.holes.empty()) << check.Describe();
  EXPECT_EQ(check.joined, routed[1]) << check.Describe();
  int32_t cursor = OM_GetFirst(DB_ViaMap());
  for (int32_t via = OM_SearchMask(DB_ViaMap(), cursor, 0, 0); via != 0;
       via = OM_SearchMask(DB_ViaMap(), cursor, 0, 0)) {
    ViaRecord r{};
    ASSERT_EQ(V_ReadVia(via, r), 1);
    EXPECT_EQ(r.layerMask, via == kept ? 0x0C : 0x7FFFFFFE) << via;
    EXPECT_EQ(r.status & 0x8000, 0);
  }
  EXPECT_TRUE(layrt::Run().BoardLoaded);

  // The saved design, written to a file and read back, holds every route:
  // loaded again, the engine finds the connections routed that the pass
  // routed.
  const std::string saved = rt::testing::Fixture::TempRoot() + "/ROUTED.QDB";
  ASSERT_EQ(DB_SaveDataBase(saved.c_str()), 1);
  Send("QRTLAYRT,EX");
  KRN_ResetForTests();
  ASSERT_EQ(DB_LoadDataBase(saved.c_str()), 1);
  EXPECT_GT(OM_GetCount(DB_TraceMap()), 1);
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  const std::array<int32_t, 2> after = Pairs();
  EXPECT_EQ(after, routed);
  EXPECT_EQ(after[1], after[0]);
}

// The view shows the copper the engine routed: the middle of every routed
// segment, as saved, is drawn in a colour other than the background's.
TEST_F(RouterWindow, TheViewShowsTheRoutedCopper) {
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  Press(2, 1);
  Save();
  const std::optional<rt::gdi::Image> view = rt::gdi::SurfaceImage(W().ViewPicture.hDC());
  ASSERT_TRUE(view.has_value());
  const layed::ViewState& v = layed::View();
  const rt::gdi::COLORREF background = view->At(0, 0);
  int32_t segments = 0, shown = 0;
  int32_t cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t t; (t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0)) != 0;) {
    TraceRecord trace{};
    if (t < 0 || T_ReadTrace(t, trace) == 0) continue;
    TraceVertexRecord a{}, b{};
    for (int32_t i = 1; i < trace.recordCount && T_ReadRecord(t, i, a) && T_ReadRecord(t, i + 1, b); ++i) {
      const double x = (a.x + b.x) / 2.0, y = (a.y + b.y) / 2.0;
      const int32_t px = static_cast<int32_t>(view->width / 2 + (x - v.viewCentreX) / v.viewZoom);
      const int32_t py = static_cast<int32_t>(view->height / 2 - (y + v.viewCentreNegY) / v.viewZoom);
      if (px < 0 || py < 0 || px >= view->width || py >= view->height) continue;
      ++segments;
      shown += view->At(px, py) != background ? 1 : 0;
    }
  }
  ASSERT_GT(segments, 20);
  EXPECT_EQ(shown, segments);
}

TEST_F(RouterWindow, StopEndsTheRoutingPassInterrupted) {
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  // Stopped after two pumps: only part of the connections can be done.
  const std::string line = PressStopped(2, 1, 2);
  EXPECT_EQ(line.rfind("Autorouting interrupted. ", 0), 0u) << line;
  EXPECT_TRUE(line.ends_with(" % of connections completed. ")) << line;
  EXPECT_EQ(line.find("100.00"), std::string::npos) << line;
  EXPECT_FALSE(layrt::Run().StopRequested);
  EXPECT_FALSE(W().StopButt.Visible());
  // The interrupted pass shows its own line first.
  layrt::Run().PassRunning = 1;
  U().Queued().AfterPumps(1).Click(W().StopButt);
  layrt::RunAutoroutePass();
  const std::string interrupted = W().F_MsgLineR.Caption();
  EXPECT_EQ(interrupted.rfind("Completed: ", 0), 0u) << interrupted;
  EXPECT_TRUE(interrupted.ends_with(" %. Process Interrupted. ")) << interrupted;
  layrt::Run().PassRunning = 0;
}

// Via reduction routes nothing: its line gives the board's share of routed
// connections, and a stopped reduction says so with its own progress.
TEST_F(RouterWindow, ViaReductionShowsTheBoardsShareRouted) {
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  Press(2, 1);
  ASSERT_EQ(W().LastPercentage, 100);
  const std::string line = PressStopped(2, 2, 2);
  EXPECT_EQ(line.rfind("Removing Vias. Completed: ", 0), 0u) << line;
  EXPECT_TRUE(line.ends_with(" %. Process Interrupted. ")) << line;
  EXPECT_EQ(W().LastPercentage, 100);
  Press(2, 2);
  EXPECT_EQ(W().F_MsgLineR.Caption(), "Removing Vias finished.100.00 % of connections completed. ");
  EXPECT_EQ(W().LastPercentage, 100);
  EXPECT_EQ(Pairs()[1], Pairs()[0]);
}

TEST_F(RouterWindow, ProfileFailuresCloseTheWindow) {
  struct Case {
    std::string profile;  // empty: no file
    bool unreadable;      // else a line that cannot be stored
  };
  for (const Case& c :
       {Case{"", true}, Case{"FSI,1,0,0,Not Loaded\r\n", true}, Case{"FSI,12,0,0,Bad\r\nENDMENU\r\n", false},
        // a selected function beyond the eleven buttons
        Case{"FSI,1,0,0,Not Loaded\r\nFSI,2,11,11,Loaded\r\nENDMENU\r\n", false}}) {
    fs::remove(program_ + "/ROUTFSI.MEN");
    if (!c.profile.empty()) std::ofstream(program_ + "/ROUTFSI.MEN", std::ios::binary) << c.profile;
    Boxes();
    EXPECT_FALSE(Start("STANDARD")) << c.profile;
    const std::vector<std::string> shown = Boxes();
    if (c.unreadable) {
      // The file's path, then the numbered message, once.
      ASSERT_EQ(shown.size(), 2u) << c.profile;
      EXPECT_EQ(shown[0].rfind("Can't read file: ", 0), 0u) << shown[0];
      EXPECT_TRUE(shown[0].ends_with("ROUTFSI.MEN")) << shown[0];
      EXPECT_EQ(shown[1], "Cant Read Menu Profile");
    } else {
      EXPECT_EQ(shown, std::vector<std::string>{"Unknown Error"});
    }
    EXPECT_FALSE(W().Loaded());
  }
}

TEST_F(RouterWindow, StrategiesRunStoredCommands) {
  ASSERT_TRUE(Start("VELMORA"));
  LoadBoard();
  auto store = [](const std::string& name, std::vector<int32_t> words, size_t dropBytes = 0) {
    const int32_t f = F_CreateFile(0, ("LROUTER_BATCH_" + name).c_str());
    ASSERT_NE(f, 0);
    ASSERT_EQ(F_Write(f, words.data(), static_cast<int32_t>(words.size() * 4 - dropBytes)),
              static_cast<int32_t>(words.size() * 4 - dropBytes));
  };
  // Selects the strategy in the manager and runs it; `gone` deletes its
  // object behind the manager's back first.
  auto run = [this](const std::string& name, bool gone = false) {
    U().OnShown("RTSTRGSL", [name, gone](rt::Form& f) {
      auto& m = static_cast<layrt::RTSTRGSL&>(f);
      U().Choose(m.List_Batch, name);
      if (gone) OM_Delete(DB_FileMap(), layrt::FindStrategyObject(name));
      U().Click(m.ComBut_Run);
    });
    U().ClickMenu(W().M_Strategy);
    return Boxes();
  };

  // Version 1 FANOUT with its own numbers ignored, a SETUP that closes
  // layer 2 to power nets, then END.
  store("ONE", {1, 6, 80, 2, 1, 2, 3, 4, 0, 1, 1, 8, 0, 0, 0x4, 0, 20, 40, 20, 2, 2, 0});
  EXPECT_EQ(run("ONE"), (std::vector<std::string>{"Routing Completed."}));
  const layrt::RouterFanoutRecord& f = layrt::Settings().fanout;
  EXPECT_EQ((std::array<int32_t, 5>{f.minDistance, f.maxDistance, f.deviation, f.sharedDistance, f.flags}),
            (std::array<int32_t, 5>{76200, 762000, 127000, 127000, 11}));
  EXPECT_EQ(layrt::Settings().record.power[2], 1);  // the SETUP is undone
  EXPECT_FALSE(layrt::Run().StrategyToRun);

  store("TWO", {2, 6, 80, 0, 10, 20, 5, 5, 1, 1, 1, 0});
  run("TWO");
  EXPECT_EQ(layrt::Settings().fanout.flags, 1);
  EXPECT_EQ(layrt::Settings().fanout.maxDistance, 50800);

  store("MISSING", {1, 0});
  EXPECT_EQ(run("MISSING", true), (std::vector<std::string>{"Can't find selected Strategy"}));
  store("THREE", {3, 0});
  EXPECT_EQ(run("THREE"), (std::vector<std::string>{"Unknown version of Strategy file"}));
  store("SHORT", {1, 3, 7, 80}, 2);
  EXPECT_EQ(run("SHORT"),
            (std::vector<std::string>{"Invalid format of Strategy file", "Routing Completed."}));
  store("SKIP", {1, 9, 0});
  EXPECT_EQ(run("SKIP"), (std::vector<std::string>{"Routing Completed."}));

  // Values beyond 32 bits once in database units saturate: a delta far out
  // is no limit, a distance the largest there is; nothing wraps. (The ROUTE
  // routes no nets.)
  int32_t far[2];
  const double huge = 1e300;
  std::memcpy(far, &huge, sizeof huge);
  store("FAR", {2, 1, 0, 0, 0, 3, far[0], far[1], far[0], far[1], 1, 1, 3, 0});
  EXPECT_EQ(run("FAR"), (std::vector<std::string>{"Routing Completed."}));
  const layrt::RouterFanoutRecord keptFanout = layrt::Settings().fanout;
  store("WIDE", {2, 6, 80, 2, -1000000000, 1000000000, 5, 5, 0, 0, 0, 0});
  EXPECT_EQ(run("WIDE"), (std::vector<std::string>{"Routing Completed."}));
  EXPECT_EQ(layrt::Settings().fanout.minDistance, INT32_MIN);
  EXPECT_EQ(layrt::Settings().fanout.maxDistance, INT32_MAX);
  layrt::Settings().fanout = keptFanout;  // the settings outlive the window

  // A SETUP's clearance or width beyond the board's range is refused by
  // name, and the run goes on at the values it had.
  const std::string refused = "Value out of range: routing parameters: ";
  const std::string code = "\nErrorCode =  422 ErrorFunc = 324";
  for (const auto& [clearance, width, message] :
       {std::tuple{100000, 20, refused + "clearance = 254000000" + code},
        std::tuple{8, 100000, refused + "power width = 254000000" + code}}) {
    store("HUGE", {2, 8, 1 << 2, 0, 1 << 2, 1 << 2, clearance, width, 8, 1, 1, 0});
    EXPECT_EQ(run("HUGE"), (std::vector<std::string>{message, "Routing Completed."}));
    OM_Delete(DB_FileMap(), layrt::FindStrategyObject("HUGE"));
  }
}

// Closing the window while a strategy runs is refused as during a pass
// started from the toolbar: the run goes on to its end on the loaded board
// (closed, the engine would lose the board under the running pass). The
// host's close waits for the run to stop.
TEST_F(RouterWindow, ClosingTheWindowDuringAStrategyRunIsRefused) {
  ASSERT_TRUE(Start("VELMORA"));
  LoadBoard();
  std::vector<std::string> lines;
  for (int32_t code : {layrt::kStrategyRoute, layrt::kStrategyTest, layrt::kStrategyCleanUp})
    for (const std::string& line : layrt::NewCommandLines(code, true)) lines.push_back(line);
  lines.emplace_back("END");
  ASSERT_TRUE(layrt::StoreStrategy("NIGHT", layrt::StrategyWordsOfLines(lines, {})));
  U().OnShown("RTSTRGSL", [](rt::Form& f) {
    auto& m = static_cast<layrt::RTSTRGSL&>(f);
    U().Choose(m.List_Batch, "NIGHT");
    // The person closes the window a few steps into the routing.
    U().Queued().AfterPumps(3).Close(W());
    U().Click(m.ComBut_Run);
  });
  Boxes();
  U().ClickMenu(W().M_Strategy);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Routing Completed."}));
  EXPECT_TRUE(W().Loaded());
  EXPECT_TRUE(layrt::Run().BoardLoaded);
  const std::array<int32_t, 2> routed = Pairs();
  EXPECT_EQ(routed[1], routed[0]);
  EXPECT_TRUE(W().M_Bsave.Enabled());

  // The host's close stops the run and closes the window once it has
  // stopped, without the run's closing word.
  U().OnShown("RTSTRGSL", [this](rt::Form& f) {
    auto& m = static_cast<layrt::RTSTRGSL&>(f);
    U().Choose(m.List_Batch, "NIGHT");
    U().Queued().AfterPumps(3).HostCall([this] { Send("QRTLAYRT,EX"); }, "EX");
    U().Click(m.ComBut_Run);
  });
  U().ClickMenu(W().M_Strategy);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_FALSE(W().Loaded());
  EXPECT_FALSE(layrt::Run().BoardLoaded);
}

// A stored SETUP whose clearance or a width is no whole mil (a hand-made
// file) stops the strategy as unreadable before its ROUTE, which would lay
// copper touching other nets or without width.
TEST_F(RouterWindow, AStoredSetupWithoutClearanceOrWidthStopsTheStrategy) {
  ASSERT_TRUE(Start("VELMORA"));
  LoadBoard();
  std::vector<std::string> lines;
  for (int32_t code : {layrt::kStrategySetup, layrt::kStrategyRoute})
    for (const std::string& line : layrt::NewCommandLines(code, true)) lines.push_back(line);
  lines.emplace_back("END");
  const std::vector<int32_t> words = layrt::StrategyWordsOfLines(lines, {});
  ASSERT_EQ(words[1], layrt::kStrategySetup);
  // Words 6, 7 and 8: the clearance, the power and the signal width in mils.
  for (const size_t at : {6u, 7u, 8u}) {
    std::vector<int32_t> zero = words;
    zero[at] = 0;
    ASSERT_TRUE(layrt::StoreStrategy("ZERO", zero));
    U().OnShown("RTSTRGSL", [](rt::Form& f) {
      auto& m = static_cast<layrt::RTSTRGSL&>(f);
      U().Choose(m.List_Batch, "ZERO");
      U().Click(m.ComBut_Run);
    });
    Boxes();
    U().ClickMenu(W().M_Strategy);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Invalid format of Strategy file", "Routing Completed."}))
        << at;
    EXPECT_EQ(Pairs()[1], 0) << at;
  }
}

// The routing scheme accepted without vias holds after a strategy run, as
// its dialog still shows: the next routing from the toolbar lays no via.
TEST_F(RouterWindow, TheAcceptedSchemeHoldsAfterAStrategyRun) {
  ASSERT_TRUE(Start("VELMORA"));
  LoadBoard();
  U().OnShown("RTDeviat", [](rt::Form& f) {
    auto& d = static_cast<layrt::RTDeviat&>(f);
    U().Click(d.ChVias);
    U().Click(d.Com_Accept);
  });
  Press(0, 2);
  ASSERT_TRUE(layrt::StoreStrategy("NOTHING", layrt::StrategyWordsOfLines({"END"}, {})));
  U().OnShown("RTSTRGSL", [](rt::Form& f) {
    auto& m = static_cast<layrt::RTSTRGSL&>(f);
    U().Choose(m.List_Batch, "NOTHING");
    U().Click(m.ComBut_Run);
  });
  U().ClickMenu(W().M_Strategy);
  ASSERT_EQ(Boxes(), (std::vector<std::string>{"Routing Completed."}));
  U().OnShown("RTDeviat", [](rt::Form& f) {
    auto& d = static_cast<layrt::RTDeviat&>(f);
    EXPECT_EQ(d.ChVias.Value(), 0);
    U().Click(d.Com_Cancel);
  });
  Press(0, 2);
  Press(2, 1);
  ASSERT_GT(Pairs()[1], 0);
  Save();
  int32_t vias = 0, cursor = OM_GetFirst(DB_ViaMap());
  for (int32_t v; (v = OM_SearchMask(DB_ViaMap(), cursor, 0, 0)) != 0;) ++vias;
  EXPECT_EQ(vias, 0);
}

TEST_F(RouterWindow, ErrorTextsAndMessages) {
  EXPECT_EQ(layrt::RouterErrorText(305), "Undefined error.");
  EXPECT_EQ(layrt::RouterErrorText(202), "");
  EXPECT_EQ(layrt::RouterErrorText(418), "Erorr reading Trace.");
  ASSERT_TRUE(Start("STANDARD"));
  Boxes();
  layrt::ShowRouterMessage(23, "U7");
  layrt::ShowRouterMessage(5, "");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Component: U7 not found", "Unknown Error"}));
}

TEST_F(RouterWindow, HostCommandsAndZoom) {
  ASSERT_TRUE(Start("VELMORA"));
  layed::ViewState& v = layed::View();
  for (const char* ignored : {"QRTLAYRT", "", "QRTLAYED,EX", "qrtlayrt,EX", "QRTLAYRT,FL", "QRTLAYRT,BL,1"})
    Send(ignored);
  EXPECT_TRUE(W().Loaded());
  for (auto [button, zoom] : {std::pair{0, 2413}, std::pair{1, 2667}}) {
    v.viewZoom = 2540;
    W().cmdMagnify(static_cast<int16_t>(button)).Click.raise();
    EXPECT_EQ(v.viewZoom, zoom);
  }
  v.viewZoom = 2540;
  U().SetText(W().ZoomCombo, "abc");
  U().Key(13);
  EXPECT_EQ(v.viewZoom, 2540);
  Boxes();
  U().OnShown("QrtInpBG", [](rt::Form& f) {
    auto& box = static_cast<frame::QrtInpBG&>(f);
    rt::TheUser().SetText(box.InpText, "NOSUCH");
    rt::TheUser().Click(box.InpOK);
  });
  U().Choose(W().ZoomMode, "Component");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Component: NOSUCH not found"}));

  // "FL" centres the view; "BL" zooms to a box and leaves no redraw marked
  // running, also when its box is empty or beyond the coordinate space.
  const std::string h = std::to_string(DB_CurHier());
  Send("QRTLAYRT,FL,2500000,3000000," + h);
  EXPECT_EQ(v.viewCentreX, 2500000);
  EXPECT_EQ(v.viewCentreNegY, -3000000);
  v.viewZoom = 2540;
  for (const char* box : {"0,1000,5000,5000,5000,6000", "1000,1000,0,0,230000000,0",
                          "-2000000,-1000000,3000000,2000000,1000000,1000000"}) {
    Send(std::string("All,BL,") + box + "," + h);
    EXPECT_EQ(W().RedrawBusy, 0) << box;
  }
  EXPECT_EQ(v.viewCentreX, 2000000);
  EXPECT_NE(v.viewZoom, 2540);

  Send("All,EX");
  EXPECT_FALSE(W().Loaded());
  EXPECT_EQ(sink_.received.back(), "QRTLAYRT|SHUTDOWN");
}

TEST_F(RouterWindow, SnapToGridAndNoSnapAtZero) {
  ASSERT_TRUE(Start("VELMORA"));
  layrt::RTMAIN& w = W();
  struct Case {
    int32_t x, y, expectX, expectY;
  };
  frame::Tables().snapStep = 2540;
  for (const Case& c : {Case{1269, -1270, 0, -2540}, Case{3810, 5000, 5080, 5080}}) {
    int32_t unchanged = 0, x = c.x, y = c.y;
    w.SnapRouterPoint(unchanged, x, y);
    EXPECT_EQ(x, c.expectX);
    EXPECT_EQ(y, c.expectY);
  }
  frame::Tables().snapStep = 0;
  int32_t unchanged = 0, x = 1234, y = 567;
  w.SnapRouterPoint(unchanged, x, y);
  EXPECT_EQ(x, 1234);
  EXPECT_EQ(y, 567);
  EXPECT_EQ(unchanged, 0);
}

TEST_F(RouterWindow, VelmoraCommandsAtBoardPoints) {
  ASSERT_TRUE(Start("VELMORA"));
  LoadBoard();
  // A pin of the first net, as a view pixel.
  const NodeRecord pin = FirstPin();

  // The readout and the object under the cursor.
  ClickBoard(pin.x, pin.y);
  EXPECT_EQ(W().F_Xpos.Caption().rfind("X= ", 0), 0u);
  EXPECT_NE(W().F_MsgLine.Caption().find("Component"), std::string::npos) << W().F_MsgLine.Caption();

  // Route, re-route and delete the connection at the pin, then the routes of
  // its component: each changes the count of routed connections by its step
  // and leaves the window idle.
  struct Case {
    int32_t function, option, routedChange;
  };
  for (const Case& c : {Case{1, 0, 1}, Case{1, 1, 0}, Case{6, 0, -1}, Case{1, 0, 1}, Case{6, 1, -1}}) {
    const int32_t before = Pairs()[1];
    Press(c.function, c.option);
    ClickBoard(pin.x, pin.y);
    EXPECT_EQ(Pairs()[1] - before, c.routedChange) << c.function << "," << c.option;
    EXPECT_EQ(W().CommandState, layrt::kStateIdle);
    EXPECT_TRUE(W().M_File.Enabled());
  }
  // The component at the pin, a connection per step.
  Press(1, 2);
  ClickBoard(pin.x, pin.y);
  EXPECT_EQ(W().F_MsgLineR.Caption().rfind("Routing component completed:  ", 0), 0u)
      << W().F_MsgLineR.Caption();
  // Outside the board nothing runs.
  layrt::ShowStatusLine("-");
  ClickBoard(pin.x, -50000);
  EXPECT_EQ(W().F_MsgLineR.Caption(), "- ");

  // Box zoom: Shift+B, then two corners.
  const int32_t zoom = layed::View().viewZoom;
  U().Key('B', 1);
  ClickBoard(pin.x, pin.y);
  EXPECT_EQ(W().CommandState, layrt::kStateBox);
  ClickBoard(pin.x + 2540000, pin.y + 1270000, 1);
  EXPECT_EQ(W().CommandState, layrt::kStateIdle);
  EXPECT_LT(layed::View().viewZoom, zoom);
}

// A connection routed, a fanout dragged or copper deleted at a board point
// changes the routes as a pass does: closing the window asks what becomes of
// them, and "Update Database and Exit" writes them.
TEST_F(RouterWindow, ClosingAfterAPointCommandAsksForTheRoutes) {
  struct Case {
    int32_t function, option;
    bool routeFirst;
  };
  for (const Case& c : {Case{1, 0, false}, Case{6, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.function) + "," + std::to_string(c.option));
    ASSERT_EQ(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 1);
    ASSERT_TRUE(Start("VELMORA"));
    LoadBoard();
    if (c.routeFirst) {
      Press(2, 1);
      Save();
      // A fresh load, its routes not fixed: the design holds them, nothing
      // is new.
      U().ClickMenu(W().M_BloadOptionsFixPrerouted);
      LoadBoard();
    }
    const NodeRecord pin = FirstPin();
    const int32_t before = Pairs()[1];
    Press(c.function, c.option);
    ClickBoard(pin.x, pin.y);
    const int32_t after = Pairs()[1];
    ASSERT_NE(after, before);
    bool asked = false;
    U().OnShown("RTExit", [&asked](rt::Form& f) {
      asked = true;
      U().Click(static_cast<layrt::RTExit&>(f).Command3);
    });
    U().ClickMenu(W().M_Exit);
    ASSERT_FALSE(W().Loaded());
    EXPECT_TRUE(asked);
    // The design now holds exactly the engine's routes.
    ASSERT_TRUE(Start("VELMORA"));
    LoadBoard();
    EXPECT_EQ(Pairs()[1], after);
    Send("QRTLAYRT,EX");
  }
}

// Loading the board again after routing asks first: No keeps the engine's
// routes, Yes loads the board as the design holds it. A board with nothing
// routed since its load is loaded again without a question. Each answer is
// judged by the copper the router's save then puts into the design.
TEST_F(RouterWindow, LoadingAgainAfterRoutingAsksBeforeDroppingTheRoutes) {
  const auto joined = [] { return saved_design::CheckSavedDesign(layrt::Settings().clearance).joined; };
  ASSERT_TRUE(Start("VELMORA"));
  const int32_t unrouted = joined();
  LoadBoard();
  Boxes();
  LoadBoard();
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  Press(2, 1);
  U().AnswerBox(rt::vbNo, "drops the router results not saved");
  U().ClickMenu(W().M_Bload);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(layrt::Run().BoardLoaded);
  Save();
  const int32_t routed = joined();
  EXPECT_GT(routed, unrouted);
  // Routed again from the bare design, then loaded again with Yes: the save
  // writes the board as the design held it.
  DeleteRoutedCopper();
  ASSERT_EQ(joined(), unrouted);
  LoadBoard();
  Press(2, 1);
  Boxes();
  U().AnswerBox(rt::vbYes, "drops the router results not saved");
  U().ClickMenu(W().M_Bload);
  EXPECT_EQ(Boxes().size(), 1u);
  Save();
  EXPECT_EQ(joined(), unrouted);
}

TEST_F(RouterWindow, AReloadKeepsEachNetsEditedSettings) {
  using namespace layrt::engine;
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  auto rowWidth = [](int32_t row) {
    int32_t count = 0, zero = 0, enabled = 0, width = 0, via = 0;
    int16_t power = 0, fanout = 0;
    char name[256];
    LRT_InitAllNetsToBuffer();
    EXPECT_EQ(LRT_ReInitSelectedNets(0, "*", &count, &zero), 1);
    EXPECT_EQ(LRT_GetNetsRowData(row, name, &enabled, &width, &via, &power, &fanout), 1);
    return std::pair{width, power != 0};
  };
  const auto [classWidth, power] = rowWidth(2);
  EXPECT_EQ(classWidth, power ? 76200 : 38100);
  // The nets dialog's edit of the first row, accepted.
  rowWidth(1);
  ASSERT_EQ(LRT_ChangeWidthNet(1, 12700), 1);
  LRT_SaveAllNetsFromBuffer();
  LoadBoard();
  EXPECT_EQ(rowWidth(1).first, 12700);
  EXPECT_EQ(rowWidth(2).first, classWidth);
}

TEST_F(RouterWindow, SinglePinFanoutIsDraggedFromAnSmdPin) {
  ASSERT_TRUE(Start("VELMORA"));
  LoadBoard();
  // A pin of an 0805 part.
  NodeRecord smd{};
  int32_t nets = 0;
  N_SetNodeView(1);
  for (int32_t net = OM_SearchMask(DB_NetMap(), nets, 0, 0); net != 0 && smd.layoutComponentId == 0;
       net = OM_SearchMask(DB_NetMap(), nets, 0, 0)) {
    int32_t nodes = 0;
    for (int32_t node = OM_SearchMask(N_NodeMap(net), nodes, 0, 0); node != 0;
         node = OM_SearchMask(N_NodeMap(net), nodes, 0, 0)) {
      NodeRecord r{};
      LayoutComponentRecord c{};
      if (N_ReadNode(net, node, r) == 1 && L_ReadComponent(r.layoutComponentId, c) == 1 &&
          std::string(O_GetName(S_Symbol(c.packageId))) == "C0805") {
        smd = r;
        break;
      }
    }
  }
  ASSERT_NE(smd.layoutComponentId, 0);
  Press(1, 7);
  ClickBoard(smd.x, smd.y);
  EXPECT_EQ(W().CommandState, layrt::kStateFanoutDrag);
  EXPECT_FALSE(W().M_File.Enabled());
  ClickBoard(smd.x + 254000, smd.y);
  EXPECT_EQ(W().CommandState, layrt::kStateIdle);
  EXPECT_TRUE(W().M_File.Enabled());
  // The view shows the new fanout as the board drawn afresh does.
  EXPECT_EQ(PixelsOffTheRedraw(), 0);
}

TEST_F(RouterWindow, APinInTwoNetsIsReportedAndClosesTheWindow) {
  // The second net takes a pin of the first one.
  int32_t cursor = 0;
  const int32_t first = OM_SearchMask(DB_NetMap(), cursor, 0, 0);
  const int32_t second = OM_SearchMask(DB_NetMap(), cursor, 0, 0);
  ASSERT_NE(second, 0);
  N_SetNodeView(1);
  int32_t nodes = 0;
  const int32_t node = OM_SearchMask(N_NodeMap(first), nodes, 0, 0);
  NodeRecord pin{};
  ASSERT_EQ(N_ReadNode(first, node, pin), 1);
  const int32_t added = N_CreateNode(second, 0, 0, 0, 0, 0);
  ASSERT_EQ(N_ChangeNode(second, added, pin.layoutComponentId, pin.layoutEntry), 1);
  const std::string firstName = O_GetName(N_Net(first));
  const std::string secondName = O_GetName(N_Net(second));

  ASSERT_TRUE(Start("STANDARD"));
  Boxes();
  U().ClickMenu(W().M_Bload);
  const std::vector<std::string> shown = Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Merged nets on the board: " + firstName + " & " + secondName +
                          "\nErrorCode =  404 ErrorFunc = 300");
  EXPECT_FALSE(layrt::Run().BoardLoaded);
  EXPECT_FALSE(W().Loaded());
  // The design stays open as it was.
  EXPECT_NE(DB_DataBase(), 0);
  EXPECT_EQ(OM_GetCount(DB_TraceMap()), 1);
  EXPECT_EQ(OM_GetCount(DB_ViaMap()), 0);
  NodeRecord kept{};
  EXPECT_EQ(N_ReadNode(second, added, kept), 1);
  EXPECT_EQ(kept.layoutComponentId, pin.layoutComponentId);
}

// A part moved beyond the board outline: the load names its pad and closes
// the window, and the design stays as it was.
TEST_F(RouterWindow, APadOffTheBoardIsNamedAndClosesTheWindow) {
  int32_t cursor = OM_GetFirst(DB_LayCompMap());
  const int32_t comp = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0);
  ASSERT_NE(comp, 0);
  ASSERT_EQ(O_ChangePosition(L_Component(comp), 10500000, 4000000), 1);
  const std::string name = O_GetName(L_Component(comp));

  ASSERT_TRUE(Start("STANDARD"));
  Boxes();
  U().ClickMenu(W().M_Bload);
  const std::vector<std::string> shown = Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            "Pad position outside of board.\nPad of " + name + " pin 1\nErrorCode =  406 ErrorFunc = 401");
  EXPECT_FALSE(layrt::Run().BoardLoaded);
  EXPECT_FALSE(W().Loaded());
  EXPECT_NE(DB_DataBase(), 0);
  EXPECT_EQ(OM_GetCount(DB_TraceMap()), 1);
  LayoutComponentRecord kept{};
  ASSERT_EQ(L_ReadComponent(comp, kept), 1);
  EXPECT_EQ(std::make_pair(kept.x, kept.y), std::make_pair(10500000, 4000000));
}

}  // namespace
