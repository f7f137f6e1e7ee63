// The Nets mode in the editor's window on the bundled example: nets made
// from picked pins, deleted, merged under the power and bus rules and split
// along a trace branch, with the net dialog answered as its Accept leaves
// the exchange.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "layout/automation/fanout/fanout_net_store.h"
#include "layout/automation/tear_drop_options.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "layout/data/net_text.h"
#include "layout/data/nets.h"
#include "layout/data/trace_records.h"
#include "layout/dialogs/layinet.h"
#include "layout/dialogs/laysnet.h"
#include "layout/editing/command_state.h"
#include "layout/editing/copper_items.h"
#include "layout/modes/nets_mode.h"
#include "layout/modes/tear_drops.h"
#include "layout/verify/layntest.h"
#include "layout/verify/net_test_engine.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "qrt_paths.h"
#include "tests/layout/modes/components_fixture.h"
#include "tests/router/saved_design_check.h"

namespace {

using layed::Command;
using Pin = std::pair<std::string, int32_t>;

rt::User& U() { return rt::TheUser(); }

int32_t Component(const char* name) { return OM_FindName(DB_LayCompMap(), name); }
int32_t Net(const char* name) { return OM_FindName(DB_NetMap(), name); }

std::pair<int32_t, int32_t> PinAt(const char* component, int32_t entry) {
  SymbolEntryRecord e;
  EXPECT_NE(L_ReadEntry(Component(component), entry, e), 0) << component << "," << entry;
  return {e.x, e.y};
}

// The layout pins of a net as (component, entry).
std::set<Pin> Pins(int32_t net) {
  std::set<Pin> pins;
  layed::ForEachNetNode(net, 0, 0, [&](int32_t node) {
    NodeRecord n;
    if (N_ReadNode(net, node, n) == 0) return;
    LayoutComponentRecord c;
    if (L_ReadComponent(n.layoutComponentId, c) != 0) pins.insert({c.name, n.layoutEntry});
  });
  return pins;
}

int32_t NetStatus(int32_t net) {
  NetRecord r;
  return N_ReadNet(net, r) != 0 ? r.status : -1;
}

class NetsMode : public layedtest::ComponentsMode {
 protected:
  void Begin() {
    Start();
    U().ClickMenu(Main().M_FSI(4));
  }
  void ClickPin(const char* component, int32_t entry) {
    const auto [x, y] = PinAt(component, entry);
    ClickBoard(x, y);
  }
  // The next net dialog answered with its Accept: the name typed and Named
  // ticked; the text it showed is kept.
  void AcceptNetDialog(const std::string& name, bool named) {
    U().OnShown("LAYINET", [this, name, named](rt::Form& f) {
      auto& dialog = static_cast<layed::LAYINET&>(f);
      shownText_ = dialog.F_TxtBuffer.Text();
      U().SetText(dialog.F_NetName, name);
      dialog.F_Named.SetValue(named ? 1 : 0);
      U().Click(dialog.F_Accept);
    });
  }
  // The net test window opened by function 7 where no net is, with `net`
  // chosen for the test.
  layed::LAYNTEST& ChooseForNetTest(const char* net) {
    Function(7);
    ClickBoard(100000, 100000);  // no net there
    layed::LAYNTEST& w = rt::Default<layed::LAYNTEST>();
    EXPECT_TRUE(w.Visible());
    for (int32_t i = 0; i < w.F_NList(0).ListCount(); ++i)
      w.F_NList(0).SetSelected(i, w.F_NList(0).List(i) == net);
    U().Click(w.F_AddDelete(0));
    return w;
  }
  static size_t Beeps() { return U().Beeps().size(); }
  // A trace of `net` on layer 2 through the pins, joined to their nodes.
  static int32_t PlantTrace(int32_t net, const std::vector<Pin>& pins) {
    const int32_t trace = T_CreateTrace(0, 1, net);
    for (const Pin& p : pins) {
      int32_t node = 0;
      layed::ForEachNetNode(net, 0, 0, [&](int32_t n) {
        NodeRecord r;
        if (N_ReadNode(net, n, r) != 0 && r.layoutComponentId == Component(p.first.c_str()) &&
            r.layoutEntry == p.second)
          node = n;
      });
      EXPECT_NE(T_InsertRecord(trace, -1, KRN_REC_NODE | 1, node, 2, 25400), 0) << p.first;
    }
    return trace;
  }
  // The view as the command left it is the board as a redraw shows it.
  static void ExpectViewAsRedrawn() {
    const auto view = [] { return rt::gdi::SurfaceImage(Main().ViewPicture.hDC()).value().pixels; };
    const std::vector<rt::gdi::COLORREF> left = view();
    U().Click(Main().RedrawBtn);
    EXPECT_TRUE(left == view()) << "the view differs from a redraw of the board";
  }

  std::string shownText_;
};

TEST_F(NetsMode, ANetDeletedThenANewNetOfPickedFreePinsNamedInItsDialog) {
  Begin();
  const int32_t tpAmp = Net("TP_AMP");
  ASSERT_NE(tpAmp, 0);
  Function(4);
  U().AnswerPopup("M_Yes", -1, "Delete TP_AMP?");
  ClickPin("R8", 2);
  EXPECT_EQ(Net("TP_AMP"), 0);
  EXPECT_EQ(N_Net(tpAmp), 0);

  Function(0);
  ClickPin("R8", 2);
  ASSERT_EQ(Command().CommandState, 101);
  ClickPin("J2", 2);
  // A pin of another net is refused with a beep and the pick goes on.
  const size_t beeps = Beeps();
  const auto amp = *Pins(Net("AMP1")).begin();
  ClickPin(amp.first.c_str(), amp.second);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Command().CommandState, 101);

  AcceptNetDialog("PROBE", true);
  Option(1);
  MoveTo(100000, 100000);
  EXPECT_EQ(Command().CommandState, 0);
  std::string text = shownText_;
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  EXPECT_EQ(text, "R8,2\r\nJ2,2\r\nEND\r\n");
  const int32_t probe = Net("PROBE");
  ASSERT_NE(probe, 0);
  EXPECT_EQ(Pins(probe), (std::set<Pin>{{"R8", 2}, {"J2", 2}}));
  EXPECT_EQ(NetStatus(probe), 5);
}

// The kernel gives a deleted net's id to the next net made: the nets chosen
// for the net test and the fanout records let the deleted net go, or the
// new net would be tested and fanned out as the deleted one was.
TEST_F(NetsMode, ANewNetTakesNothingOfTheDeletedNetWhoseIdItGets) {
  Begin();
  const int32_t tpAmp = Net("TP_AMP");
  const auto testWindow = [this]() -> layed::LAYNTEST& {
    Function(7);
    ClickBoard(100000, 100000);  // no net there
    return rt::Default<layed::LAYNTEST>();
  };
  {
    layed::LAYNTEST& w = ChooseForNetTest("TP_AMP");
    ASSERT_EQ(w.TestNets, std::vector<int32_t>{tpAmp});
    U().Click(w.F_Close(0));
  }
  layed::FanoutNetRecord fanout;
  layed::SetFanoutDefaults(fanout);
  fanout.net = tpAmp;
  layed::SaveFanoutNets({fanout});

  Function(4);
  U().AnswerPopup("M_Yes", -1, "Delete TP_AMP?");
  ClickPin("R8", 2);
  Function(0);
  ClickPin("R8", 2);
  ClickPin("J2", 2);
  AcceptNetDialog("PROBE", true);
  Option(1);
  MoveTo(100000, 100000);
  ASSERT_EQ(Net("PROBE"), tpAmp);

  layed::LAYNTEST& w = testWindow();
  ASSERT_TRUE(w.Loaded());
  EXPECT_TRUE(w.TestNets.empty());
  EXPECT_EQ(w.F_NList(1).ListCount(), 0);
  std::vector<layed::FanoutNetRecord> fanouts;
  layed::LoadFanoutNets(fanouts);
  EXPECT_TRUE(fanouts.empty());
}

// The net test window left open while its chosen net is deleted, or merged
// into another, and a new net made that gets the gone net's id: the window
// kept the id and wrote it back when closed, so the new net stood chosen
// for the net test, as if the user had chosen it.
TEST_F(NetsMode, AnOpenNetTestWindowLetsADeletedOrMergedNetGo) {
  for (const bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "merged" : "deleted");
    Begin();
    const int32_t tpAmp = Net("TP_AMP");
    layed::LAYNTEST& w = ChooseForNetTest("TP_AMP");
    ASSERT_EQ(w.TestNets, std::vector<int32_t>{tpAmp});

    if (merge) {
      // Into AMP1, then R8's pin 2 out of it again for the new net.
      const Pin amp = *Pins(Net("AMP1")).begin();
      Function(1);
      U().AnswerPopup("M_Yes", -1, "Merge TP_AMP to AMP1?");
      ClickPin(amp.first.c_str(), amp.second);
      ClickPin("R8", 2);
      Function(3);
      U().AnswerPopup("M_Yes", -1, "Delete AMP1:R8,2");
      ClickPin("R8", 2);
    } else {
      Function(4);
      U().AnswerPopup("M_Yes", -1, "Delete TP_AMP?");
      ClickPin("R8", 2);
    }
    ASSERT_EQ(Net("TP_AMP"), 0);
    EXPECT_TRUE(w.TestNets.empty());
    Function(0);
    ClickPin("R8", 2);
    AcceptNetDialog("PROBE", true);
    Option(1);
    MoveTo(100000, 100000);
    ASSERT_EQ(Net("PROBE"), tpAmp);

    U().Click(w.F_Close(0));
    Function(7);
    ClickBoard(100000, 100000);
    layed::LAYNTEST& again = rt::Default<layed::LAYNTEST>();
    EXPECT_TRUE(again.TestNets.empty());
    EXPECT_EQ(again.F_NList(1).ListCount(), 0);
    TearDown();
    SetUp();
  }
}

// A chosen net renamed in its dialog while the net test window is open:
// the window's list kept the old name, which names no net, so "Test all
// selected Nets" passed the net over and reported all of them connected.
TEST_F(NetsMode, AChosenNetRenamedWhileTheNetTestWindowIsOpenIsTested) {
  Begin();
  layed::LAYNTEST& w = ChooseForNetTest("TP_AMP");

  AcceptNetDialog("PROBE", true);
  Function(5);
  ClickPin("R8", 2);
  ASSERT_NE(Net("PROBE"), 0);

  U().Click(w.F_Opt(1));
  U().Click(w.F_Apply);
  ASSERT_EQ(w.F_FNets.ListCount(), 1);
  EXPECT_EQ(w.F_FNets.List(0), "PROBE");
  EXPECT_EQ(w.F_NList(1).List(0), "PROBE");
}

// A net typed as text whose first text had a faulty line: the dialog
// reopens on it, and the net gets the text and the name accepted there.
TEST_F(NetsMode, ANetTypedAsTextTakesTheNameAcceptedAfterAFaultyLine) {
  Begin();
  Function(4);
  U().AnswerPopup("M_Yes", -1, "Delete TP_AMP?");
  ClickPin("R8", 2);
  ASSERT_EQ(Net("TP_AMP"), 0);
  int32_t shown = 0;
  // Each showing answers with its text and name; the first is refused.
  std::function<void(rt::Form&)> answer = [&](rt::Form& f) {
    auto& dialog = static_cast<layed::LAYINET&>(f);
    const bool first = shown++ == 0;
    dialog.F_TxtBuffer.SetText(first ? "R8,2\r\nXX,1\r\nEND\r\n" : "R8,2\r\nJ2,2\r\nEND\r\n");
    U().SetText(dialog.F_NetName, first ? "FIRST" : "SECOND");
    if (first) {
      U().AnswerBox(1, "Net Text Edit - Component not found: XX");
      U().OnShown("LAYINET", answer);
    }
    U().Click(dialog.F_Accept);
  };
  U().OnShown("LAYINET", answer);
  Function(5);
  ClickBoard(100000, 100000);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Net("FIRST"), 0);
  ASSERT_NE(Net("SECOND"), 0);
  EXPECT_EQ(Pins(Net("SECOND")), (std::set<Pin>{{"R8", 2}, {"J2", 2}}));
}

TEST_F(NetsMode, TheChainBandTakesPinsBackAndEndsWithoutOne) {
  Begin();
  Function(4);
  U().AnswerPopup("M_Yes", -1, "Delete TP_AMP?");
  ClickPin("R8", 2);
  const int32_t nets = OM_GetCount(DB_NetMap());

  // A new net: taking its only pin back ends the command, making nothing.
  Function(0);
  ClickPin("R8", 2);
  ClickPin("J2", 2);
  Option(0);
  MoveTo(200000, 200000);
  EXPECT_EQ(layed::NetData().NodeCount(), 1);
  EXPECT_EQ(Command().CommandState, 101);
  Option(0);
  MoveTo(300000, 300000);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(OM_GetCount(DB_NetMap()), nets);

  // An existing net without a picked pin: finishing ends, the net as it was.
  const std::set<Pin> g1 = Pins(Net("G1"));
  Function(0);
  ClickPin(g1.begin()->first.c_str(), g1.begin()->second);
  ASSERT_EQ(Command().CommandState, 101);
  Option(1);
  MoveTo(200000, 200000);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Pins(Net("G1")), g1);
}

TEST_F(NetsMode, MergesKeepThePowerNetAndRefuseTwoBusMembers) {
  Begin();
  const std::set<Pin> g1 = Pins(Net("G1")), g2 = Pins(Net("G2"));
  std::set<Pin> both = g1;
  both.insert(g2.begin(), g2.end());

  Function(1);
  ClickPin(g1.begin()->first.c_str(), g1.begin()->second);
  ASSERT_EQ(Command().CommandState, 102);
  // The same net again beeps and waits for another.
  const size_t beeps = Beeps();
  ClickPin(g1.begin()->first.c_str(), g1.begin()->second);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(Command().CommandState, 102);
  U().AnswerPopup("M_Yes", -1, "Merge G2 to G1?");
  ClickPin(g2.begin()->first.c_str(), g2.begin()->second);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Net("G2"), 0);
  EXPECT_EQ(Pins(Net("G1")), both);

  // The power net survives whichever is picked first.
  const std::set<Pin> ref = Pins(Net("REF"));
  const Pin gnd = *Pins(Net("GND")).begin();
  U().AnswerPopup("M_Yes", -1, "Merge REF to GND?");
  ClickPin(ref.begin()->first.c_str(), ref.begin()->second);
  ClickPin(gnd.first.c_str(), gnd.second);
  EXPECT_EQ(Net("REF"), 0);
  for (const Pin& p : ref) EXPECT_TRUE(Pins(Net("GND")).count(p)) << p.first << "," << p.second;

  // Two bus members: refused, both nets as they were; a refusal with No
  // alike.
  const int32_t clk = Net("CLK"), clkN = Net("CLK_N");
  O_Mask(N_Net(clk), 8, 8);
  O_Mask(N_Net(clkN), 8, 8);
  const std::set<Pin> clkPins = Pins(clk), clkNPins = Pins(clkN);
  U().AnswerBox(1, "Can't merge two bus members");
  ClickPin(clkPins.begin()->first.c_str(), clkPins.begin()->second);
  ClickPin(clkNPins.begin()->first.c_str(), clkNPins.begin()->second);
  EXPECT_EQ(Pins(clk), clkPins);
  EXPECT_EQ(Pins(clkN), clkNPins);

  const std::set<Pin> en = Pins(Net("EN")), enN = Pins(Net("EN_N"));
  U().AnswerPopup("M_No", -1, "Merge EN_N to EN?");
  ClickPin(en.begin()->first.c_str(), en.begin()->second);
  ClickPin(enN.begin()->first.c_str(), enN.begin()->second);
  EXPECT_EQ(Pins(Net("EN")), en);
  EXPECT_EQ(Pins(Net("EN_N")), enN);
}

// Deleting a net, clearing its traces (one net or all), merging two nets or
// deleting a node leaves the view as a redraw shows the board: the erased
// traces and ratsnest lines were drawn over in the background colour, which
// cut gaps through the pads they ended on or crossed, and after a merge or a
// node deletion the ratsnest display lacked lines of the net, until the next
// redraw.
TEST_F(NetsMode, NetEditsLeaveTheViewAsARedrawShowsIt) {
  struct Case {
    const char* question;
    int16_t function;
    bool allNets, ratsnest;
    std::vector<Pin> clicks;
  };
  for (const Case& c : {Case{"Delete TP_AMP?", 4, false, false, {{"R8", 2}}},
                        Case{"Clear connections TP_AMP?", 9, false, false, {{"R8", 2}}},
                        Case{"Clear connections All Nets?", 9, true, false, {{"R8", 2}}},
                        Case{"Merge G2 to G1?", 1, false, true, {{"U2", 3}, {"U2", 6}}},
                        Case{"Delete G1:U2,3", 3, false, true, {{"U2", 3}}}}) {
    SCOPED_TRACE(c.question);
    Begin();
    PlantTrace(Net("TP_AMP"), {{"R8", 2}, {"J2", 2}});
    if (c.ratsnest) U().ClickMenu(Main().M_Ratsnest);
    U().Click(Main().RedrawBtn);
    Function(c.function);
    if (c.allNets) Option(0);
    U().AnswerPopup("M_Yes", -1, c.question);
    for (const Pin& p : c.clicks) ClickPin(p.first.c_str(), p.second);
    EXPECT_EQ(Command().CommandState, 0);
    EXPECT_EQ(U().Popups().back().answer, "LAYMAIN.M_Yes");
    ExpectViewAsRedrawn();
    TearDown();
    SetUp();
  }
}

// "Clear connections" and "Reconnect" take away the tear drops of the trace
// ends they remove: a via's drops stayed on the board without the via, and
// a pin's drop pointed along copper that was gone, where another net's
// trace may now run. (The straight trace of "Reconnect" leaves U1.1 for
// another pin.)
TEST_F(NetsMode, ClearingOrReconnectingANetTakesTheDropsOfTheTracesItRemoves) {
  struct Case {
    int16_t function;
    bool allNets;
    const char* question;
  };
  for (const Case& c : {Case{9, false, "Clear connections OSC_IN?"},
                        Case{9, true, "Clear connections All Nets?"}, Case{8, false, "Reconnect OSC_IN?"}}) {
    SCOPED_TRACE(c.question);
    const int32_t oscIn = 4;
    Begin();
    // U1.1 to R1.2 through a via halfway, drops on the via and the pin.
    const auto [ux, uy] = PinAt("U1", 1);
    const auto [rx, ry] = PinAt("R1", 2);
    const int32_t vx = (ux + rx) / 2, vy = (uy + ry) / 2;
    int32_t error = 0, via = 0;
    layed::CreateVia(error, via, layed::kThroughViaStatus, 1, layed::kThroughViaLayers, vx, vy);
    ASSERT_EQ(error, 0);
    const int32_t trace = PlantTrace(oscIn, {{"U1", 1}});
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_VIA | 1, via, 2, 25400), 0);
    const int32_t rest = PlantTrace(oscIn, {{"R1", 2}});
    ASSERT_NE(T_InsertRecord(rest, 1, KRN_REC_VIA | 1, via, 2, 25400), 0);
    layed::TearDropOptions() = frame::kDefaultTearDrop;
    layed::TearDropOptions().onVias = 1;
    layed::PlaceTearDrops(2, 0, 0);
    // The net's drops on the via and on pins; the tip of a via's drop.
    int32_t tipX = 0, tipY = 0;
    const auto drops = [oscIn, &tipX, &tipY](bool onVia) {
      size_t n = 0;
      const int32_t items = S_SymbolItemArray(layed::Board().copperSymbol);
      for (int32_t k = 1; k <= OA_GetCount(items); ++k) {
        ItemRecord r;
        if (I_ReadItem(OA_Object(items, k), r) == 0 || (r.status & 4) == 0 || r.link != oscIn ||
            (r.width < 0) != onVia)
          continue;
        ++n;
        tipX = r.x;
        tipY = r.y;
      }
      return n;
    };
    ASSERT_GT(drops(false), 0U);
    ASSERT_EQ(drops(true), 2U);
    const int32_t cx = vx + (tipX - vx) * 3 / 4, cy = vy + (tipY - vy) * 3 / 4;

    Function(c.function);
    if (c.allNets) Option(0);
    U().AnswerPopup("M_Yes", -1, c.question);
    ClickPin("U1", 1);
    ASSERT_EQ(Command().CommandState, 0);
    ASSERT_EQ(U().Popups().back().answer, "LAYMAIN.M_Yes");
    EXPECT_EQ(drops(true), 0U);
    EXPECT_EQ(drops(false), 0U);
    // Another net's trace laid across the via's drop near its tip, where
    // no copper should be left.
    const int32_t across = T_CreateTrace(0, 1, Net("G1"));
    for (const int32_t side : {-1, 1})
      ASSERT_NE(
          T_InsertRecord(across, -1, KRN_REC_BEND | 1,
                         T_CreateBendPoint(0, 1, cx + side * (ry - uy) / 32, cy - side * (rx - ux) / 32), 2,
                         25400),
          0);
    EXPECT_EQ(saved_design::CopperItemViolations(saved_design::CheckSavedDesign(1000)),
              std::vector<std::string>{});
    TearDown();
    SetUp();
  }
}

// A route of the Traces mode from a free point to a pin of EN merges its new
// net into EN: with the ratsnest shown, EN's unrouted connections are in the
// view as a redraw shows them. The merge drew them while it had the ratsnest
// display switched off, so they were missing until the next redraw.
TEST_F(NetsMode, ANetMergedByARouteKeepsItsRatsnestInTheView) {
  Begin();
  U().ClickMenu(Main().M_Ratsnest);
  U().ClickMenu(Main().M_FSI(2));
  Function(0);
  ClickBoard(3810000, 4445000);
  const auto [x, y] = PinAt("U1", 13);
  MoveTo(x, y, 1);
  U().AnswerPopup("M_Yes", -1, "Merge UN1 to EN?");
  const rt::gdi::Point p = Pixel(x, y);
  U().ClickAt(Main().ViewPicture, 1, 1, static_cast<float>(p.x), static_cast<float>(p.y));
  ASSERT_EQ(Command().CommandState, 0);
  ASSERT_EQ(Net("UN1"), 0);
  ExpectViewAsRedrawn();
}

// Picking nets and answering No, or testing a net, changes nothing in the
// design: its save is the save before, though the nets stay highlighted on
// the screen, and the design opened again shows no highlight. Only a net's
// bit 1 may differ: it is the highlight and also the net's dialog class,
// which files keep.
TEST_F(NetsMode, StepsThatChangeNothingSaveTheDesignAsItWas) {
  const auto saved = [](const char* name) {
    const std::string path = rt::testing::Fixture::TempRoot() + "/" + name;
    EXPECT_EQ(DB_SaveDataBase(path.c_str()), 1);
    std::ifstream in(path, std::ios::binary);
    nlohmann::json design = nlohmann::json::parse(in);
    for (auto& net : design["nets"]) net["status"] = net["status"].get<int32_t>() & ~1;
    return design;
  };
  struct Case {
    const char* what;
    int16_t function;
    const char* question;  // answered No
    std::vector<Pin> clicks;
  };
  for (const Case& c : {Case{"merge answered No", 1, "Merge G2 to G1?", {{"U2", 3}, {"U2", 6}}},
                        Case{"node deletion answered No", 3, "Delete G1:U2,3", {{"U2", 3}}},
                        Case{"net test", 6, nullptr, {{"U2", 3}}}}) {
    SCOPED_TRACE(c.what);
    Begin();
    PlantTrace(Net("TP_AMP"), {{"R8", 2}, {"J2", 2}});
    const nlohmann::json before = saved("before.QDB");
    Function(c.function);
    if (c.question != nullptr) U().AnswerPopup("M_No", -1, c.question);
    for (const Pin& p : c.clicks) ClickPin(p.first.c_str(), p.second);
    Option(10);
    EXPECT_EQ(Command().CommandState, 0);
    EXPECT_NE(O_GetStatus(N_Net(Net("G1"))) & 1, 0) << "G1 is highlighted on the screen";
    EXPECT_EQ(saved("after.QDB"), before);
    ASSERT_EQ(DB_LoadDataBase((rt::testing::Fixture::TempRoot() + "/after.QDB").c_str()), 1);
    const int32_t nodes = N_NodeMap(Net("G1"));
    int32_t cursor = OM_GetFirst(nodes);
    EXPECT_EQ(OM_SearchMask(nodes, cursor, 1, 1), 0) << "a node of G1 is drawn highlighted";
    TearDown();
    SetUp();
  }
}

class BranchSplit : public NetsMode {
 protected:
  // The picked branch's pins as the split dialog lists them, blanks left out.
  static std::string BranchPins() {
    std::string text = layed::NetData().netText;
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
  }
  // The split dialog's Accept: the new net's name, and its word to the window.
  void AcceptSplitAs(const char* name) {
    layed::NetEdit().flags = 1;
    layed::NetsMode().currentNetName = name;
    Main().F_FrmCmd.SetText("");
    Main().F_FrmCmd.SetText("C19");
  }
};

TEST_F(BranchSplit, ABranchOfAFallenApartNetBecomesANetOfItsOwn) {
  const int32_t oscIn = 4;
  Begin();
  // Two branches: one trace joins the two pins other than C8's, a stub
  // leaves C8's pin for a free point.
  std::vector<Pin> others;
  for (const Pin& p : Pins(oscIn))
    if (p.first != "C8") others.push_back(p);
  ASSERT_EQ(others.size(), 2U);
  const int32_t main = PlantTrace(oscIn, others);
  const int32_t stub = T_CreateTrace(0, 1, oscIn);
  const auto [cx, cy] = PinAt("C8", 1);
  int32_t c8 = 0;
  layed::ForEachNetNode(oscIn, 0, 0, [&](int32_t n) {
    NodeRecord r;
    if (N_ReadNode(oscIn, n, r) != 0 && r.layoutComponentId == Component("C8")) c8 = n;
  });
  ASSERT_NE(T_InsertRecord(stub, -1, KRN_REC_NODE | 1, c8, 2, 25400), 0);
  ASSERT_NE(T_InsertRecord(stub, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, cx + 508000, cy), 2, 25400),
            0);
  U().ClickMenu(Main().M_FSI(4));

  Function(2);
  ClickPin(others[0].first.c_str(), others[0].second);
  ASSERT_EQ(Command().CommandState, 19);
  ClickBoard(cx + 254000, cy);
  EXPECT_EQ(layed::NetData().netText, "C8,1\r\n");
  EXPECT_EQ(Command().CommandState, 19);
  AcceptSplitAs("OSC_B");
  EXPECT_EQ(Command().CommandState, 0);

  const int32_t oscB = Net("OSC_B");
  ASSERT_NE(oscB, 0);
  EXPECT_EQ(Pins(oscB), (std::set<Pin>{{"C8", 1}}));
  EXPECT_EQ(Pins(oscIn), std::set<Pin>(others.begin(), others.end()));
  TraceRecord t;
  ASSERT_EQ(T_ReadTrace(stub, t), 1);
  EXPECT_EQ(t.netId, oscB);
  ASSERT_EQ(T_ReadTrace(main, t), 1);
  EXPECT_EQ(t.netId, oscIn);
}

// A trace that runs onto a pin without ending on its node (a bend point on
// the pad) carries that pin into the new net: left behind, the pin would be
// shorted to the new net's copper.
TEST_F(BranchSplit, APinTheBranchCoversWithoutANodeGoesWithIt) {
  const int32_t oscIn = 4;
  Begin();
  const int32_t main = PlantTrace(oscIn, {{"U1", 1}});
  const auto [rx, ry] = PinAt("R1", 2);
  ASSERT_NE(T_InsertRecord(main, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, rx, ry), 2, 25400), 0);
  const int32_t stub = PlantTrace(oscIn, {{"C8", 1}});
  const auto [cx, cy] = PinAt("C8", 1);
  ASSERT_NE(T_InsertRecord(stub, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, cx + 508000, cy), 2, 25400),
            0);
  U().ClickMenu(Main().M_FSI(4));

  Function(2);
  ClickPin("C8", 1);
  ASSERT_EQ(Command().CommandState, 19);
  const auto [ux, uy] = PinAt("U1", 1);
  ClickBoard((ux + rx) / 2, (uy + ry) / 2);
  EXPECT_EQ(BranchPins(), "U1,1\r\nR1,2\r\n");
  AcceptSplitAs("OSC_A");
  EXPECT_EQ(Command().CommandState, 0);

  const int32_t oscA = Net("OSC_A");
  ASSERT_NE(oscA, 0);
  EXPECT_EQ(Pins(oscA), (std::set<Pin>{{"U1", 1}, {"R1", 2}}));
  EXPECT_EQ(Pins(oscIn), (std::set<Pin>{{"C8", 1}}));
  TraceRecord t;
  ASSERT_EQ(T_ReadTrace(main, t), 1);
  EXPECT_EQ(t.netId, oscA);
}

// A trace end left on a pad off its centre (the trace that went on to the
// pin deleted, as the router joins a branch near a pin) touches the pin as
// well: the pin goes with the branch, or the film would short it to the new
// net.
TEST_F(BranchSplit, APinWhosePadABranchEndsOnGoesWithIt) {
  Begin();
  const int32_t g1 = Net("G1");
  ASSERT_EQ(Pins(g1), (std::set<Pin>{{"U2", 3}, {"U2", 9}, {"U2", 10}}));
  // U2,9 up to a bend point inside U2,10's pad, short of its centre.
  const int32_t main = PlantTrace(g1, {{"U2", 9}});
  const auto [px, py] = PinAt("U2", 10);
  ASSERT_NE(T_InsertRecord(main, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, px, py - 60000), 2, 25400), 0);
  const int32_t stub = PlantTrace(g1, {{"U2", 3}});
  const auto [sx, sy] = PinAt("U2", 3);
  ASSERT_NE(T_InsertRecord(stub, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, sx - 508000, sy), 2, 25400),
            0);
  U().ClickMenu(Main().M_FSI(4));

  Function(2);
  ClickPin("U2", 3);
  ASSERT_EQ(Command().CommandState, 19);
  const auto [nx, ny] = PinAt("U2", 9);
  ClickBoard(nx, (ny + py) / 2);
  EXPECT_EQ(BranchPins(), "U2,9\r\nU2,10\r\n");
  AcceptSplitAs("G1_B");
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Pins(Net("G1_B")), (std::set<Pin>{{"U2", 9}, {"U2", 10}}));
  EXPECT_EQ(Pins(g1), (std::set<Pin>{{"U2", 3}}));
  TraceRecord t;
  ASSERT_EQ(T_ReadTrace(main, t), 1);
  EXPECT_EQ(t.netId, Net("G1_B"));
}

// The split's marks (the pins of the net, the branch picked) and the other
// nets' traces it took off the board leave the view when the split ends,
// by its dialog's Accept or by the end button: the view is the board as a
// redraw shows it. They stayed on the screen until the next redraw.
TEST_F(BranchSplit, TheViewAfterASplitShowsTheBoardAsItIs) {
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "Accept" : "end button");
    Begin();
    const int32_t g1 = Net("G1");
    const int32_t main = PlantTrace(g1, {{"U2", 9}, {"U2", 10}});
    const int32_t stub = PlantTrace(g1, {{"U2", 3}});
    const auto [sx, sy] = PinAt("U2", 3);
    ASSERT_NE(T_InsertRecord(stub, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, sx - 508000, sy), 2, 25400),
              0);
    ASSERT_NE(main, 0);
    U().Click(Main().RedrawBtn);
    U().ClickMenu(Main().M_FSI(4));
    Function(2);
    ClickPin("U2", 3);
    ASSERT_EQ(Command().CommandState, 19);
    ClickBoard(sx - 254000, sy);
    if (accept) {
      AcceptSplitAs("G1_B");
    } else {
      Option(10);
      MoveTo(sx, sy);
    }
    ASSERT_EQ(Command().CommandState, 0);
    ExpectViewAsRedrawn();
    TearDown();
    SetUp();
  }
}

TEST_F(BranchSplit, AWholeNetIsNotSplit) {
  Begin();
  const int32_t clkN = Net("CLK_N");
  const std::set<Pin> pins = Pins(clkN);
  PlantTrace(clkN, std::vector<Pin>(pins.begin(), pins.end()));
  Function(2);
  ClickPin(pins.begin()->first.c_str(), pins.begin()->second);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Main().F_MsgLine.Caption(), " CLK_N is fully connected - disconnect trace branch");
  EXPECT_EQ(Pins(clkN), pins);
}

// A stub whose copper lies on the net's trace, though its centre line stops
// short of the trace's, is part of the net's one branch: no split is offered
// that would give the stub to a net of its own, shorted to this one.
TEST_F(BranchSplit, AStubTouchingTheTracesCopperIsNoBranchOfItsOwn) {
  Begin();
  const int32_t clkN = Net("CLK_N");
  const std::set<Pin> pins = Pins(clkN);
  ASSERT_GE(pins.size(), 2U);
  const std::vector<Pin> chain(pins.begin(), pins.end());
  PlantTrace(clkN, chain);
  // From 20,000 beside the middle of the first segment straight away from it.
  const auto [ax, ay] = PinAt(chain[0].first.c_str(), chain[0].second);
  const auto [bx, by] = PinAt(chain[1].first.c_str(), chain[1].second);
  const double length = std::hypot(double(bx - ax), double(by - ay));
  const double nx = -(by - ay) / length, ny = (bx - ax) / length;
  const auto at = [&](double d) {
    return T_CreateBendPoint(GetFreeID(KRN_HEAP_BEND_POINTS), 1, int32_t((ax + bx) / 2 + nx * d),
                             int32_t((ay + by) / 2 + ny * d));
  };
  const int32_t stub = T_CreateTrace(0, 1, clkN);
  for (const double d : {20000.0, 400000.0})
    ASSERT_NE(T_InsertRecord(stub, -1, KRN_REC_BEND | 1, at(d), 2, 25400), 0);
  Function(2);
  ClickPin(chain[0].first.c_str(), chain[0].second);
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Main().F_MsgLine.Caption(), " CLK_N is fully connected - disconnect trace branch");
}

// Traces function 1 takes an end of a trace off its pin so that the net
// falls into two branches: the split of that net is offered; Yes starts the
// Nets mode's split at the net's first node, and when it ends the Traces
// mode is back with function 6.
TEST_F(BranchSplit, TakingATraceEndOffItsPinOffersTheSplitAndReturnsToTraces) {
  const int32_t oscIn = 4;
  Begin();
  // U1's pin to R1's, and C8's pin to R1's: one whole net.
  const int32_t main = PlantTrace(oscIn, {{"U1", 1}, {"R1", 2}});
  const int32_t stub = PlantTrace(oscIn, {{"C8", 1}, {"R1", 2}});
  U().ClickMenu(Main().M_FSI(2));
  Function(1);
  // On the stub close to R1's pin: that end comes off and is dropped below.
  const auto [rx, ry] = PinAt("R1", 2);
  const auto [cx, cy] = PinAt("C8", 1);
  ClickBoard(rx + (cx - rx) / 20, ry + (cy - ry) / 20);
  ASSERT_EQ(Command().CommandState, 32);
  U().AnswerPopup("M_Yes", -1, "Split net OSC_IN");
  ClickBoard(rx, ry - 508000);
  ASSERT_EQ(Command().CommandState, 19);
  EXPECT_EQ(Command().EditMode, 4);
  EXPECT_TRUE(Main().F_FSI(2).Value());

  // The branch of U1 and R1, picked on its segment.
  const auto [ux, uy] = PinAt("U1", 1);
  ClickBoard((ux + rx) / 2, (uy + ry) / 2);
  EXPECT_EQ(BranchPins(), "U1,1\r\nR1,2\r\n");
  AcceptSplitAs("OSC_B");
  EXPECT_EQ(Command().CommandState, 0);
  EXPECT_EQ(Command().EditMode, 2);
  EXPECT_TRUE(Main().F_FSI(6).Value());

  const int32_t oscB = Net("OSC_B");
  ASSERT_NE(oscB, 0);
  EXPECT_EQ(Pins(oscB), (std::set<Pin>{{"U1", 1}, {"R1", 2}}));
  EXPECT_EQ(Pins(oscIn), (std::set<Pin>{{"C8", 1}}));
  TraceRecord t;
  ASSERT_EQ(T_ReadTrace(main, t), 1);
  EXPECT_EQ(t.netId, oscB);
  ASSERT_EQ(T_ReadTrace(stub, t), 1);
  EXPECT_EQ(t.netId, oscIn);
}

// A segment deleted with the split offered, where a via's tear drop
// reached along it to the bend point at its other end: the drop goes with
// the segment, so that after the split it cannot join the via's net to the
// new net's trace ending at that bend point.
TEST_F(BranchSplit, ASegmentsTearDropsGoWithItBeforeTheSplit) {
  const int32_t oscIn = 4;
  Begin();
  const auto [ux, uy] = PinAt("U1", 1);
  const auto [rx, ry] = PinAt("R1", 2);
  // The via halfway along U1.1 to R1.2, the bend point 254,000 before it.
  const int32_t vx = (ux + rx) / 2, vy = (uy + ry) / 2;
  const double length = std::hypot(double(rx - ux), double(ry - uy));
  const int32_t bx = vx - int32_t(std::lround((rx - ux) * 254000.0 / length)),
                by = vy - int32_t(std::lround((ry - uy) * 254000.0 / length));
  int32_t error = 0, via = 0;
  layed::CreateVia(error, via, layed::kThroughViaStatus, 1, layed::kThroughViaLayers, vx, vy);
  ASSERT_EQ(error, 0);
  const int32_t main = PlantTrace(oscIn, {{"U1", 1}});
  ASSERT_NE(T_InsertRecord(main, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, bx, by), 2, 25400), 0);
  ASSERT_NE(T_InsertRecord(main, -1, KRN_REC_VIA | 1, via, 2, 25400), 0);
  const int32_t rest = PlantTrace(oscIn, {{"R1", 2}, {"C8", 1}});
  ASSERT_NE(T_InsertRecord(rest, 1, KRN_REC_VIA | 1, via, 2, 25400), 0);
  // Drops on the via of the fixed length, longer than the segment.
  layed::TearDropOptions() = frame::kDefaultTearDrop;
  layed::TearDropOptions().onVias = 1;
  layed::TearDropOptions().sizing = 1;
  layed::PlaceTearDrops(2, 0, 0);
  const auto viaDrops = [via] {
    std::vector<std::pair<int32_t, int32_t>> tips;
    const int32_t items = S_SymbolItemArray(layed::Board().copperSymbol);
    for (int32_t k = 1; k <= OA_GetCount(items); ++k) {
      ItemRecord r;
      if (I_ReadItem(OA_Object(items, k), r) != 0 && (r.status & 4) != 0 && r.width == -via)
        tips.push_back({r.x, r.y});
    }
    std::sort(tips.begin(), tips.end());
    return tips;
  };
  const auto before = viaDrops();
  ASSERT_EQ(before.size(), 2U);
  ASSERT_EQ(std::count(before.begin(), before.end(), std::pair(bx, by)), 1);

  U().ClickMenu(Main().M_FSI(2));
  Function(8);
  Option(1);
  Option(8);
  U().AnswerPopup("M_Yes", -1, "Delete Trace Segment");
  U().AnswerPopup("M_Yes", -1, "Split net OSC_IN");
  MoveTo((bx + vx) / 2, (by + vy) / 2, 1);
  const rt::gdi::Point p = Pixel((bx + vx) / 2, (by + vy) / 2);
  U().ClickAt(Main().ViewPicture, 1, 1, float(p.x), float(p.y));
  ASSERT_EQ(Command().CommandState, 19);
  ClickBoard((ux + bx) / 2, (uy + by) / 2);
  EXPECT_EQ(BranchPins(), "U1,1\r\n");
  AcceptSplitAs("OSC_B");
  ASSERT_NE(Net("OSC_B"), 0);

  EXPECT_EQ(saved_design::CopperItemViolations(saved_design::CheckSavedDesign(1000)),
            std::vector<std::string>{});
  std::vector<std::pair<int32_t, int32_t>> kept;
  for (const auto& tip : before)
    if (tip != std::pair(bx, by)) kept.push_back(tip);
  EXPECT_EQ(viaDrops(), kept);
}

// The Nets mode on a design whose net SIG has U1's pin 1 in the layout and
// gate pins on three schematic pages.
class NetPages : public NetsMode {
 protected:
  void Begin() {
    const std::string root = QRT_SOURCE_DIR;
    WriteSettings(layedtest::ExampleLibrarySettings());
    ASSERT_NE(DB_LoadDataBase((root + "/tests/fixtures/layout/net_pages3.json").c_str()), 0)
        << DB_GetLastError();
    std::ifstream in(root + "/examples/program/LAYFSI.MEN", std::ios::binary);
    profile_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    cls_ = std::make_unique<layedtest::Class>(sink_);
    StartNormal(*cls_, profile_.c_str());
    U().Choose(Main().ZoomMode, "Board");
    U().ClickMenu(Main().M_FSI(4));
  }
  // The lines of the net page window opened for the net tested at U1's
  // pin 1 (empty when it did not open); the test then ended.
  std::vector<std::string> PageLines() {
    std::vector<std::string> lines;
    U().OnShown("LAYSNET", [&lines](rt::Form& f) {
      auto& w = static_cast<layed::LAYSNET&>(f);
      for (int32_t i = 0; i < w.F_PageList.ListCount(); ++i) lines.push_back(w.F_PageList.List(i));
      U().Click(w.F_Close);
    });
    Function(6);
    ClickPin("U1", 1);
    EXPECT_EQ(Command().CommandState, 10);
    Option(2);
    Option(10);
    EXPECT_EQ(Command().CommandState, 0);
    return lines;
  }
};

// The window shows the net as it is each time it is asked for: the report
// was kept while the same net was tested again, so a pin added to the net
// was missing, and after the net dialog had used the shared net text the
// window listed that text (or nothing, after Cancel) instead of the pages.
TEST_F(NetPages, TheWindowShowsTheNetAsItIsWhenAskedFor) {
  Begin();
  const std::vector<std::string> first = PageLines();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), "Page: P1");
  EXPECT_EQ(std::count(first.begin(), first.end(), "(sch: U1/1,A)(lay: U1,1)"), 1);

  // U1's pin 2 joins SIG, its gate pin on P1 with it.
  Function(0);
  ClickPin("U1", 1);
  ASSERT_EQ(Command().CommandState, 101);
  ClickPin("U1", 2);
  Option(1);
  MoveTo(100000, 100000);
  ASSERT_EQ(Command().CommandState, 0);
  ASSERT_EQ(Pins(Net("SIG")), (std::set<Pin>{{"U1", 1}, {"U1", 2}}));
  std::vector<std::string> now = PageLines();
  EXPECT_EQ(std::count(now.begin(), now.end(), "(sch: U1/1,B)(lay: U1,2)"), 1);
  EXPECT_EQ(now.size(), first.size() + 1);

  // SIG's dialog cancelled: its text emptied the shared net text.
  U().OnShown("LAYINET", [](rt::Form& f) { U().Click(static_cast<layed::LAYINET&>(f).F_Cancel); });
  Function(5);
  ClickPin("U1", 1);
  EXPECT_EQ(PageLines(), now);
}

}  // namespace

// A trace from U1's pin that changes to layer 29 at a bend point halfway to
// R1's pin falls apart there: the piece on layer 2 is a branch of its own,
// the piece on layer 29 goes on to R1, which C8's trace joins. Picked on
// its layer-2 piece, the split takes U1's pin with that piece alone; the
// trace is cut at the bend point, and no copper of either net touches the
// other's. Moved whole, the trace took R1's pin into the new net, onto
// which C8's trace of the old net ran.
TEST_F(BranchSplit, ATraceFallenApartAtALayerChangeIsCutThere) {
  const int32_t oscIn = 4;
  Begin();
  const auto [ux, uy] = PinAt("U1", 1);
  const auto [rx, ry] = PinAt("R1", 2);
  const int32_t main = PlantTrace(oscIn, {{"U1", 1}, {"R1", 2}});
  const int32_t bend = T_CreateBendPoint(0, 1, (ux + rx) / 2, (uy + ry) / 2);
  ASSERT_NE(T_InsertRecord(main, 2, KRN_REC_BEND | 1, bend, 29, 25400), 0);
  ASSERT_NE(T_ChangeRecordLayer(main, 3, 29), 0);
  PlantTrace(oscIn, {{"C8", 1}, {"R1", 2}});
  U().ClickMenu(Main().M_FSI(4));

  Function(2);
  ClickPin("C8", 1);
  ASSERT_EQ(Command().CommandState, 19);
  ClickBoard(ux + (rx - ux) / 4, uy + (ry - uy) / 4);
  EXPECT_EQ(BranchPins(), "U1,1\r\n");
  AcceptSplitAs("OSC_B");
  EXPECT_EQ(Command().CommandState, 0);

  const int32_t oscB = Net("OSC_B");
  ASSERT_NE(oscB, 0);
  EXPECT_EQ(Pins(oscB), (std::set<Pin>{{"U1", 1}}));
  EXPECT_EQ(Pins(oscIn), (std::set<Pin>{{"R1", 2}, {"C8", 1}}));
  // Each net's traces end where its own copper is.
  std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> ends;  // by net
  for (const int32_t net : {oscB, oscIn}) {
    int32_t cursor = OM_GetFirst(DB_TraceMap());
    for (int32_t t = T_SearchNet(cursor, net); t > 0; t = T_SearchNet(cursor, net)) {
      TraceRecord header;
      TraceVertexRecord first, last;
      ASSERT_EQ(T_ReadTrace(t, header), 1);
      ASSERT_NE(T_ReadRecord(t, 1, first), 0);
      ASSERT_NE(T_ReadRecord(t, header.recordCount, last), 0);
      ends[net].push_back({first.x, first.y});
      ends[net].push_back({last.x, last.y});
    }
  }
  const std::pair<int32_t, int32_t> u1{ux, uy}, r1{rx, ry}, half{(ux + rx) / 2, (uy + ry) / 2};
  EXPECT_EQ(std::count(ends[oscB].begin(), ends[oscB].end(), r1), 0);
  EXPECT_EQ(std::count(ends[oscB].begin(), ends[oscB].end(), half), 1);
  EXPECT_EQ(std::count(ends[oscIn].begin(), ends[oscIn].end(), u1), 0);
  EXPECT_EQ(std::count(ends[oscIn].begin(), ends[oscIn].end(), half), 1);
  for (const saved_design::Violation& v : saved_design::CheckSavedDesign(1000).violations) {
    const std::string pair = v.first + " / " + v.second;
    EXPECT_FALSE(pair.find("(OSC_B)") != std::string::npos && pair.find("(OSC_IN)") != std::string::npos)
        << pair;
  }
}

// OSC_IN in two branches: a stub from U1's pin, and R1's pin joined to C8's
// through a pour on layer 2 round C8's pin that R1's trace runs into. Picked
// on R1's trace, the split takes the pour and the pin in it along: left to
// the old net, the pour is cut back from the new net's trace on the film and
// R1 and C8 fall apart.
TEST_F(BranchSplit, APourJoiningTheBranchGoesWithIt) {
  const int32_t oscIn = 4;
  Begin();
  const auto [ux, uy] = PinAt("U1", 1);
  const auto [rx, ry] = PinAt("R1", 2);
  const auto [cx, cy] = PinAt("C8", 1);
  const double length = std::hypot(double(cx - rx), double(cy - ry));
  ASSERT_GT(length, 700000);
  // The pour's near end, 300000 short of C8's pin toward R1's.
  const int32_t px = cx - static_cast<int32_t>(double(cx - rx) * 300000 / length);
  const int32_t py = cy - static_cast<int32_t>(double(cy - ry) * 300000 / length);
  const int32_t stub = T_CreateTrace(0, 1, oscIn);
  int32_t u1 = 0, r1 = 0;
  layed::ForEachNetNode(oscIn, 0, 0, [&](int32_t n) {
    NodeRecord r;
    if (N_ReadNode(oscIn, n, r) == 0) return;
    if (r.layoutComponentId == Component("U1")) u1 = n;
    if (r.layoutComponentId == Component("R1")) r1 = n;
  });
  ASSERT_NE(T_InsertRecord(stub, -1, KRN_REC_NODE | 1, u1, 2, 25400), 0);
  ASSERT_NE(T_InsertRecord(stub, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, ux, uy + 254000), 2, 25400),
            0);
  const int32_t toPour = T_CreateTrace(0, 1, oscIn);
  ASSERT_NE(T_InsertRecord(toPour, -1, KRN_REC_NODE | 1, r1, 2, 25400), 0);
  ASSERT_NE(T_InsertRecord(toPour, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, px, py), 2, 25400), 0);
  const double x1 = std::min(px, cx) - 60000, x2 = std::max(px, cx) + 60000;
  const double y1 = std::min(py, cy) - 60000, y2 = std::max(py, cy) + 60000;
  ItemRecord line;
  line.kind = KRN_ITEM_LINE;
  line.status = 1 | layed::kPolylineLine;
  line.link = oscIn;
  line.layerByte = 96 + 2;
  line.width = 25400;
  int32_t error = 1, first = 0, last = 0;
  layed::CreatePolylineItems(error, layed::Board().copperSymbol, line,
                             {{0, x1, y1}, {0, x2, y1}, {0, x2, y2}, {0, x1, y2}, {0, x1, y1}}, first, last);
  ASSERT_EQ(error, 0);
  // A hatch line of the pour across its middle.
  ItemRecord hatch;
  hatch.kind = KRN_ITEM_LINE;
  hatch.status = 1 | layed::kHatchLine;
  hatch.link = oscIn;
  hatch.layerByte = 96 + 2;
  hatch.width = 25400;
  hatch.x = static_cast<int32_t>(x1);
  hatch.y = static_cast<int32_t>((y1 + y2) / 2);
  hatch.shape1 = static_cast<int32_t>(x2 - x1);
  const int32_t hatchItem =
      OA_Add(S_SymbolItemArray(layed::Board().copperSymbol), layed::MakeItem(hatch, ""));
  ASSERT_NE(hatchItem, 0);
  U().ClickMenu(Main().M_FSI(4));

  Function(2);
  ClickPin("U1", 1);
  ASSERT_EQ(Command().CommandState, 19);
  ClickBoard((rx + px) / 2, (ry + py) / 2);
  AcceptSplitAs("OSC_B");
  EXPECT_EQ(Command().CommandState, 0);

  const int32_t oscB = Net("OSC_B");
  ASSERT_NE(oscB, 0);
  EXPECT_EQ(Pins(oscB), (std::set<Pin>{{"R1", 2}, {"C8", 1}}));
  EXPECT_EQ(Pins(oscIn), (std::set<Pin>{{"U1", 1}}));
  std::vector<int32_t> pourItems{hatchItem};
  for (int32_t k = first; k <= last; ++k) pourItems.push_back(k);
  for (const int32_t k : pourItems) {
    ItemRecord r;
    ASSERT_NE(I_ReadItem(S_SymbolItem(layed::Board().copperSymbol, k), r), 0);
    EXPECT_EQ(r.link, oscB) << k;
  }
  layed::NetTestResult joined;
  layed::TestNetConnectivity(oscB, joined);
  EXPECT_TRUE(joined.faultyNets.empty());
}

// The same split of a trace that falls apart at two layer changes, with the
// kernel refusing the bend point of the last piece: the cut gives up, and
// leaves no piece and no bend point behind that no trace uses.
TEST_F(BranchSplit, ARefusedCutLeavesNoBendPointBehind) {
  const int32_t oscIn = 4;
  Begin();
  const auto [ux, uy] = PinAt("U1", 1);
  const auto [rx, ry] = PinAt("R1", 2);
  const int32_t main = PlantTrace(oscIn, {{"U1", 1}, {"R1", 2}});
  const int32_t third = T_CreateBendPoint(0, 1, ux + (rx - ux) / 3, uy + (ry - uy) / 3);
  const int32_t twoThirds = T_CreateBendPoint(0, 1, ux + 2 * (rx - ux) / 3, uy + 2 * (ry - uy) / 3);
  ASSERT_NE(T_InsertRecord(main, 2, KRN_REC_BEND | 1, third, 29, 25400), 0);
  ASSERT_NE(T_InsertRecord(main, 3, KRN_REC_BEND | 1, twoThirds, 2, 25400), 0);
  PlantTrace(oscIn, {{"C8", 1}, {"R1", 2}});
  U().ClickMenu(Main().M_FSI(4));
  const auto bendPoints = [] {
    std::set<int32_t> ids;
    int32_t cursor = OM_GetFirst(DB_BendPointMap());
    for (int32_t b = OM_SearchMask(DB_BendPointMap(), cursor, 0, 0); b != 0;
         b = OM_SearchMask(DB_BendPointMap(), cursor, 0, 0))
      ids.insert(b);
    return ids;
  };
  const std::set<int32_t> before = bendPoints();
  const int32_t traces = OM_GetCount(DB_TraceMap());

  Function(2);
  ClickPin("C8", 1);
  ASSERT_EQ(Command().CommandState, 19);
  ClickBoard(ux + (rx - ux) / 6, uy + (ry - uy) / 6);
  EXPECT_EQ(BranchPins(), "U1,1\r\n");
  // The first later piece: its bend point, its trace and two records; then
  // the bend point of the second.
  KRN_FailCreation(5);
  AcceptSplitAs("OSC_B");
  KRN_FailCreation(0);

  EXPECT_EQ(OM_GetCount(DB_TraceMap()), traces);
  TraceRecord kept;
  ASSERT_EQ(T_ReadTrace(main, kept), 1);
  EXPECT_EQ(kept.recordCount, 4);
  EXPECT_EQ(bendPoints(), before);
}
