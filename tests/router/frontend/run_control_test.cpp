// The run control against a scripted engine: the load's steps and their
// failures, the progress of the routing pass and Stop, the clean-up cycles,
// and the board the window gives up after a failed save or mitering.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "qrt_paths.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"
#include "router/frontend/rtshr.h"
#include "router/strategies/dialogs/rtunrout.h"
#include "router/strategies/dialogs/rtwlayer.h"
#include "router/strategies/rtstrgds.h"
#include "router/strategies/rtstrgsl.h"
#include "router/strategies/strategy_record.h"
#include "tests/router/frontend/router_window_fixture.h"
#include "tests/router/frontend/scripted_engine/scripted_engine.h"

namespace {

using layrt_test::RouterWindow;
using Lines = std::vector<std::string>;

// The same path goes to dlopen here and to the router, so both should meet one loaded copy of the
// library and the script set by a test is the one the router's calls read.
constexpr const char* kScriptedEngine = QRT_BINARY_DIR "/bin/libscripted_engine.so";

// Runs the router window on the scripted engine. A test fills in Script() to decide how the engine
// answers, drives the window, then reads back the recorded calls and the captions caught on the
// way.
class ScriptedRun : public RouterWindow {
 protected:
  // The engine path has to be in place before the base fixture starts. The script is reset first,
  // so nothing set by an earlier test carries over.
  void SetUp() override {
    handle_ = dlopen(kScriptedEngine, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    auto script = reinterpret_cast<scripted_engine::Script* (*)()>(dlsym(handle_, "ScriptedEngine"));
    ASSERT_NE(script, nullptr);
    script_ = script();
    *script_ = scripted_engine::Script{};
    layrt::engine::SetEngineLibraryPath(kScriptedEngine);
    RouterWindow::SetUp();
  }
  // Undoes SetUp with the window going first, while the engine is still loaded. The null checks
  // matter because googletest runs TearDown even when an ASSERT has ended SetUp early. The script
  // is reset before dlclose because it lives in the library and its onCall may hold a pointer to
  // this fixture.
  void TearDown() override {
    RouterWindow::TearDown();
    layrt::engine::SetEngineLibraryPath(nullptr);
    if (script_) *script_ = scripted_engine::Script{};
    if (handle_) dlclose(handle_);
  }
  scripted_engine::Script& Script() { return *script_; }
  // The progress line as each call of one of `names` finds it, from now on.
  Lines& LinesAt(std::vector<std::string> names) {
    // The returned reference is to the one shared list: it keeps growing as calls arrive, and a
    // further LinesAt empties it for earlier holders too.
    lines_.clear();
    // The names are captured by value because the hook outlives this call. Assigning a fresh
    // Script drops the hook, so a test resets the script before it calls LinesAt, not after.
    Script().onCall = [this, names](const std::string& name) {
      if (std::find(names.begin(), names.end(), name) != names.end())
        lines_.push_back(name + "|" + W().F_MsgLineR.Caption());
    };
    return lines_;
  }
  // Counts exact matches. An engine call recorded with its argument needs that in the name too, as
  // in "LRT_DBaseClose 0".
  int32_t Calls(const std::string& name) {
    return static_cast<int32_t>(std::count(Script().calls.begin(), Script().calls.end(), name));
  }
  // The window as it is once the engine holds no board.
  void ExpectBoardGivenUp() {
    EXPECT_FALSE(layrt::Run().BoardLoaded);
    EXPECT_EQ(W().ToolbarGroup, layrt::kGroupNotLoaded);
    EXPECT_FALSE(W().M_View.Enabled());
    EXPECT_FALSE(W().M_Strategy.Enabled());
    EXPECT_FALSE(W().M_Bsave.Enabled());
    EXPECT_TRUE(W().M_Bload.Enabled());
    EXPECT_TRUE(W().Loaded());
  }

 private:
  // script_ points into the library held by handle_, so it is valid only until dlclose.
  void* handle_ = nullptr;
  scripted_engine::Script* script_ = nullptr;
  Lines lines_;
};

// Paired by index with kLoadTexts. The script's failingLoadStep counts from 1, so step n is entry
// n - 1 in both lists.
const Lines kLoadSteps = {"LRT_LoadComponents", "LRT_LoadNets", "LRT_PrepareBoxes", "LRT_PreloadingTraces",
                          "LRT_BuildSortTree"};
const Lines kLoadTexts = {"Loading components and symbols... ", "Loading nets ... ",
                          "Preparing database ... ", "Preparing trees ... ", "Sorting trees ... "};

TEST_F(ScriptedRun, TheLoadShowsEachStepInOrderAndBlanksTheLine) {
  ASSERT_TRUE(Start("VELMORA"));
  const Lines& lines = LinesAt(kLoadSteps);
  LoadBoard();
  Lines expected;
  for (size_t i = 0; i < kLoadSteps.size(); ++i) expected.push_back(kLoadSteps[i] + "|" + kLoadTexts[i]);
  EXPECT_EQ(lines, expected);
  // The blanked line holds a single space, not an empty string.
  EXPECT_EQ(W().F_MsgLineR.Caption(), " ");
  EXPECT_EQ(Calls("LRT_PrerouteMessage"), 1);
  EXPECT_EQ(W().ToolbarGroup, layrt::kGroupLoaded);
  EXPECT_TRUE(W().M_Strategy.Enabled());
}

TEST_F(ScriptedRun, AFailingLoadStepShowsTheErrorFreesTheEngineAndClosesTheWindow) {
  for (int32_t step = 1; step <= 5; ++step) {
    // The window is started anew for each step, and the fresh script also empties the recorded
    // calls, so the searches below see this step's load alone.
    Script() = scripted_engine::Script{};
    Script().failingLoadStep = step;
    // The location differs per step, 100 to 500, so the message box proves which failure it
    // reports.
    Script().location = 100 * step;
    Script().reason = 303;
    ASSERT_TRUE(Start("STANDARD"));
    // Reading the boxes also empties them; this drops what the start left, so the later comparison
    // sees the load's box alone.
    Boxes();
    const Lines& atClose = LinesAt({"LRT_DBaseClose 0"});
    U().ClickMenu(W().M_Bload);
    // Checked before any control is touched again, which would load the
    // window anew.
    EXPECT_FALSE(W().Loaded()) << step;
    EXPECT_FALSE(layrt::Run().BoardLoaded);
    EXPECT_EQ(Boxes(),
              Lines{"Too many Components.\nErrorCode =  303 ErrorFunc = " + std::to_string(100 * step)});
    // The engine is freed with its net rows while the line shows the failed
    // step, and no later step ran.
    ASSERT_FALSE(atClose.empty()) << step;
    EXPECT_EQ(atClose.front(), "LRT_DBaseClose 0|" + kLoadTexts[static_cast<size_t>(step - 1)]);
    const auto close = std::find(Script().calls.begin(), Script().calls.end(), "LRT_DBaseClose 0");
    // The search stops at the close, so the failing step must have been called before it. For step
    // 2, LRT_LoadNets has to come before the close and LRT_PrepareBoxes must not be called at all.
    EXPECT_TRUE(std::find(Script().calls.begin(), close, kLoadSteps[static_cast<size_t>(step - 1)]) != close);
    // The fifth step is the last and has no successor to check.
    if (step < 5) {
      EXPECT_EQ(Calls(kLoadSteps[static_cast<size_t>(step)]), 0) << step;
    }
  }
}

// A ROUTE's deltas reach the engine in thousandths of a mil; one beyond 32
// bits there is no limit (HUGE, the mode's bits 4 and 8) and saturates
// rather than wraps.
TEST_F(ScriptedRun, AStrategysDeltaBeyond32BitsIsTakenAsHuge) {
  ASSERT_TRUE(Start("VELMORA"));
  LoadBoard();
  // Splits a double into two 32-bit words in memory order, since the strategy file is written as
  // 32-bit words. memcpy copies the bytes without breaking the aliasing rules.
  const auto halves = [](double d) {
    std::array<int32_t, 2> w{};
    std::memcpy(w.data(), &d, sizeof d);
    return w;
  };
  // The first number sent is the mode: 3, plus 4 when x is out of range and plus 8 when y is. So
  // 2.5 is sent as 2500 with mode 3, while -3e6 would be -3e9, below INT32_MIN, and gives mode 11
  // with y held at INT32_MIN.
  struct Case {
    double x, y;
    std::array<int32_t, 3> sent;
  } cases[] = {
      {2.5, 0.25, {3, 2500, 250}},
      {1e300, 0.25, {7, INT32_MAX, 250}},
      {2.5, -3e6, {11, 2500, INT32_MIN}},
      {3e6, 1e300, {15, INT32_MAX, INT32_MAX}},
  };
  for (const Case& c : cases) {
    const auto x = halves(c.x), y = halves(c.y);
    // The deltas take words 6 to 9, two each, x before y.
    const std::vector<int32_t> words = {2, 1, 0, 0, 0, 3, x[0], x[1], y[0], y[1], 1, 1, 3, 0};
    const int32_t f = F_CreateFile(0, "LROUTER_BATCH_FAR");
    ASSERT_NE(f, 0);
    ASSERT_EQ(F_Write(f, words.data(), static_cast<int32_t>(words.size() * 4)),
              static_cast<int32_t>(words.size() * 4));
    // Emptied so that front() below is the first direction sent in this case.
    Script().directions.clear();
    // The handler is set before the menu click because it has to act on the dialog while that is
    // being shown.
    U().OnShown("RTSTRGSL", [](rt::Form& form) {
      auto& m = static_cast<layrt::RTSTRGSL&>(form);
      U().Choose(m.List_Batch, "FAR");
      U().Click(m.ComBut_Run);
    });
    U().ClickMenu(W().M_Strategy);
    EXPECT_EQ(Boxes(), Lines{"Routing Completed."}) << c.x << " " << c.y;
    ASSERT_FALSE(Script().directions.empty());
    EXPECT_EQ(Script().directions.front(), c.sent) << c.x << " " << c.y;
    // All four cases use the same name, so the object is removed before the next one creates it
    // again.
    OM_Delete(DB_FileMap(), layrt::FindStrategyObject("FAR"));
  }
}

// The designer's LAYERS line opens the layer dialog in strategy mode: its
// Accept rewrites the strategy's layer lines and calls no engine.
TEST_F(ScriptedRun, TheDesignersLayerDialogCallsNoEngine) {
  ASSERT_TRUE(Start("VELMORA"));
  LoadBoard();
  const std::vector<int32_t> words = {2, 8, 1 << 2, 0, 1 << 2, 1 << 2, 8, 16, 8, 1, 1, 0};
  const int32_t f = F_CreateFile(0, "LROUTER_BATCH_L");
  ASSERT_NE(f, 0);
  ASSERT_EQ(F_Write(f, words.data(), static_cast<int32_t>(words.size() * 4)),
            static_cast<int32_t>(words.size() * 4));
  layrt::Run().StrategyName = "L";
  // The handlers nest: the designer's sets up the one for the layer dialog before its list choice
  // opens that dialog.
  U().OnShown("RTSTRGDS", [this](rt::Form& form) {
    auto& d = static_cast<layrt::RTSTRGDS&>(form);
    U().OnShown("RTWLayer", [](rt::Form& l) {
      auto& w = static_cast<layrt::RTWLayer&>(l);
      U().GridDblClick(w.GrDirections, 28, 1);
      U().GridDblClick(w.GrDirections, 28, 1);
      U().GridDblClick(w.GrDirections, 28, 3);
      U().Click(w.BuAccept);
    });
    // Loading the board has already called the engine, so those calls are cleared to leave only
    // what the layer dialog causes.
    Script().calls.clear();
    U().Choose(d.List_Batch, 1);
    EXPECT_EQ(d.List_Batch.List(3), "          SL VER SIGNAL");
    EXPECT_EQ(Script().calls, Lines{});
    U().Click(d.ComBut_Accept);
  });
  layrt::ShowFormModal(rt::Default<layrt::RTSTRGDS>());
}

TEST_F(ScriptedRun, TheRoutingPassShowsItsProgressAndTheShareRouted) {
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  // Four connections, the second of which fails, so each is worth 25 %. LRT_RouteFirst handles the
  // first, and each LRT_RouteNext finds the result of the call before it: completed rises to 25,
  // then predicted drops to 75 for the failure, then completed climbs to 50 and 75. The fourth
  // LRT_RouteNext finds nothing left.
  Script().connections = {1, 0, 1, 1};
  const Lines& lines = LinesAt({"LRT_RouteFirst", "LRT_RouteNext"});
  Press(2, 1);
  auto progress = [](const char* call, const char* predicted, const char* completed) {
    return std::string(call) + "|Predicted completion: " + predicted + " %   Completed: " + completed + " % ";
  };
  EXPECT_EQ(lines,
            (Lines{progress("LRT_RouteFirst", "100.00", "0.00"), progress("LRT_RouteNext", "100.00", "25.00"),
                   progress("LRT_RouteNext", "75.00", "25.00"), progress("LRT_RouteNext", "75.00", "50.00"),
                   progress("LRT_RouteNext", "75.00", "75.00")}));
  // The test and the clean-up follow the routing.
  EXPECT_EQ(Calls("LRT_PrepareFirstNodeForTest"), 1);
  EXPECT_EQ(Calls("LRT_DeleteLoopsOfTraces"), 1);
  EXPECT_EQ(W().F_MsgLineR.Caption(), "Autorouting finished. 75.00 % of connections completed. ");
  EXPECT_EQ(W().LastPercentage, 75);
  EXPECT_TRUE(layrt::Run().ResultsChanged);
  EXPECT_FALSE(W().StopButt.Visible());
}

TEST_F(ScriptedRun, TheShareRoutedIsAWholeNumberNeverCompleteWithAConnectionLeft) {
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  struct Case {
    int32_t routed, unrouted;
    const char* shown;
  };
  // The share is rounded to the nearest whole number but held at 99 while a connection is
  // unrouted. 200 of 201 is 99.50 and 399 of 400 is 99.75; both would round to 100 and must show
  // 99. 2 of 3 is 66.67 and shows 67.
  for (const Case& c : {Case{200, 1, "99.00"}, Case{399, 1, "99.00"}, Case{200, 0, "100.00"},
                        Case{2, 1, "67.00"}, Case{1, 2, "33.00"}}) {
    Script().connections.assign(c.routed, 1);
    Script().connections.insert(Script().connections.end(), c.unrouted, 0);
    Press(2, 1);
    EXPECT_EQ(W().F_MsgLineR.Caption(),
              std::string("Autorouting finished. ") + c.shown + " % of connections completed. ")
        << c.routed << " of " << c.routed + c.unrouted;
    // std::stoi stops at the decimal point, so "99.00" gives 99.
    EXPECT_EQ(W().LastPercentage, std::stoi(c.shown));
  }
}

TEST_F(ScriptedRun, StopAfterAStepEndsThePassInterruptedAndFreesTheBuffers) {
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  // Stop arrives at the k-th pump, after k connections of 25 % each. The first is routed by
  // LRT_RouteFirst, which leaves k - 1 calls of LRT_RouteNext: none for 1, two for 3.
  for (int32_t k : {1, 3}) {
    Script().calls.clear();
    // The pass is called directly here, not through the toolbar, so the test sets and clears the
    // run flags itself. A StopRequested left from the previous round must not count for this one.
    layrt::Run().StopRequested = false;
    layrt::Run().PassRunning = 1;
    // The click is queued before the pass starts, because the call below does not return until the
    // pass has ended.
    U().Queued().AfterPumps(k).Click(W().StopButt);
    EXPECT_EQ(layrt::RunAutoroutePass(), 25.0 * k);
    layrt::Run().PassRunning = 0;
    EXPECT_EQ(W().F_MsgLineR.Caption(),
              "Completed: " + std::to_string(25 * k) + ".00 %. Process Interrupted. ");
    EXPECT_EQ(Calls("LRT_RouteNext"), k - 1);
    EXPECT_EQ(Script().calls.back(), "LRT_CloseTempBuffer");
    EXPECT_FALSE(Script().buffersHeld);
    EXPECT_FALSE(W().StopButt.Visible());
  }
  // Through the toolbar, the test and the clean-up do not run after Stop.
  Script().calls.clear();
  U().Click(W().F_FSI(2));
  // Queued between the two toolbar clicks, so the pumps are counted from the one that starts
  // routing; two pumps give the 50 %.
  U().Queued().AfterPumps(2).Click(W().StopButt);
  U().Click(W().F_OST(1));
  EXPECT_EQ(W().F_MsgLineR.Caption(), "Autorouting interrupted. 50.00 % of connections completed. ");
  EXPECT_EQ(Calls("LRT_PrepareFirstNodeForTest"), 0);
  EXPECT_EQ(Calls("LRT_DeleteLoopsOfTraces"), 0);
  // Run from the toolbar, the router clears the request itself once the run is over.
  EXPECT_FALSE(layrt::Run().StopRequested);
}

TEST_F(ScriptedRun, TheCleanUpRunsCyclesWhileTheEngineAsksForMore) {
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  struct Case {
    int32_t loopCycles;
    int32_t stopAfterPumps;  // 0: not stopped
    Lines lines;
    std::string end;
  };
  const std::string pass = "LRT_DeleteLoopsOfTraces| Cleanup Pass number:";
  // loopCycles is how many further cycles the engine asks for: 0 gives one pass and 1 gives two.
  // In the last case three more are wanted, but Stop at the first pump ends the clean-up after
  // pass 1.
  for (const Case& c : {Case{0, 0, {pass + " 1... "}, " Cleanup Pass number: 1 finished. "},
                        Case{1, 0, {pass + " 1... ", pass + " 2... "}, " Cleanup Pass number: 2 finished. "},
                        Case{3, 1, {pass + " 1... "}, " Cleanup  - Interrupted. "}}) {
    Lines& lines = LinesAt({"LRT_DeleteLoopsOfTraces"});
    Script().loopCycles = c.loopCycles;
    layrt::Run().StopRequested = false;
    if (c.stopAfterPumps != 0) {
      layrt::Run().PassRunning = 1;
      U().Queued().AfterPumps(c.stopAfterPumps).Click(W().StopButt);
    }
    layrt::RunCleanupPass();
    layrt::Run().PassRunning = 0;
    EXPECT_EQ(lines, c.lines) << c.loopCycles;
    EXPECT_EQ(W().F_MsgLineR.Caption(), c.end);
    EXPECT_TRUE(layrt::Run().ResultsChanged);
  }
}

TEST_F(ScriptedRun, AFailedSaveOrMiteringGivesUpTheBoard) {
  struct Case {
    const char* what;
    int32_t reason;
    std::string error;
    std::string close;
  };
  // A failed save closes the database with argument 1, a failed mitering with 0. The reason code
  // selects the text of the error box.
  for (const Case& c : {Case{"save", 411, "Error creating Trace.", "LRT_DBaseClose 1"},
                        Case{"miter", 301, "BList Overflow.", "LRT_DBaseClose 0"}}) {
    ASSERT_TRUE(Start("VELMORA"));
    LoadBoard();
    Script().calls.clear();
    Script().location = 700;
    Script().reason = c.reason;
    Boxes();
    // Compared as std::string, since == on two char pointers would compare addresses.
    if (std::string(c.what) == "save") {
      Script().saveFails = true;
      // Answers are set up before the action, because the question box comes up while the click is
      // still being handled.
      U().AnswerBox(rt::vbYes, "will overwrite");
      U().ClickMenu(W().M_Bsave);
    } else {
      Script().miterResult = 0;
      U().AnswerBox(rt::vbYes, "Mitering terminates routing.");
      U().AnswerBox(rt::vbNo, "Miter fixed traces?");
      Press(2, 9);
      // Fixed connections are left alone.
      EXPECT_EQ(Calls("LRT_GlobalSmoothOfTraces 1"), 1);
    }
    // Only the last box is checked, so the error has to come after any question shown before it.
    std::vector<std::string> shown = Boxes();
    ASSERT_FALSE(shown.empty()) << c.what;
    EXPECT_EQ(shown.back(), c.error + "\nErrorCode =  " + std::to_string(c.reason) + " ErrorFunc = 700");
    EXPECT_EQ(Calls(c.close), 1) << c.what;
    ExpectBoardGivenUp();
    // The board can be loaded again.
    LoadBoard();
    EXPECT_TRUE(W().M_Bsave.Enabled());
    // Ends the window so that the next case can start its own, then the script is reset so this
    // case's failure does not reach it.
    Send("QRTLAYRT,EX");
    Script() = scripted_engine::Script{};
  }
}

TEST_F(ScriptedRun, TheUnroutedListShowsTheEnginesTextOrItsError) {
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  std::string shown;
  // Copies the text out while the dialog is open and then closes it with OK. The same handler
  // serves both openings and is registered again for the second.
  auto read = [&shown](rt::Form& f) {
    auto& list = static_cast<layrt::RTUNROUT&>(f);
    shown = list.TeList.Text();
    U().Click(list.CbOK);
  };
  Script().unroutedList = "CLK U1,3 - U2,4\r\nEN Copper - U3,1\r\n";
  U().OnShown("RTUNROUT", read);
  U().ClickMenu(W().M_UnroutesList);
  // The engine's text must arrive unchanged, line breaks included.
  EXPECT_EQ(shown, Script().unroutedList);
  EXPECT_TRUE(Boxes().empty());
  Script().unroutedListFails = true;
  Script().location = 312;
  Script().reason = 2;
  U().OnShown("RTUNROUT", read);
  U().ClickMenu(W().M_UnroutesList);
  // On failure the dialog still opens, with an empty list, and the error is told in one box.
  EXPECT_EQ(shown, "");
  const Lines boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // Only the end of the message is compared, the part that carries the script's reason and
  // location.
  EXPECT_TRUE(boxes[0].ends_with("ErrorCode =  2 ErrorFunc = 312")) << boxes[0];
}

}  // namespace
