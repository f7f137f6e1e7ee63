// The router's modal parameter dialogs on the example board: their start
// values, the routing layers table, typed and chosen lengths, costs, the
// scheme, the fanout record, the layer display, the unrouted list and the
// exit question.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/system_tables.h"
#include "platform/kernel.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/strategies/dialogs/rtclrn.h"
#include "router/strategies/dialogs/rtdeviat.h"
#include "router/strategies/dialogs/rtexit.h"
#include "router/strategies/dialogs/rtfanout.h"
#include "router/strategies/dialogs/rtnets.h"
#include "router/strategies/dialogs/rtoptim.h"
#include "router/strategies/dialogs/rtunrout.h"
#include "router/strategies/dialogs/rtvlayer.h"
#include "router/strategies/dialogs/rtwidth.h"
#include "router/strategies/dialogs/rtwlayer.h"
#include "tests/router/strategies/dialogs/dialog_fixture.h"

namespace {

using layrt_test::RouterDialogs;
namespace engine = layrt::engine;

// Drives the router's parameter dialogs the way a user would and compares what they show with the
// settings and, for costs, fanout and the unrouted list, with the engine's own values. The dialogs
// are modal, so the work to do in one is handed over as a lambda before the menu or button that
// opens it is pressed; checks on the outcome follow once it has closed. Accept has to carry values
// into the settings and Cancel has to leave them alone. Lengths are kept in database units,
// 2,540,000 to the inch and 100,000 to the millimetre, whatever unit the window displays.
const std::string kInch = "\"";

TEST_F(RouterDialogs, StartValues) {
  // What the last session of the window left is not taken over.
  layrt::Settings().fanout = {1, 2, 3, 12700, 0};
  // The fanout record was filled with odd values just above. After this restart and load, the
  // RTFANOUT step below must show the start values instead, for example a shared distance of
  // 0.0000 and not the 0.0050 that 12700 units would give.
  Send("QRTLAYRT,EX");
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  OpenDialog<layrt::RTWLayer>("RTWLayer", 0, [](layrt::RTWLayer& d) {
    // Grid rows run one behind the layer numbers: row 1 is layer 2 and row 28 is layer 29. At the
    // start just these two outer layers have a direction and carry power and signal.
    for (int32_t r = 1; r <= 28; ++r) {
      const std::array<std::string, 3> expected =
          r == 1    ? std::array<std::string, 3>{"Horizontal", "On", "On"}
          : r == 28 ? std::array<std::string, 3>{"Vertical", "On", "On"}
                    : std::array<std::string, 3>{"", "", ""};
      for (int32_t c = 1; c <= 3; ++c)
        EXPECT_EQ(d.GrDirections.TextMatrix(r, c), expected[static_cast<size_t>(c - 1)]) << r << "," << c;
    }
    EXPECT_EQ(d.GrDirections.TextMatrix(28, 0), "Solder Side");
    U().Click(d.BuCancel);
  });
  OpenDialog<layrt::RTWidth>("RTWidth", 3, [](layrt::RTWidth& d) {
    EXPECT_EQ(d.LaWidth(0).Text(), "0.0300" + kInch);
    EXPECT_EQ(d.LaWidth(1).Text(), "0.0150" + kInch);
    EXPECT_EQ(d.LaWidth(1).ListCount(), 16);
    EXPECT_EQ(d.LaVia(0).Text(), "#1");
    EXPECT_EQ(d.LaVia(1).Text(), "#1");
    U().Click(d.BuCancel);
  });
  OpenDialog<layrt::RTCLRN>("RTCLRN", 1, [](layrt::RTCLRN& d) {
    EXPECT_EQ(d.LaClearance.Text(), "0.0100" + kInch);
    U().Click(d.BuCancel);
  });
  OpenDialog<layrt::RTDeviat>("RTDeviat", 2, [](layrt::RTDeviat& d) {
    EXPECT_EQ(d.PDevPerSent.Caption(), " 80%");
    EXPECT_EQ(
        std::vector<int32_t>({d.ChOneAxis.Value(), d.ChTwoAxis.Value(), d.ChVias.Value(), d.ChSmd.Value()}),
        std::vector<int32_t>({0, 1, 1, 0}));
    U().Click(d.Com_Cancel);
  });
  OpenDialog<layrt::RTOPTIM>("RTOPTIM", 5, [](layrt::RTOPTIM& d) {
    // The opening costs carry a leading space, which costs the user has typed do not;
    // CostsAreWholeNumbersUpTo2000 relies on that difference.
    EXPECT_EQ(d.Text_Cost(0).Text(), " 1");
    EXPECT_EQ(d.Text_Cost(1).Text(), " 2");
    EXPECT_EQ(d.Text_Cost(2).Text(), " 100");
    U().Click(d.But_Cancel);
  });
  OpenDialog<layrt::RTFANOUT>("RTFANOUT", 4, [](layrt::RTFANOUT& d) {
    const std::array<const char*, 4> shown = {"0.0300", "0.2000", "0.0500", "0.0000"};
    for (int32_t k = 0; k <= 3; ++k)
      EXPECT_EQ(d.FP_DimCombo(k).Text(), shown[static_cast<size_t>(k)] + kInch);
    // With check boxes of value 0 or 1, a sum of 3 means that the three are checked, although the
    // flags word planted at the top of the test was 0.
    EXPECT_EQ(d.FP_DirectIn.Value() + d.FP_DirectOut.Value() + d.FP_FanVia.Value(), 3);
    U().Click(d.FP_Cancel);
  });
  // This grid has a row for each of the 32 layers, so the row is layer + 1, unlike the routing
  // layers table. Layers 0, 1, 30 and 31 read N/A, and the upper layer mark in column 2 starts on
  // layer 2.
  WhenShown<layrt::RTVLayer>("RTVLayer", [](layrt::RTVLayer& d) {
    for (int32_t layer = 0; layer < 32; ++layer) {
      const bool na = layer < 2 || layer > 29;
      const bool shown = layer == 2 || layer == 29;
      EXPECT_EQ(d.LayerGrid.TextMatrix(layer + 1, 1), na ? "N/A" : shown ? "ON" : "") << layer;
      EXPECT_EQ(d.LayerGrid.TextMatrix(layer + 1, 2), na ? "N/A" : layer == 2 ? "ON" : "") << layer;
    }
    U().Click(d.BuCancel);
  });
  U().ClickMenu(W().M_ActiveLayers);
  EXPECT_EQ(W().CancelF10, 0);
}

// A double click in column 1 steps a layer from blank to Horizontal to Vertical and back to blank.
// Power and signal can be set only while there is a direction, and going back to blank clears them
// too.
TEST_F(RouterDialogs, RoutingLayersCycleAndAcceptSendsEveryEntry) {
  layrt::RouterSettings& s = layrt::Settings();
  // Entries the dialog never shows still go out with the record.
  s.direction[31] = 2;
  s.signal[0] = 1;
  OpenDialog<layrt::RTWLayer>("RTWLayer", 0, [](layrt::RTWLayer& d) {
    rt::MSGrid& g = d.GrDirections;
    const int32_t r = 4;  // layer 5
    U().GridDblClick(g, r, 2);
    EXPECT_EQ(g.TextMatrix(r, 2), "") << "no direction, no power";
    U().GridDblClick(g, r, 1);
    U().GridDblClick(g, r, 2);
    U().GridDblClick(g, r, 3);
    EXPECT_EQ(g.TextMatrix(r, 1) + g.TextMatrix(r, 2) + g.TextMatrix(r, 3), "HorizontalOnOn");
    U().GridDblClick(g, r, 1);
    EXPECT_EQ(g.TextMatrix(r, 1), "Vertical");
    U().GridDblClick(g, r, 1);
    EXPECT_EQ(g.TextMatrix(r, 1) + g.TextMatrix(r, 2) + g.TextMatrix(r, 3), "");
    // Double clicks on the heading row and on the layer name column must change nothing; layer 5
    // is still expected to have direction 0 after Accept.
    U().GridDblClick(g, 0, 1);
    U().GridDblClick(g, r, 0);
    U().GridDblClick(g, 10, 1);  // layer 11 horizontal
    U().Click(d.BuAccept);
  });
  EXPECT_EQ(s.direction[11], 1);
  EXPECT_EQ(s.direction[5], 0);
  // Whole arrays are compared, so the entries planted at 31 and 0, which have no row in the grid,
  // must reach the record as well.
  EXPECT_EQ(s.record.direction, s.direction);
  EXPECT_EQ(s.record.power, s.power);
  EXPECT_EQ(s.record.signal, s.signal);
  EXPECT_EQ(s.record.direction[31], 2);
  EXPECT_EQ(s.record.signal[0], 1);
}

// A typed clearance: the value kept (database units) and whether it beeps.
TEST_F(RouterDialogs, TypedLengthsAreTakenWithinTheirRange) {
  struct Case {
    bool mm;
    const char* typed;
    int32_t kept;
    bool beep;
  };
  // Accepted lengths run from one unit up to 2 inches inclusive, which is 50.8 mm or 5,080,000
  // units. A comma works as a decimal point: 0,5 mm gives 50000. At the low end 0.000004 mm is 0.4
  // of a unit and rounds to 0, while 0.00001 mm is exactly one unit.
  const Case cases[] = {
      {false, "0.012", 30480, false},
      {true, "0,5", 50000, false},
      {true, "0", 25400, true},
      {true, "-1", 25400, true},
      {true, "50.8", 5080000, false},
      {true, "50.81", 25400, true},
      {true, "x", 25400, true},
      {false, "2", 5080000, false},
      // Below half a unit (10 nm) the length would be sent as 0: refused.
      {false, "0.0000001", 25400, true},
      {true, "0.000004", 25400, true},
      {true, "0.00001", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case starts again from 10 mils, so a refused entry shows up as 25400 and not as the
    // value kept by the case before.
    layrt::Settings().clearance = 25400;
    U().ClickMenu(c.mm ? W().M_Mm : W().M_Inches);
    // The beep count keeps growing over the test, so the difference is what matters. A refused
    // entry must beep once: Accept, coming after Enter, may not beep a second time.
    const size_t before = Beeps();
    OpenDialog<layrt::RTCLRN>("RTCLRN", 1, [&](layrt::RTCLRN& d) {
      TypeAndEnter(d.LaClearance, c.typed);
      U().Click(d.BuAccept);
    });
    EXPECT_EQ(layrt::Settings().clearance, c.kept);
    EXPECT_EQ(Beeps() - before, c.beep ? 1u : 0u);
  }
}

TEST_F(RouterDialogs, ChosenWidthsAreTheTablesValuesAndTypingIsTakenByAccept) {
  U().ClickMenu(W().M_Mm);
  // 8 mils show as 0.203 mm and are sent as 20,320 units.
  const int32_t eightMil = frame::Tables().lineWidthList[1];
  ASSERT_EQ(eightMil, 20320);
  OpenDialog<layrt::RTWidth>("RTWidth", 3, [](layrt::RTWidth& d) {
    // The list shows a rounded text. Reading 0.203 mm back would give 20300 units, so the 20320
    // expected below proves that the width comes from the table entry and not from the text.
    U().Choose(d.LaWidth(0), 1);
    EXPECT_EQ(d.LaWidth(0).Text(), "0.203mm");
    U().SetText(d.LaWidth(1), "0.3");  // taken as the field loses the focus
    U().Choose(d.LaVia(1), "#3");
    U().Click(d.BuAccept);
  });
  // This is a reference to the live settings, so the checks further down see what the later
  // dialogs leave there.
  const layrt::RouterSettings& s = layrt::Settings();
  EXPECT_EQ(std::vector<int32_t>({s.powerWidth, s.signalWidth, s.powerVia, s.signalVia}),
            std::vector<int32_t>({20320, 30000, 1, 3}));
  OpenDialog<layrt::RTCLRN>("RTCLRN", 1, [](layrt::RTCLRN& d) {
    U().Choose(d.LaClearance, 1);
    U().Click(d.BuAccept);
  });
  EXPECT_EQ(s.clearance, 20320);
  OpenDialog<layrt::RTWidth>("RTWidth", 3, [](layrt::RTWidth& d) {
    // Another width is picked and then cancelled; the 30000 accepted earlier has to survive.
    U().Choose(d.LaWidth(1), 0);
    U().Click(d.BuCancel);
  });
  EXPECT_EQ(s.signalWidth, 30000);
}

TEST_F(RouterDialogs, AViaTypeTheDesignDoesNotHoldIsRefusedAndNoViaIsSavedWithoutItsPadStack) {
  // The example without its via pad stack 5, its board loaded again.
  ASSERT_NE(OM_Delete(DB_PadStackMap(), 5), 0);
  LoadBoard();
  // Boxes() hands over the messages gathered so far and empties the list. Dropping those of the
  // load here keeps the comparison below to the one message about the via.
  Boxes();
  const int32_t signalVia = layrt::Settings().signalVia;
  // The answer is lined up beforehand because the message box comes up while the dialog's action
  // is still running.
  U().AnswerBox(rt::vbOK, "Invalid type of Via.");
  OpenDialog<layrt::RTWidth>("RTWidth", 3, [](layrt::RTWidth& d) {
    U().Choose(d.LaVia(1), "#5");
    U().Click(d.BuAccept);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Invalid type of Via.\nErrorCode =  401 ErrorFunc = 324"});
  // The settings keep the via they had: loading the board again asks nothing.
  EXPECT_EQ(layrt::Settings().signalVia, signalVia);
  LoadBoard();
  EXPECT_TRUE(Boxes().empty());
  // Function 2 with option 1 autoroutes the board, so that the saved design has routing whose vias
  // can be checked against its pad stacks.
  Press(2, 1);
  Save();
  ExpectSavedViasOfTheDesignsPadStacks();
}

TEST_F(RouterDialogs, CostsAreWholeNumbersUpTo2000) {
  struct Case {
    const char* typed;
    const char* shown;
    int32_t cost;
    bool beep;
  };
  // Costs are held between 1 and 2000. Going over the top beeps, while 0 and -4 are raised to 1
  // silently. 1999.5 is rounded up to 2000, but 12,7 gives 12: here the number ends at the comma,
  // unlike in the length boxes.
  const Case cases[] = {{"2500", "2000", 2000, true},
                        {"0", "1", 1, false},
                        {"1999.5", "2000", 2000, false},
                        {"-4", "1", 1, false},
                        {"12,7", "12", 12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const size_t before = Beeps();
    OpenDialog<layrt::RTOPTIM>("RTOPTIM", 5, [&](layrt::RTOPTIM& d) {
      TypeAndEnter(d.Text_Cost(1), c.typed);
      EXPECT_EQ(d.Text_Cost(1).Text(), c.shown);
      U().Click(d.Text_Cost(2));  // left untyped: keeps " 100"
      U().Click(d.But_Accept);
      EXPECT_EQ(d.Text_Cost(2).Text(), " 100");
    });
    EXPECT_EQ(Beeps() - before, c.beep ? 1u : 0u);
    // The engine is asked directly: the second cost must be the typed one, while the first and the
    // third, whose text still has its leading space, must arrive as 1 and 100.
    std::array<int32_t, 3> costs{};
    engine::LRT_GetOptimizeParameters(&costs[0], &costs[1], &costs[2]);
    EXPECT_EQ(costs, (std::array<int32_t, 3>{1, c.cost, 100}));
  }
}

TEST_F(RouterDialogs, SchemeShowsWhatWasAcceptedAndKeepsAnAxis) {
  OpenDialog<layrt::RTDeviat>("RTDeviat", 2, [](layrt::RTDeviat& d) {
    // At the start just the two-axis box is checked, so this click would leave no axis and is
    // refused. Once the one-axis box is on, the two-axis box can be cleared, and then the one-axis
    // box is the one that cannot.
    U().Click(d.ChTwoAxis);
    EXPECT_EQ(d.ChTwoAxis.Value(), 1) << "the last axis box stays checked";
    U().Click(d.ChOneAxis);
    U().Click(d.ChTwoAxis);
    U().Click(d.ChOneAxis);
    EXPECT_EQ(d.ChOneAxis.Value(), 1);
    // A page on the bar is worth 10 percent, which takes the start value of 80 to 90.
    U().Scroll(d.PDevScroll, rt::ScrollAction::PageDown);
    EXPECT_EQ(d.PDevPerSent.Caption(), " 90%");
    U().Click(d.Com_Accept);
  });
  OpenDialog<layrt::RTDeviat>("RTDeviat", 2, [](layrt::RTDeviat& d) {
    EXPECT_EQ(d.ChOneAxis.Value(), 1);
    EXPECT_EQ(d.ChTwoAxis.Value(), 0);
    EXPECT_EQ(d.PDevPerSent.Caption(), " 90%");
    U().Click(d.Com_Accept);
  });
  const layrt::RouterSettings& s = layrt::Settings();
  EXPECT_EQ(std::vector<int32_t>({s.oneAxis, s.twoAxis, s.withVias, s.wrongPercentage}),
            std::vector<int32_t>({1, 0, 1, 90}));
}

TEST_F(RouterDialogs, FanoutValuesAreClampedAndCommittedOnAccept) {
  layrt::RouterFanoutRecord& f = layrt::Settings().fanout;
  // The engine gets the address of the first word and fills the record from there. This holds only
  // while minDistance comes first and the other four words follow in the engine's order.
  auto engineRecord = [] {
    layrt::RouterFanoutRecord r;
    engine::LRT_GetFanParametersFromRouter(&r.minDistance);
    return std::array<int32_t, 5>{r.minDistance, r.maxDistance, r.deviation, r.sharedDistance, r.flags};
  };
  auto words = [&f] {
    return std::array<int32_t, 5>{f.minDistance, f.maxDistance, f.deviation, f.sharedDistance, f.flags};
  };
  const std::array<int32_t, 5> opening = words();
  // Front end and engine have to agree before anything is touched; otherwise the comparisons after
  // Cancel would say nothing.
  ASSERT_EQ(engineRecord(), opening);
  // Default, then Cancel: front end and engine as opened.
  OpenDialog<layrt::RTFANOUT>("RTFANOUT", 4, [](layrt::RTFANOUT& d) {
    U().Click(d.FP_Default);
    // Default puts 0.0500 where the dialog opened with 0.0000, so there is a real change for
    // Cancel to take back.
    EXPECT_EQ(d.FP_DimCombo(3).Text(), "0.0500" + kInch);
    U().Click(d.FP_Cancel);
  });
  EXPECT_EQ(words(), opening);
  EXPECT_EQ(engineRecord(), opening);
  OpenDialog<layrt::RTFANOUT>("RTFANOUT", 4, [](layrt::RTFANOUT& d) {
    TypeAndEnter(d.FP_DimCombo(0), "0.3");  // above the maximal distance 0.2
    EXPECT_EQ(d.FP_DimCombo(0).Text(), "0.2000" + kInch);
    // Raising the maximal distance first matters for the next line: with 2 inches allowed there,
    // the 0.5 typed as the minimum is held back by its own limit of 200 mils.
    TypeAndEnter(d.FP_DimCombo(1), "3");    // above 2 inches
    TypeAndEnter(d.FP_DimCombo(0), "0.5");  // above 200 mils
    TypeAndEnter(d.FP_DimCombo(2), "-1");
    U().SetText(d.FP_DimCombo(3), "0.04");  // typed, taken by Accept
    U().Click(d.FP_Accept);
  });
  // In units: 200 mils are 508000, 2 inches are 5080000, the deviation of -1 is raised to 0, and
  // 0.04 inch is 101600. The flags word is 15.
  EXPECT_EQ(words(), (std::array<int32_t, 5>{508000, 5080000, 0, 101600, 15}));
  EXPECT_EQ(engineRecord(), words());
  // A shared distance of 0 clears the shared-fanouts flag.
  OpenDialog<layrt::RTFANOUT>("RTFANOUT", 4, [](layrt::RTFANOUT& d) {
    U().Choose(d.FP_DimCombo(3), 0);
    U().Click(d.FP_DirectIn);
    U().Click(d.FP_DirectOut);
    EXPECT_EQ(d.FP_DirectOut.Value(), 1) << "one escape direction stays";
    U().Click(d.FP_Accept);
  });
  EXPECT_EQ(f.sharedDistance, 0);
  // Starting from 15, bits 1 and 4 go: one for the shared distance of 0 and one for the direct-in
  // box. The refused click on direct out takes nothing away.
  EXPECT_EQ(f.flags, 2 | 8);
  EXPECT_EQ(engineRecord()[4], 2 | 8);
}

TEST_F(RouterDialogs, LayerDisplayKeepsTheUpperLayerShown) {
  // The handler has to be in place before the menu click, which does not come back until the
  // dialog has been closed.
  auto open = [this](std::function<void(layrt::RTVLayer&)> act) {
    WhenShown<layrt::RTVLayer>("RTVLayer", act);
    U().ClickMenu(W().M_ActiveLayers);
  };
  open([](layrt::RTVLayer& d) {
    rt::MSGrid& g = d.LayerGrid;
    U().GridDblClick(g, 3, 1);  // the upper layer 2 stays shown
    U().GridDblClick(g, 6, 2);  // layer 5 is hidden: not on top
    U().GridDblClick(g, 1, 1);  // layer 0: no change
    // The three cells are joined: ON for layer 2, nothing for layer 5 and N/A for layer 0.
    EXPECT_EQ(g.TextMatrix(3, 1) + g.TextMatrix(6, 2) + g.TextMatrix(1, 1), "ONN/A");
    // Order counts here: layer 5 must be shown before it can become the upper layer, and layer 2
    // can be hidden only after it has given up that place.
    U().GridDblClick(g, 6, 1);
    U().GridDblClick(g, 6, 2);
    U().GridDblClick(g, 3, 1);
    EXPECT_EQ(g.TextMatrix(3, 1) + g.TextMatrix(3, 2) + g.TextMatrix(6, 2), "ON");
    U().Click(d.BuAccept);
  });
  const layrt::RouterSettings& s = layrt::Settings();
  EXPECT_EQ(s.upperLayer, 5);
  EXPECT_FALSE(s.layerVisible[2]);
  EXPECT_TRUE(s.layerVisible[5]);
  open([](layrt::RTVLayer& d) {
    // Row 30 is layer 29. Hiding it and then cancelling must leave it visible in the settings.
    U().GridDblClick(d.LayerGrid, 30, 1);
    U().Click(d.BuCancel);
  });
  EXPECT_TRUE(s.layerVisible[29]);
  EXPECT_EQ(W().CancelF10, 0);
}

TEST_F(RouterDialogs, UnroutedListIsTheEnginesWithoutDisabledNets) {
  // GND's route switched off in the net table.
  WhenShown<layrt::RtNetsDialog>("RtNetsDialog", [](layrt::RtNetsDialog&) {});
  // The handler registered above does nothing, so the net table is still open when Press returns,
  // and the steps below work on its default instance.
  Press(0, 6);
  layrt::RtNetsDialog& nets = rt::Default<layrt::RtNetsDialog>();
  U().GridClick(nets.NetTbl, 1, 0);
  // Typing a name into the box of column 0 brings that net to row 1, where column 2 then switches
  // its route.
  TypeAndEnter(nets.DataBox, "GND");
  U().GridDblClick(nets.NetTbl, 1, 2);
  EXPECT_EQ(nets.NetTbl.TextMatrix(1, 2), "Disable");
  U().Click(nets.ButAccept);
  std::string engineList(16000, '\0');
  ASSERT_NE(engine::LRT_GetUR(engineList.data()), 0);
  // The engine writes text ending in a null into the large buffer; cutting at the first null lets
  // the list be compared with the dialog's text.
  engineList.resize(engineList.find('\0'));
  ASSERT_FALSE(engineList.empty());
  // The space after the name keeps a longer name that merely begins with GND from matching.
  // Finding VCC shows that the list still holds other power connections.
  EXPECT_EQ(engineList.find("GND "), std::string::npos);
  EXPECT_NE(engineList.find("VCC "), std::string::npos);
  auto check = [&](layrt::RTUNROUT& d) {
    EXPECT_EQ(d.TeList.Text(), engineList);
    U().Click(d.F_Copy);
    EXPECT_EQ(rt::Clipboard().GetText(), engineList);
    U().Click(d.CbOK);
  };
  WhenShown<layrt::RTUNROUT>("RTUNROUT", check);
  U().ClickMenu(W().M_UnroutesList);
  // The list is opened a second time by its button instead of the menu. An empty clipboard makes
  // sure that the text found there comes from this second copy.
  rt::Clipboard().Clear();
  WhenShown<layrt::RTUNROUT>("RTUNROUT", check);
  Press(2, 7);
  // The option button must not stay pressed once the list has closed.
  EXPECT_FALSE(W().F_OST(7).Value());
}

TEST_F(RouterDialogs, ClosingAfterRoutingAsksWhatBecomesOfTheRoutes) {
  auto tracesInDesign = [] {
    int32_t n = 0, cursor = OM_GetFirst(DB_TraceMap());
    // The search moves the cursor on and returns 0 at the end. Negative ids come up in it as well
    // but are not counted, so the loop stops at 0 alone.
    for (int32_t t; (t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0)) != 0;) n += t > 0 ? 1 : 0;
    return n;
  };
  const int32_t before = tracesInDesign();
  // A bare load closes without the question.
  U().ClickMenu(W().M_Exit);
  EXPECT_FALSE(W().Loaded());
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  Press(2, 1);
  const std::array<int32_t, 2> routed = Pairs();
  // The exit question depends on there being routes, so the steps below need at least one routed
  // connection.
  ASSERT_GT(routed[1], 0);
  // Esc and the dialog's close box keep the window and its routes.
  WhenShown<layrt::RTExit>("RTExit", [](layrt::RTExit&) { U().Keys("{ESC}"); });
  U().Close(W());
  WhenShown<layrt::RTExit>("RTExit", [](layrt::RTExit& d) { U().Close(d); });
  U().ClickMenu(W().M_Exit);
  ASSERT_TRUE(W().Loaded());
  // Neither way of dismissing the question may have cost a route.
  EXPECT_EQ(Pairs(), routed);
  // "Exit" drops the routes.
  WhenShown<layrt::RTExit>("RTExit", [](layrt::RTExit& d) { U().Click(d.Command1); });
  U().ClickMenu(W().M_Exit);
  EXPECT_FALSE(W().Loaded());
  // The count of traces is back at what it was before routing: leaving by this button writes
  // nothing new into the design.
  EXPECT_EQ(tracesInDesign(), before);
  // Enter updates the design.
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  Press(2, 1);
  WhenShown<layrt::RTExit>("RTExit", [](layrt::RTExit& d) {
    EXPECT_TRUE(d.Command3.Visible());
    // The tilde stands for Enter in key strings, so this tests the dialog's default button and not
    // a click on a particular one.
    U().Keys("~");
  });
  U().ClickMenu(W().M_Exit);
  EXPECT_FALSE(W().Loaded());
  EXPECT_GT(tracesInDesign(), before);
}

}  // namespace
