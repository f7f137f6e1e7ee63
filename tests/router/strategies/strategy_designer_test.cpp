// The strategy designer as the user meets it from the manager's Edit button:
// inserting and deleting commands, the parameter frames, the layer dialog,
// Accept and Cancel, and records it cannot show.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "router/frontend/rtshr.h"
#include "router/strategies/dialogs/rtwlayer.h"
#include "router/strategies/rtstrgds.h"
#include "router/strategies/rtstrgsl.h"
#include "router/strategies/strategy_record.h"
#include "tests/router/engine/copper_counts.h"
#include "tests/router/saved_design_check.h"
#include "tests/router/strategies/strategy_files_fixture.h"

namespace layrt_test {
namespace {

using layrt::RTSTRGDS;

class StrategyDesigner : public StrategyFiles {
 protected:
  // Opens the named strategy in the designer; `act` works in it and leaves
  // by Accept or Cancel.
  static void InDesigner(const std::string& name, std::function<void(RTSTRGDS&)> act) {
    layrt::Run().StrategyName = name;
    U().OnShown("RTSTRGDS", [act](rt::Form& f) { act(static_cast<RTSTRGDS&>(f)); });
    layrt::ShowFormModal(rt::Default<RTSTRGDS>());
  }
  static std::vector<std::string> Lines(const RTSTRGDS& d) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < d.List_Batch.ListCount(); ++i) lines.push_back(d.List_Batch.List(i));
    return lines;
  }
  static void Insert(RTSTRGDS& d, int32_t at, const char* command, bool before) {
    U().Choose(d.List_Batch, at);
    U().Choose(d.List_ListOfCommands, command);
    U().Click(before ? d.ComBut_InsertBefore : d.ComBut_InsertAfter);
  }
  static int32_t IndexOf(const RTSTRGDS& d, const std::string& line) {
    for (int32_t i = 0; i < d.List_Batch.ListCount(); ++i)
      if (d.List_Batch.List(i) == line) return i;
    return -1;
  }
};

TEST_F(StrategyDesigner, CreatedStrategyGainsCommandsFromTheManager) {
  LoadBoard();
  U().OnShown("RTSTRGSL", [](rt::Form& f) {
    auto& m = static_cast<layrt::RTSTRGSL&>(f);
    U().SetText(m.Text_NewBatch, " night run ");
    U().Click(m.ComBut_Create);
    U().Choose(m.List_Batch, "NIGHT");
    U().OnShown("RTSTRGDS", [](rt::Form& g) {
      auto& d = static_cast<RTSTRGDS&>(g);
      EXPECT_EQ(Lines(d), std::vector<std::string>{"END"});
      Insert(d, 0, "ROUTE", true);
      EXPECT_EQ(d.List_Batch.ListIndex(), 0);
      EXPECT_FALSE(d.ComBut_InsertBefore.Visible());  // until a command is chosen again
      Insert(d, IndexOf(d, "END"), "TEST", true);
      Insert(d, IndexOf(d, "END"), "CLEAN UP", true);
      U().Click(d.ComBut_Accept);
    });
    U().Click(m.ComBut_Design);
    U().Click(m.ComBut_Exit);
  });
  U().ClickMenu(W().M_Strategy);
  EXPECT_EQ(Stored("NIGHT"), layrt::StrategyBytes({2, 1, 80, 1, 1, 15, 0, 0, 0, 0, 1, 1, 3, 5, 3, 0}));
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

// ROUTE, TEST and CLEAN UP with their default lines, run from the manager,
// route as function 2 option 1 does: the same connections left and the same
// copper saved, read from the design apart from the engine.
TEST_F(StrategyDesigner, DesignedRoutingRunsAsTheDefaultRouting) {
  LoadBoard();
  Press(2, 1);
  const std::array<int32_t, 2> pairs = Pairs();
  std::string unrouted(16000, '\0');
  layrt::engine::LRT_GetUR(unrouted.data());
  Save();
  const lrt_test::CopperTally routed = lrt_test::TallyDesignCopper();
  const saved_design::Report check = saved_design::CheckSavedDesign(layrt::Settings().clearance);
  ASSERT_TRUE(check.violations.empty()) << check.Describe();
  EXPECT_TRUE(check.holes.empty()) << check.Describe();
  ASSERT_GT(routed.Written().vias, 0);
  DeleteRoutedCopper();
  LoadBoard();
  Boxes();  // the load's question whether the routes may go
  ASSERT_NE(Pairs(), pairs);
  Store("NIGHT", layrt::StrategyBytes({1, 0}));
  InDesigner("NIGHT", [](RTSTRGDS& d) {
    for (const char* command : {"ROUTE", "TEST", "CLEAN UP"}) Insert(d, IndexOf(d, "END"), command, true);
    U().Click(d.ComBut_Accept);
  });
  RunStrategy("NIGHT");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Routing Completed."});
  EXPECT_EQ(Pairs(), pairs);
  std::string again(16000, '\0');
  layrt::engine::LRT_GetUR(again.data());
  EXPECT_EQ(again, unrouted);
  Save();
  const lrt_test::CopperTally saved = lrt_test::TallyDesignCopper();
  EXPECT_EQ(saved.Written(), routed.Written());
  EXPECT_EQ(saved.Once(), routed.Once());
  const saved_design::Report strategy = saved_design::CheckSavedDesign(layrt::Settings().clearance);
  EXPECT_TRUE(strategy.violations.empty()) << strategy.Describe();
  EXPECT_TRUE(strategy.holes.empty()) << strategy.Describe();
  EXPECT_EQ(strategy.joined, check.joined);
  EXPECT_EQ(strategy.connections, check.connections);
}

// Accept writes the new record whole before the old one goes: when the
// design cannot hold it, 101 and the old record stays.
TEST_F(StrategyDesigner, AcceptThatCannotWriteKeepsTheOldRecord) {
  const std::string old = layrt::StrategyBytes({1, 0});
  Store("NIGHT", old);
  KRN_SetFileObjectLimit(12);
  InDesigner("NIGHT", [](RTSTRGDS& d) {
    Insert(d, IndexOf(d, "END"), "ROUTE", true);
    U().Click(d.ComBut_Accept);
  });
  KRN_SetFileObjectLimit(0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Can't create Strategy in Database"});
  EXPECT_EQ(Stored("NIGHT"), old);
}

TEST_F(StrategyDesigner, CommandFrameKeepsMiterLast) {
  Store("S", layrt::StrategyBytes({2, 1, 80, 1, 1, 15, 0, 0, 0, 0, 1, 1, 3, 3, 0}));
  InDesigner("S", [](RTSTRGDS& d) {
    const int32_t cleanUp = IndexOf(d, "CLEAN UP");
    Insert(d, cleanUp, "MITER", true);  // not before END
    Insert(d, 0, "MITER", false);       // after ROUTE, before CLEAN UP
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"MITER must be the last command", "MITER must be the last command"}));
    Insert(d, cleanUp, "MITER", false);
    EXPECT_EQ(Lines(d)[static_cast<size_t>(IndexOf(d, "END") - 1)], "MITER");
    Insert(d, 0, "MITER", true);
    Insert(d, IndexOf(d, "MITER"), "TEST", false);
    Insert(d, IndexOf(d, "END"), "TEST", true);  // would follow MITER
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Too many MITER commands", "MITER must be the last command",
                                                 "MITER must be the last command"}));
    // END offers no insert after and no delete.
    U().Choose(d.List_Batch, IndexOf(d, "END"));
    EXPECT_FALSE(d.ComBut_DeleteCommand.Visible());
    U().Choose(d.List_ListOfCommands, "TEST");
    EXPECT_FALSE(d.ComBut_InsertAfter.Visible());
    // Deleting the ROUTE takes its nine lines and selects the next command.
    U().Choose(d.List_Batch, 0);
    U().Click(d.ComBut_DeleteCommand);
    EXPECT_EQ(Lines(d), (std::vector<std::string>{"CLEAN UP", "MITER", "END"}));
    EXPECT_EQ(d.List_Batch.ListIndex(), 0);
    U().Choose(d.List_Batch, 1);
    U().Click(d.ComBut_DeleteCommand);
    EXPECT_EQ(d.List_Batch.List(d.List_Batch.ListIndex()), "END");
    U().Click(d.ComBut_Accept);
  });
  EXPECT_EQ(Stored("S"), layrt::StrategyBytes({2, 3, 0}));
}

// Each frame writes its line as the user sets its controls.
TEST_F(StrategyDesigner, FramesWriteTheirLines) {
  Store("F", layrt::StrategyBytes({2, 0}));
  InDesigner("F", [](RTSTRGDS& d) {
    for (const char* command : {"OPTIMIZE", "FANOUT", "ROUTE", "SETUP"}) Insert(d, 0, command, true);
    const auto select = [&d](const std::string& start) {
      for (int32_t i = 0; i < d.List_Batch.ListCount(); ++i)
        if (d.List_Batch.List(i).rfind(start, 0) == 0) return U().Choose(d.List_Batch, i), i;
      ADD_FAILURE() << start;
      return -1;
    };
    const auto line = [&d](int32_t i) { return d.List_Batch.List(i); };

    int32_t at = select("     DISTANCE");
    EXPECT_TRUE(d.F_DIMFANCommandActive.Visible());
    U().SetText(d.Comb_DimFan(1), "7");
    EXPECT_EQ(line(at), "     DISTANCE  30 -  5000 -  50 mils");
    EXPECT_EQ(d.Comb_DimFan(1).Text(), "5.000\"");
    U().SetText(d.Comb_DimFan(0), "0.4");
    U().SetText(d.Comb_DimFan(1), "0.2");  // below the minimum: raised to it
    EXPECT_EQ(line(at), "     DISTANCE  400 -  400 -  50 mils");

    at = select("     TRACE COST RIGHT");
    EXPECT_EQ(d.Fram_LineCost.Caption(), "Trace cost right");
    for (const auto& [typed, shown, written] :
         std::vector<std::array<const char*, 3>>{{"2500", "2000", "     TRACE COST RIGHT 2000"},
                                                 {"0", "1", "     TRACE COST RIGHT 1"},
                                                 {"abc", "1", "     TRACE COST RIGHT 1"},
                                                 {"15", "15", "     TRACE COST RIGHT 15"}}) {
      U().SetText(d.Text_Cost, typed);
      EXPECT_EQ(d.Text_Cost.Text(), shown) << typed;
      EXPECT_EQ(line(at), written) << typed;
    }

    at = select("     CLEARANCE");
    U().SetText(d.Comb_Clearance, "0.0085");
    U().Keys("~");
    EXPECT_EQ(line(at), "     CLEARANCE  8.5 mils");
    EXPECT_EQ(d.Comb_Clearance.Text(), "0.008\"");
    U().SetText(d.Comb_Clearance, "2");
    U().Keys("~");
    EXPECT_EQ(line(at), "     CLEARANCE  8.5 mils");  // refused with a beep
    // Below half a mil the strategy would hold 0: refused.
    U().SetText(d.Comb_Clearance, "0.0004");
    U().Keys("~");
    EXPECT_EQ(line(at), "     CLEARANCE  8.5 mils");

    at = select("          SIGNAL 8 mils");  // leads to its WIDTH & VIA line
    EXPECT_TRUE(d.F_WIDTHVIACommandActive.Visible());
    U().SetText(d.Comb_Width(1), "0.0004");
    U().Keys("~");
    EXPECT_EQ(line(at), "          SIGNAL 8 mils  #1");
    U().Choose(d.Comb_Via(1), "#3");
    EXPECT_EQ(line(at), "          SIGNAL  8 mils#3");
    EXPECT_EQ(line(at - 1), "          POWER  16 mils  #1");

    at = select("     DIRECTION ANY (");
    U().Click(d.Opt_DeltaX(1));
    U().SetText(d.TB_DeltaX, "-2.5");
    U().Click(d.Opt_DeltaY(0));  // takes the x value as typed, as its magnitude
    EXPECT_EQ(line(at), "     DIRECTION ANY (2.5, HUGE)");
    U().Click(d.Opt_Direction(2));
    EXPECT_EQ(line(at), "     DIRECTION XY");
    EXPECT_FALSE(d.Fram_DeltaX.Visible());

    at = select("     DEVIATION 80%");
    U().Scroll(d.HSB_Deviation, rt::ScrollAction::PageDown);
    EXPECT_EQ(line(at), "     DEVIATION  90%");
    U().Click(d.ComBut_Accept);
  });
  layrt::RouterStrategyRecord r;
  ASSERT_EQ(layrt::ReadStoredStrategy("F", r), 0);
  ASSERT_EQ(r.commands.size(), 4u);
  EXPECT_EQ(r.commands[0].block[4], 8);  // 8.5 mils stored as 8
  EXPECT_EQ(r.commands[0].block[8], 3);
  EXPECT_EQ(r.commands[1].block[0], 90);
  EXPECT_EQ(r.commands[1].block[3], 2);
  EXPECT_EQ(r.commands[2].block[2], 400);
  EXPECT_EQ(r.commands[2].block[3], 400);
  EXPECT_EQ(r.commands[3].block[1], 15);
}

// The LAYERS line opens the layer dialog on the SETUP's layers; its Accept
// rewrites the layer lines and leaves the router's layers as they were.
TEST_F(StrategyDesigner, LayersLineEditsTheSetupsLayers) {
  LoadBoard();
  Store("L", layrt::StrategyBytes({2, 8, 1 << 2, 0, 1 << 2, 1 << 2, 8, 16, 8, 1, 1, 0}));
  const layrt::LayerParameterRecord before = layrt::Settings().record;
  InDesigner("L", [](RTSTRGDS& d) {
    EXPECT_EQ(d.List_Batch.List(2), "          CL HOR POWER SIGNAL");
    U().OnShown("RTWLayer", [](rt::Form& f) {
      auto& l = static_cast<layrt::RTWLayer&>(f);
      EXPECT_EQ(l.GrDirections.TextMatrix(28, 1), "");  // layer 29 is not the SETUP's
      U().GridDblClick(l.GrDirections, 28, 1);
      U().GridDblClick(l.GrDirections, 28, 1);
      U().GridDblClick(l.GrDirections, 28, 3);
      U().Click(l.BuAccept);
    });
    U().Choose(d.List_Batch, 3 - 1);  // the layer line leads up to LAYERS
    EXPECT_EQ(Lines(d)[2], "          CL HOR POWER SIGNAL");
    EXPECT_EQ(Lines(d)[3], "          SL VER SIGNAL");
    U().OnShown("RTWLayer", [](rt::Form& f) { U().Click(static_cast<layrt::RTWLayer&>(f).BuCancel); });
    U().Choose(d.List_Batch, 1);
    EXPECT_EQ(Lines(d)[3], "          SL VER SIGNAL");
    U().Click(d.ComBut_Accept);
  });
  EXPECT_EQ(Stored("L"), layrt::StrategyBytes(
                             {2, 8, 1 << 2 | 1 << 29, 1 << 29, 1 << 2 | 1 << 29, 1 << 2, 8, 16, 8, 1, 1, 0}));
  const layrt::RouterSettings& s = layrt::Settings();
  EXPECT_EQ(s.record.direction, before.direction);
  EXPECT_EQ(s.direction, before.direction);
  EXPECT_EQ(s.signal, before.signal);
}

TEST_F(StrategyDesigner, RecordsItCannotShowOpenAsEnd) {
  struct Case {
    const char* name;
    std::string bytes;  // "" stores nothing
    const char* message;
  } cases[] = {
      {"MISSING", "", "Can't find selected Strategy"},
      {"VERSION", layrt::StrategyBytes({3, 0}), "Unknown version of Strategy file"},
      {"CUT", layrt::StrategyBytes({2, 7, 1, 2}), "Invalid format of Strategy file"},
      {"VIAS", layrt::StrategyBytes({2, 1, 0, 1, 1, 3, 0, 0, 0, 0, 1, 1, 9, 0}),
       "Invalid format of Strategy file"},
  };
  for (const Case& c : cases) {
    if (!c.bytes.empty()) Store(c.name, c.bytes);
    InDesigner(c.name, [&](RTSTRGDS& d) {
      EXPECT_EQ(Lines(d), std::vector<std::string>{"END"}) << c.name;
      EXPECT_EQ(Boxes(), std::vector<std::string>{c.message}) << c.name;
      U().Click(d.ComBut_Cancel);
    });
    EXPECT_EQ(Stored(c.name), c.bytes.empty() ? "<none>" : c.bytes) << c.name;
  }
}

// A clearance or width typed into its box is taken as the box is left, by
// another line or by Accept, as a pick or Enter takes it: the strategy keeps
// what the box shows, and its routing the clearance typed.
TEST_F(StrategyDesigner, ATypedClearanceOrWidthIsTakenAsItsBoxIsLeft) {
  LoadBoard();
  const int32_t layers = 1 << 2 | 1 << 29;
  Store("T", layrt::StrategyBytes({2, 8, layers, 1 << 29, layers, layers, 8, 16, 8, 1, 1, 0}));
  InDesigner("T", [](RTSTRGDS& d) {
    const int32_t clearance = IndexOf(d, "     CLEARANCE 8 mils");
    U().Choose(d.List_Batch, clearance);
    U().SetText(d.Comb_Clearance, "0.012");
    U().Choose(d.List_Batch, IndexOf(d, "          SIGNAL 8  mils #1"));
    EXPECT_EQ(d.List_Batch.List(clearance), "     CLEARANCE  12 mils");
    U().SetText(d.Comb_Width(1), "0.01");
    Insert(d, IndexOf(d, "END"), "ROUTE", true);
    U().Click(d.ComBut_Accept);
  });
  EXPECT_EQ(Stored("T"),
            layrt::StrategyBytes({2, 8,  layers, 1 << 29, layers, layers, 12, 16, 10, 1, 1,  //
                                  1, 80, 1,      1,       15,     0,      0,  0,  0,  1, 1, 3, 0}));
  RunStrategy("T");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Routing Completed."});
  ASSERT_GT(Pairs()[1], 0);
  Save();
  const saved_design::Report check = saved_design::CheckSavedDesign(12 * 2540);
  EXPECT_TRUE(check.violations.empty()) << check.Describe();
}

// A foreign file's ROUTE holds values the run takes otherwise than they read:
// a negative delta routes with no limit on its axis, a net class given as 2
// is routed. The designer shows them as the run takes them (HUGE, ON), so
// a strategy looked at (its delta boxes entered and left) and accepted
// routes as before.
TEST_F(StrategyDesigner, AForeignRouteLookedAtAndAcceptedRoutesAsBefore) {
  double negative = -0.05;
  int32_t d[2];
  std::memcpy(d, &negative, sizeof negative);
  Store("N", layrt::StrategyBytes({2, 1, 80, 2, 2, 3, d[0], d[1], d[0], d[1], 1, 1, 3, 0}));
  const auto run = [] {
    RunStrategy("N");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Routing Completed."});
    return Pairs()[1];
  };
  LoadBoard();
  const int32_t routed = run();
  ASSERT_GT(routed, 0);
  LoadBoard();
  Boxes();  // the load's question whether the routes may go
  InDesigner("N", [](RTSTRGDS& d) {
    const std::vector<std::string> lines = Lines(d);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 6),
              (std::vector<std::string>{"     DEVIATION 80%", "     NET", "          POWER ON",
                                        "          SIGNAL ON", "     DIRECTION ANY (HUGE, HUGE)"}));
    U().Choose(d.List_Batch, 5);
    for (rt::TextBox* box : {&d.TB_DeltaX, &d.TB_DeltaY})
      if (box->Visible()) U().Click(*box);
    U().Click(d.ComBut_Accept);
  });
  EXPECT_EQ(run(), routed);
}

// A deviation beyond the bar's range clamps the bar and keeps the line until
// the bar moves.
TEST_F(StrategyDesigner, DeviationBeyondTheBar) {
  Store("D", layrt::StrategyBytes({2, 7, 250, 1, 2, 50, 0}));
  InDesigner("D", [](RTSTRGDS& d) {
    U().Choose(d.List_Batch, 1);
    EXPECT_EQ(d.HSB_Deviation.Value(), 100);
    EXPECT_EQ(d.List_Batch.List(1), "     DEVIATION 250%");
    U().Scroll(d.HSB_Deviation, rt::ScrollAction::LineUp);
    EXPECT_EQ(d.List_Batch.List(1), "     DEVIATION  99%");
    U().Click(d.ComBut_Cancel);
  });
  EXPECT_EQ(Stored("D"), layrt::StrategyBytes({2, 7, 250, 1, 2, 50, 0}));
}

}  // namespace
}  // namespace layrt_test
