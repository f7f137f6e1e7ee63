// The window's own File > Save after each pass, with the saved design loaded
// again; and the window given up in every state: closed during a pass, a
// second load, the process ending with a board loaded.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/win32.h"
#include "qrt_paths.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"
#include "router/strategies/dialogs/rtclrn.h"
#include "router/strategies/rtstrgsl.h"
#include "router/strategies/strategy_lines.h"
#include "router/strategies/strategy_record.h"
#include "tests/router/engine/copper_counts.h"
#include "tests/router/frontend/router_window_fixture.h"
#include "tests/router/saved_design_check.h"

namespace {

using lrt_test::CopperTally;

class RouterSaves : public layrt_test::RouterWindow {
 protected:
  // The engine's copper written once into the design without its routed
  // copper.
  static CopperTally SavedAfresh() {
    DeleteRoutedCopper();
    EXPECT_EQ(layrt::engine::LRT_ToQarto(), 1);
    return lrt_test::TallyDesignCopper();
  }
  // The design written to a file, the window closed, the file opened and the
  // window started on it with the board loaded.
  void SaveAndReopen() {
    const std::string saved = rt::testing::Fixture::TempRoot() + "/REOPENED.QDB";
    ASSERT_EQ(DB_SaveDataBase(saved.c_str()), 1);
    Send("QRTLAYRT,EX");
    KRN_ResetForTests();
    ASSERT_EQ(DB_LoadDataBase(saved.c_str()), 1);
    ASSERT_TRUE(Start("STANDARD"));
    LoadBoard();
  }
  static int32_t ViaMaskAt(int32_t x, int32_t y) {
    int32_t cursor = OM_GetFirst(DB_ViaMap());
    for (int32_t id; (id = OM_SearchMask(DB_ViaMap(), cursor, 0, 0)) != 0;) {
      ViaRecord r{};
      if (V_ReadVia(id, r) && r.x == x && r.y == y) return r.layerMask;
    }
    return 0;
  }
};

TEST_F(RouterSaves, EverySaveHoldsTheEnginesCopperOnce) {
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  const struct {
    const char* name;
    int32_t option;
  } passes[] = {{"route, test and clean up", 1}, {"via reduction", 2}, {"mitering", 9}};
  for (const auto& pass : passes) {
    SCOPED_TRACE(pass.name);
    if (pass.option == 9) {
      // Loaded again before the mitering, the routed copper comes back with
      // its connections, and a save writes the same copper (a stretch two
      // paths of one net shared is one copper then).
      const std::array<int32_t, 2> pairs = Pairs();
      const lrt_test::CopperCounts before = lrt_test::TallyDesignCopper().Once();
      SaveAndReopen();
      EXPECT_EQ(Pairs(), pairs);
      Save();
      EXPECT_EQ(lrt_test::TallyDesignCopper().Once(), before);
      U().AnswerBox(rt::vbYes, "Mitering terminates routing.");
      U().AnswerBox(rt::vbNo, "Miter fixed traces?");
    }
    Press(2, pass.option);
    Save();
    // Every routed connection joined by the saved copper, read apart from
    // the engine, and no two nets closer than the clearance.
    const saved_design::Report check = saved_design::CheckSavedDesign(layrt::Settings().clearance);
    EXPECT_GE(check.joined, Pairs()[1]) << check.Describe();
    EXPECT_TRUE(check.violations.empty()) << check.violations.size() << " violations\n" << check.Describe();
    EXPECT_TRUE(check.holes.empty()) << check.Describe();
    const CopperTally saved = lrt_test::TallyDesignCopper();
    EXPECT_EQ(saved.Written().vias, saved.Once().vias);
    const CopperTally afresh = SavedAfresh();
    EXPECT_EQ(saved.Written(), afresh.Written());
    EXPECT_EQ(saved.Once(), afresh.Once());
    EXPECT_GT(saved.Written().vias, 0);
  }
}

// A strategy's SETUP routes at its own clearance while the window's comes
// back after the run: each saved trace carries the clearance its copper was
// routed at, and the copper keeps the clearance its labels give.
TEST_F(RouterSaves, TheSavedCopperCarriesTheClearanceItWasRoutedAt) {
  constexpr int32_t kMil = 2540;
  const struct {
    const char* window;  // typed in mm
    int32_t windowUnits, setupMils;
  } cases[] = {{"0.3", 30000, 8}, {"0.2", 20000, 12}};
  const layrt::RouterSettings kept = layrt::Settings();  // they outlive the window
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    ASSERT_TRUE(Start("VELMORA"));
    LoadBoard();
    U().ClickMenu(W().M_Mm);
    U().OnShown("RTCLRN", [&](rt::Form& f) {
      auto& d = static_cast<layrt::RTCLRN&>(f);
      U().SetText(d.LaClearance, c.window);
      U().Click(d.BuAccept);
    });
    Press(0, 1);
    ASSERT_EQ(layrt::Settings().clearance, c.windowUnits);

    std::vector<std::string> lines;
    for (int32_t code :
         {layrt::kStrategySetup, layrt::kStrategyRoute, layrt::kStrategyTest, layrt::kStrategyCleanUp})
      for (const std::string& line : layrt::NewCommandLines(code, true)) lines.push_back(line);
    lines.emplace_back("END");
    std::vector<int32_t> words = layrt::StrategyWordsOfLines(lines, {});
    ASSERT_EQ(words[1], layrt::kStrategySetup);
    words[6] = c.setupMils;  // the SETUP's clearance
    ASSERT_TRUE(layrt::StoreStrategy("SETUP", words));
    U().OnShown("RTSTRGSL", [](rt::Form& f) {
      auto& m = static_cast<layrt::RTSTRGSL&>(f);
      U().Choose(m.List_Batch, "SETUP");
      U().Click(m.ComBut_Run);
    });
    Boxes();
    U().ClickMenu(W().M_Strategy);
    ASSERT_EQ(Boxes(), std::vector<std::string>{"Routing Completed."});
    ASSERT_EQ(layrt::Settings().clearance, c.windowUnits);
    ASSERT_GT(Pairs()[1], 0);
    Save();

    // Every gap the save wrote is the routed clearance (0 where a record
    // keeps none).
    const int32_t routed = c.setupMils * kMil;
    std::map<int32_t, int32_t> gaps;  // gap -> records
    int32_t cursor = OM_GetFirst(DB_TraceMap());
    for (int32_t id; (id = OM_SearchMask(DB_TraceMap(), cursor, 0, 0)) != 0;) {
      TraceRecord t{};
      ASSERT_EQ(T_ReadTrace(id, t), 1);
      for (int32_t i = 1; id > 0 && i <= t.recordCount; ++i) {
        TraceVertexRecord r{};
        ASSERT_EQ(T_ReadRecord(id, i, r), 1);
        if (!r.IsArc()) ++gaps[r.gap];
      }
    }
    gaps.erase(0);
    ASSERT_EQ(gaps.size(), 1u) << gaps.rbegin()->first;
    EXPECT_EQ(gaps.begin()->first, routed);
    // Read apart from the engine at the labelled clearance: no two nets
    // closer.
    const saved_design::Report check = saved_design::CheckSavedDesign(gaps.rbegin()->first);
    EXPECT_TRUE(check.violations.empty()) << check.violations.size() << " violations\n" << check.Describe();
    Send("QRTLAYRT,EX");
    KRN_ResetForTests();
    ASSERT_NE(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 0);
  }
  layrt::Settings() = kept;
}

// A strategy whose later passes run at a smaller clearance than its
// routing: the copper those passes move or lay beside the routed copper is
// kept only their clearance from it, and the saved design keeps every label
// its records give.
TEST_F(RouterSaves, ALaterPassAtAnotherClearanceLeavesLabelsTheCopperKeeps) {
  constexpr int32_t kMil = 2540;
  const struct {
    const char* name;
    int32_t routeMils, laterMils;
    std::vector<int32_t> later;  // the passes after the second SETUP
  } cases[] = {
      {"clean up", 12, 8, {layrt::kStrategyCleanUp}},
      {"via reduction", 12, 8, {layrt::kStrategyViaReduce, layrt::kStrategyCleanUp}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Start("VELMORA"));
    LoadBoard();
    std::vector<std::string> lines;
    const auto add = [&](int32_t code, int32_t mils) {
      for (std::string line : layrt::NewCommandLines(code, true)) {
        if (line.find("CLEARANCE") != std::string::npos)
          line = "     CLEARANCE " + std::to_string(mils) + " mils";
        lines.push_back(line);
      }
    };
    add(layrt::kStrategySetup, c.routeMils);
    add(layrt::kStrategyRoute, 0);
    add(layrt::kStrategySetup, c.laterMils);
    for (int32_t code : c.later) add(code, 0);
    lines.emplace_back("END");
    ASSERT_TRUE(layrt::StoreStrategy("TWO", layrt::StrategyWordsOfLines(lines, {})));
    U().OnShown("RTSTRGSL", [](rt::Form& f) {
      auto& m = static_cast<layrt::RTSTRGSL&>(f);
      U().Choose(m.List_Batch, "TWO");
      U().Click(m.ComBut_Run);
    });
    Boxes();
    U().ClickMenu(W().M_Strategy);
    ASSERT_EQ(Boxes(), std::vector<std::string>{"Routing Completed."});
    ASSERT_GT(Pairs()[1], 0);
    Save();
    const saved_design::Report check =
        saved_design::CheckSavedDesign(std::min(c.routeMils, c.laterMils) * kMil);
    EXPECT_TRUE(check.violations.empty()) << check.violations.size() << " violations\n" << check.Describe();
    Send("QRTLAYRT,EX");
    KRN_ResetForTests();
    ASSERT_NE(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 0);
  }
}

// A save the engine refuses (a pin of a routed net has left the design)
// gives up the board: the view no longer shows the routes it held.
TEST_F(RouterSaves, AFailedSaveLeavesNoRoutesOnTheView) {
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  Press(2, 1);
  int32_t nets = 0;
  const int32_t net = OM_SearchMask(DB_NetMap(), nets, 0, 0);
  int32_t nodes = 0;
  ASSERT_EQ(OM_Delete(N_NodeMap(net), OM_SearchMask(N_NodeMap(net), nodes, 0, 0)), 1);
  U().AnswerBox(rt::vbYes, "will overwrite");
  U().ClickMenu(W().M_Bsave);
  ASSERT_FALSE(layrt::Run().BoardLoaded);
  EXPECT_EQ(PixelsOffTheRedraw(), 0);
}

// A blind via the save re-creates keeps its mask, through the window's save
// and through a reload and another save.
TEST_F(RouterSaves, ABlindViaKeepsItsMask) {
  constexpr int32_t kBlind = 0x20000004;
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  Press(2, 1);
  Save();
  int32_t cursor = OM_GetFirst(DB_ViaMap());
  const int32_t via = OM_SearchMask(DB_ViaMap(), cursor, 0, 0);
  ViaRecord r{};
  ASSERT_EQ(V_ReadVia(via, r), 1);
  ASSERT_EQ(r.layerMask, 0x7FFFFFFE);
  ASSERT_EQ(V_ChangeViaLayMask(via, kBlind), 1);

  Save();
  EXPECT_EQ(ViaMaskAt(r.x, r.y), kBlind);
  SaveAndReopen();
  EXPECT_EQ(ViaMaskAt(r.x, r.y), kBlind);
  Save();
  EXPECT_EQ(ViaMaskAt(r.x, r.y), kBlind);
}

// Loaded twice and closed by the host's "EX", once during a pass and once
// after it: every block of the engine is freed each time, and the window
// loads the board again afterwards.
TEST_F(RouterSaves, ClosingInAnyStateFreesEverything) {
  const std::size_t before = win::GlobalBlocksAlive();
  for (bool duringAPass : {true, false}) {
    SCOPED_TRACE(duringAPass ? "during a pass" : "after a pass");
    ASSERT_TRUE(Start("STANDARD"));
    LoadBoard();
    LoadBoard();
    if (duringAPass) {
      U().Click(W().F_FSI(2));
      U().Queued().AfterPumps(3).HostCall([this] { Send("QRTLAYRT,EX"); }, "EX");
      U().Click(W().F_OST(1));
    } else {
      Press(2, 1);
      Send("QRTLAYRT,EX");
    }
    EXPECT_FALSE(layrt::Run().BoardLoaded);
    EXPECT_FALSE(W().Loaded());
    EXPECT_EQ(win::GlobalBlocksAlive(), before);
  }
}

// The host's "EX" while one of the window's modal dialogs is up closes both
// without a run-time error, and the router is no longer published as up.
TEST_F(RouterSaves, TheHostsCloseWhileADialogIsUpClosesBoth) {
  struct Case {
    int32_t function, option;
    const char* dialog;
  };
  for (const Case& c : {Case{0, 1, "RTCLRN"}, Case{0, 3, "RTWidth"}, Case{2, 7, "RTUNROUT"}}) {
    SCOPED_TRACE(c.dialog);
    ASSERT_TRUE(Start("STANDARD"));
    LoadBoard();
    bool shown = false;
    U().OnShown(c.dialog, [&](rt::Form&) {
      shown = true;
      Send("QRTLAYRT,EX");
    });
    Press(c.function, c.option);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(W().Loaded());
    EXPECT_FALSE(layrt::Run().BoardLoaded);
    EXPECT_EQ(E_GetString("QRTLAYRT"), nullptr);
  }
}

TEST_F(RouterSaves, ProcessExitWithABoardLoaded) {
  EXPECT_EXIT(
      {
        if (!Start("STANDARD")) std::exit(2);
        U().ClickMenu(W().M_Bload);
        std::exit(layrt::Run().BoardLoaded ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
