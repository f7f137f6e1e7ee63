// Auto > Autofanouts > Generate in the editor: the stored records are read,
// both sides are fanned out, and the pads left pending are listed by layer
// and net in the information window, or the message line reports that all
// fanouts were made.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frame/system_tables.h"
#include "layout/automation/fanout/fanout_net_store.h"
#include "layout/dialogs/layvpstk.h"
#include "layout/verify/layinfob.h"
#include "platform/kernel.h"
#include "tests/layout/automation/fanout_board.h"
#include "tests/layout/window/tools_fixture.h"
#include "tests/router/saved_design_check.h"

namespace {

using layedtest::U;

class FanoutMenu : public layedtest::EditorTools, protected layedtest::FanoutBoardMaker {
 protected:
  // Where the design's vias stand.
  static std::vector<std::pair<int32_t, int32_t>> ViaPlaces() {
    std::vector<std::pair<int32_t, int32_t>> vias;
    int32_t cursor = OM_GetFirst(DB_ViaMap());
    for (int32_t id = OM_SearchMask(DB_ViaMap(), cursor, 0, 0); id != 0;
         id = OM_SearchMask(DB_ViaMap(), cursor, 0, 0)) {
      ViaRecord via;
      if (V_ReadVia(id, via) != 0) vias.emplace_back(via.x, via.y);
    }
    return vias;
  }
  // Via type 1 made anew, and package 1 with pads right (1), top (2), left
  // (3) and bottom (4) of a square frame.
  static void ViaAndFourPadPackage() {
    ASSERT_NE(OM_Delete(DB_PadStackMap(), 1), 0);
    MakeVia(1, 60000, 60000);
    MakePackage(1, 40000, 40000, 0, {{300000, 0}, {0, 300000}, {-300000, 0}, {0, -300000}});
  }
  // A record of the net whose vias are tried from min to max length along
  // the escape rule, with the conflict check on at a clearance of 20,000.
  static layed::FanoutNetRecord CheckedRecord(int32_t net, int32_t escape, int32_t minLength,
                                              int32_t maxLength) {
    layed::FanoutNetRecord r = Record(net);
    r.escapeDirection = escape;
    r.minLength = minLength;
    r.maxLength = maxLength;
    r.checkConflicts = 1;
    r.clearance = 20000;
    return r;
  }
  // Generate run and the saved design judged at that clearance.
  static saved_design::Report GenerateAndCheck(layed::LAYMAIN& main) {
    U().ClickMenu(main.M_AutoFanGenerate);
    return saved_design::CheckSavedDesign(20000);
  }
  // Every trace and via removed and the nodes (net, node) free again.
  static void ClearFanouts(const std::vector<std::pair<int32_t, int32_t>>& nodes) {
    for (int32_t map : {DB_TraceMap(), DB_ViaMap()}) {
      int32_t cursor = OM_GetFirst(map);
      for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0))
        if (id > 0) OM_Delete(map, id);
    }
    for (const auto& [net, node] : nodes) O_Mask(N_Node(net, node), 0, 4);
  }
};

TEST_F(FanoutMenu, PendingPadsAreListedByLayerAndNet) {
  layed::LAYMAIN& main = Start(JobDir());
  ASSERT_NO_FATAL_FAILURE(ViaAndFourPadPackage());
  Component(1, "U1", 1, 1000000, 1000000);
  const int32_t gnd = N_CreateNet(0, 0, "GND"), sig = N_CreateNet(0, 0, "SIG");
  Node(gnd, 1, 1, 1);
  Node(gnd, 3, 1, 3);
  Node(sig, 2, 1, 2);
  Node(sig, 4, 1, 4);
  // Vias on the escape lines of pads 1 (0 degrees) and 2 (180 degrees).
  const int32_t blockers[] = {V_CreateVia(0, 1, 1370000, 1000000, 1, KRN_VIA_THROUGH_MASK),
                              V_CreateVia(0, 1, 930000, 1300000, 1, KRN_VIA_THROUGH_MASK)};
  layed::FanoutNetRecord g = Record(gnd), s = Record(sig);
  for (layed::FanoutNetRecord* r : {&g, &s}) {
    r->escapeDirection = 1;
    r->minLength = 50000;
    r->maxLength = 100000;
    r->checkConflicts = 1;
  }
  layed::SaveFanoutNets({g, s});

  U().ClickMenu(main.M_AutoFanGenerate);
  ASSERT_TRUE(rt::Exists<layed::LAYINFOB>());
  const std::string component = frame::LayerTable()[2].Name;
  EXPECT_EQ(rt::Default<layed::LAYINFOB>().F_TxtBuffer.Text(),
            "Unrouted fanouts on layer: " + component +
                "\r\nNet: GND\r\n\tU1, 1\r\nNet: SIG\r\n\tU1, 2\r\n\r\n"
                "Total unrouted:  2  Total to route:  4\r\n\r\n\r\n\r\n\r\n");

  // With the way free the two are made, and then nothing is left to do.
  for (int32_t v : blockers) OM_Delete(DB_ViaMap(), v);
  rt::Default<layed::LAYINFOB>().F_TxtBuffer.SetText("");
  U().ClickMenu(main.M_AutoFanGenerate);
  EXPECT_EQ(main.F_MsgLine.Caption(), " All fanouts generated");
  EXPECT_EQ(rt::Default<layed::LAYINFOB>().F_TxtBuffer.Text(), "");
  U().ClickMenu(main.M_AutoFanGenerate);
  EXPECT_EQ(main.F_MsgLine.Caption(), " All fanouts generated");
  EXPECT_EQ(OM_GetCount(DB_ViaMap()), 4);
}

// The nets were set up while via type 1 was 0.6 mm; its pads were then made
// 1.2 mm in the via pad stack editor. The conflict search must measure the
// via the run makes: at the first free place for a 0.6 mm via, 65,000 below
// a GND pad, the 1.2 mm via would come 5,000 from it.
TEST_F(FanoutMenu, TheConflictSearchMeasuresTheViaTypeAsItIsNow) {
  layed::LAYMAIN& main = Start(JobDir());
  ASSERT_NO_FATAL_FAILURE(ViaAndFourPadPackage());
  MakePackage(2, 40000, 40000, 0, {{0, 0}});
  Component(1, "U1", 1, 1000000, 1000000);
  Component(2, "U2", 2, 1370000, 1085000);
  const int32_t sig = N_CreateNet(0, 0, "SIG"), gnd = N_CreateNet(0, 0, "GND");
  Node(sig, 1, 1, 1);
  Node(gnd, 2, 2, 1);
  // U1's pad 1 escapes right, from its edge at x 1,320,000.
  layed::SaveFanoutNets({CheckedRecord(sig, 1, 60000, 100000)});

  U().OnShown("LAYVPSTK", [](rt::Form& form) {
    auto& f = static_cast<layed::LAYVPSTK&>(form);
    U().GridDrag(f.F_Layer, 2, 2, 31, 2);  // the pads of layers 1..30, in mm
    U().SetText(f.F_InPut, "1.2");
    U().Type(f.F_InPut, "{ENTER}");
    U().Click(f.F_Accept);
  });
  U().ClickMenu(main.M_ViaPstack);
  const saved_design::Report check = GenerateAndCheck(main);
  EXPECT_TRUE(check.violations.empty()) << check.Describe();
  // No place within 1 mm keeps the clearance: the pad stays pending.
  EXPECT_EQ(OM_GetCount(DB_ViaMap()), 0);
  EXPECT_NE(rt::Default<layed::LAYINFOB>().F_TxtBuffer.Text().find("\tU1, 1\r\n"), std::string::npos);
}

// A GND pad diagonally beside the first place a via would take to the right
// of U1's pad: 10,000 beyond each side of a square via pad's corner, farther
// than the clearance from a round pad of the same size. A square via goes up
// instead; a round one takes that place.
TEST_F(FanoutMenu, TheConflictSearchMeasuresASquareViaToItsCorners) {
  layed::LAYMAIN& main = Start(JobDir());
  MakePackage(2, 40000, 40000, 0, {{0, 0}});
  Component(1, "U1", 2, 1000000, 1000000);
  Component(2, "U2", 2, 1110000, 1060000);
  const int32_t sig = N_CreateNet(0, 0, "SIG"), gnd = N_CreateNet(0, 0, "GND");
  Node(sig, 1, 1, 1);
  Node(gnd, 2, 2, 1);
  const struct {
    const char* what;
    int32_t shape;
    std::pair<int32_t, int32_t> via;
  } cases[] = {{"round", 0, {1050000, 1000000}}, {"square", 1, {1000000, 1050000}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(OM_Delete(DB_PadStackMap(), 1), 0);
    MakeVia(1, 60000, 60000, c.shape);
    const layed::FanoutNetRecord defaults = Record(sig);
    layed::SaveFanoutNets({CheckedRecord(sig, defaults.escapeDirection, defaults.minLength, 100000)});
    const saved_design::Report check = GenerateAndCheck(main);
    EXPECT_TRUE(check.violations.empty()) << check.Describe();
    EXPECT_EQ(ViaPlaces(), (std::vector<std::pair<int32_t, int32_t>>{c.via}));
    ClearFanouts({{sig, 1}});
  }
}

// Via type 1 given 1.2 mm pads on the solder side in the via pad stack
// editor, 0.6 mm staying on the component side. A GND pad of a solder-side
// part lies 70,000 above the first place a via would take right of U1's pad:
// clear of the small pad's circle, but the solder-side pad would come 10,000
// from it. The via goes out until its solder-side pad keeps the clearance.
TEST_F(FanoutMenu, AViaKeepsTheClearanceWithItsPadOnEveryLayer) {
  layed::LAYMAIN& main = Start(JobDir());
  ASSERT_NO_FATAL_FAILURE(ViaAndFourPadPackage());
  MakePackage(2, 40000, 40000, 0, {{0, 0}});
  Component(1, "U1", 1, 1000000, 1000000);
  Component(2, "U2", 2, 1370000, 1090000, true);
  const int32_t sig = N_CreateNet(0, 0, "SIG"), gnd = N_CreateNet(0, 0, "GND");
  Node(sig, 1, 1, 1);  // its edge at x 1,320,000
  Node(gnd, 2, 2, 1);
  U().OnShown("LAYVPSTK", [](rt::Form& form) {
    auto& f = static_cast<layed::LAYVPSTK&>(form);
    U().GridDrag(f.F_Layer, 30, 2, 30, 2);  // the pad of layer 29, in mm
    U().SetText(f.F_InPut, "1.2");
    U().Type(f.F_InPut, "{ENTER}");
    U().Click(f.F_Accept);
  });
  U().ClickMenu(main.M_ViaPstack);
  layed::SaveFanoutNets({CheckedRecord(sig, 1, 50000, 200000)});
  const saved_design::Report check = GenerateAndCheck(main);
  EXPECT_TRUE(check.violations.empty()) << check.Describe();
  EXPECT_EQ(ViaPlaces(), (std::vector<std::pair<int32_t, int32_t>>{{1470000, 1000000}}));
}

// A GND trace 2.6 mm wide on the solder side, its middle line 200,000
// beyond U1's pad: the via goes through the board, and at every place up to
// the max length its pad there would lie on the trace's copper, though 150,000
// and more from its middle line. The pad stays pending.
TEST_F(FanoutMenu, AViaKeepsClearOfTheCopperOfAWideTraceOnTheOtherSide) {
  layed::LAYMAIN& main = Start(JobDir());
  ASSERT_NO_FATAL_FAILURE(ViaAndFourPadPackage());
  Component(1, "U1", 1, 1000000, 1000000);
  const int32_t sig = N_CreateNet(0, 0, "SIG"), gnd = N_CreateNet(0, 0, "GND");
  Node(sig, 1, 1, 1);  // its edge at x 1,320,000
  Trace(29, 260000, {{1520000, 500000}, {1520000, 1500000}}, gnd);
  layed::SaveFanoutNets({CheckedRecord(sig, 1, 50000, 100000)});
  const saved_design::Report check = GenerateAndCheck(main);
  EXPECT_TRUE(check.violations.empty()) << check.Describe();
  EXPECT_TRUE(ViaPlaces().empty());
  EXPECT_NE(rt::Default<layed::LAYINFOB>().F_TxtBuffer.Text().find("\tU1, 1\r\n"), std::string::npos);
}

// A design whose stored records hold what the setup dialog cannot make: a
// second record of a net, or lengths beyond what it takes. Such records make
// no copper: without this, the second record fanned the pad out again (a
// second via drilled at the same place), a min length of 1 m put its via a
// metre off the board, and a width of 20 m laid copper over every pad.
TEST_F(FanoutMenu, StoredRecordsTheSetupCannotMakeMakeNoCopper) {
  layed::LAYMAIN& main = Start(JobDir());
  ASSERT_NO_FATAL_FAILURE(ViaAndFourPadPackage());
  Component(1, "U1", 1, 1000000, 1000000);
  const int32_t gnd = N_CreateNet(0, 0, "GND"), sig = N_CreateNet(0, 0, "SIG");
  Node(gnd, 1, 1, 1);
  Node(sig, 2, 1, 3);
  const auto record = [](int32_t net) {
    layed::FanoutNetRecord r = Record(net);
    r.escapeDirection = 1;  // GND's pad escapes right, SIG's left
    return r;
  };
  struct Case {
    const char* what;
    std::function<void(layed::FanoutNetRecord&)> damage;  // of SIG's record
    int32_t sigNet;                                       // the net SIG's record names
  };
  const Case cases[] = {
      {"a second record of GND", [](layed::FanoutNetRecord&) {}, gnd},
      {"a min length of 1 m", [](layed::FanoutNetRecord& r) { r.minLength = r.maxLength = 100000000; }, sig},
      {"a width of 20 m", [](layed::FanoutNetRecord& r) { r.width = 2000000000; }, sig},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layed::FanoutNetRecord damaged = record(c.sigNet);
    c.damage(damaged);
    layed::SaveFanoutNets({record(gnd), damaged});
    U().ClickMenu(main.M_AutoFanGenerate);
    // GND's pad alone is fanned out, once.
    EXPECT_EQ(ViaPlaces(), (std::vector<std::pair<int32_t, int32_t>>{{1350000, 1000000}}));
    const saved_design::Report check = saved_design::CheckSavedDesign(20000);
    EXPECT_TRUE(check.violations.empty()) << check.Describe();
    EXPECT_TRUE(check.holes.empty()) << check.Describe();
    ClearFanouts({{gnd, 1}, {sig, 2}});
  }
}

}  // namespace
