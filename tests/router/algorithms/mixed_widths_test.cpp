// Boards as users have them, routed pass by pass with the saved design
// checked apart from the engine after each: power nets 30 mil wide on the
// larger via, signals 10 and 15 mil on the smaller one, clearances of 10
// and 12 mil (or 8 mil with every fourth net drawn at 20), surface and
// plated parts on both sides. After every pass no two nets come closer than
// the larger of their clearances, every connection the engine counts
// routed is joined by the saved copper and no trace has a piece of no
// length.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "router/engine/engine.h"
#include "router/engine/exports.h"
#include "tests/router/algorithms/board_run.h"
#include "tests/router/algorithms/run_control.h"
#include "tests/router/saved_design_check.h"

namespace {

// At the pins of the first `count` routed connections, the commands a user
// gives at a board point: rip up and route again, fan out the part, widen.
// How many pins took them.
int32_t CommandsAtRoutedPins(int32_t count) {
  const lrt::Engine& e = lrt::Ctx();
  int32_t commands = 0;
  for (int32_t pin = e.orderHead; e.nodes.Has(pin) && commands < count; pin = e.nodes[pin].nextInOrder) {
    if (!e.nodes[pin].routedPath) continue;
    const int32_t x = e.nodes[pin].x, y = e.nodes[pin].y;
    ++commands;
    LRT_DelRoutOneTrace(x, y);
    LRT_PrerouteFanOutOneComponent(x, y);
    LRT_ExpandSingleTrace(x, y);
  }
  return commands;
}

constexpr int32_t kMil = 2540;
constexpr int32_t kPowerWidth = 30 * kMil, kNarrow = 10 * kMil, kWide = 15 * kMil;
constexpr int32_t kPowerVia = 7, kSignalVia = 1;

struct Board {
  const char* file;
  int32_t clearance;
  bool userMix;             // power nets and solder-side parts chosen here; else the design's own
  int32_t highVoltage = 0;  // the clearance of every fourth net, drawn so by the user
};

std::ostream& operator<<(std::ostream& out, const Board& b) {
  return out << b.file << " at " << b.clearance
             << (b.highVoltage ? " and " + std::to_string(b.highVoltage) : "");
}

class MixedWidths : public lrt_test::BoardRunOf<Board> {
 protected:
  // The nets of five pins or more become power nets, and every third part
  // goes to the solder side where it stands.
  static void MixDesign() {
    int32_t cursor = OM_GetFirst(DB_NetMap());
    for (int32_t net; (net = OM_SearchMask(DB_NetMap(), cursor, 0, 0)) != 0;)
      if (OM_GetCount(N_NodeMap(net)) >= 5) O_Mask(OM_Object(DB_NetMap(), net), 2, 2);
    cursor = OM_GetFirst(DB_LayCompMap());
    for (int32_t c; (c = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0)) != 0;) {
      LayoutComponentRecord r;
      if (c % 3 == 0 && L_ReadComponent(c, r) == 1) L_ChangeCompDispAttr(c, r.rotation, 1);
    }
  }

  // Every fourth net drawn at the high-voltage clearance: a stub of its
  // copper inside its first pin's pad carries that gap, as the layout editor
  // writes a trace drawn at it.
  void DrawHighVoltageNets() {
    const int32_t gap = GetParam().highVoltage;
    if (!gap) return;
    int32_t cursor = OM_GetFirst(DB_NetMap());
    for (int32_t net; (net = OM_SearchMask(DB_NetMap(), cursor, 0, 0)) != 0;) {
      if (net % 4 != 1 || OM_GetCount(N_NodeMap(net)) < 2) continue;
      int32_t at = OM_GetFirst(N_NodeMap(net));
      NodeRecord node;
      LayoutComponentRecord comp;
      SymbolEntryRecord pin;
      ASSERT_EQ(N_ReadNode(net, OM_SearchMask(N_NodeMap(net), at, 0, 0), node), 1);
      ASSERT_EQ(L_ReadComponent(node.layoutComponentId, comp), 1);
      ASSERT_EQ(L_ReadEntry(node.layoutComponentId, node.layoutEntry, pin), 1);
      const int32_t layer = (comp.status & KRN_COMP_SOLDER_SIDE ? 29 : 2) | 0x60;
      const int32_t t = T_CreateTrace(0, 1, net);
      for (const int32_t x : {pin.x, pin.x + 1}) {
        const int32_t r =
            T_InsertRecord(t, 0, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, x, pin.y), layer, kNarrow);
        ASSERT_EQ(T_ChangeRecordGap(t, r, gap), 1);
      }
      highVoltageNets_[O_GetName(OM_Object(DB_NetMap(), net))] = gap;
    }
    ASSERT_FALSE(highVoltageNets_.empty());
  }

  // Power nets and signals by their class, every other signal widened to
  // 15 mil through the net rows, as the nets dialog does.
  static void SetWidths() {
    LRT_SetWidViaParameters(kPowerWidth, kPowerVia, kNarrow, kSignalVia);
    int32_t count = 0, zero = 0;
    LRT_InitAllNetsToBuffer();
    LRT_ReInitSelectedNets(0, "*", &count, &zero);
    for (int32_t k = 1; k <= count; ++k) {
      int32_t enabled = 0, width = 0, via = 0;
      int16_t power = 0, fanout = 0;
      char name[256];
      LRT_GetNetsRowData(k, name, &enabled, &width, &via, &power, &fanout);
      if (!power && k % 2) LRT_ChangeWidthNet(k, kWide);
    }
    LRT_SaveAllNetsFromBuffer();
  }

  // The parameter's board mixed (with `more` done to it as well), loaded
  // into the router on `layers` with a margin of 100 mil, its widths set.
  void LoadMixedBoard(void (*more)() = nullptr,
                      std::span<const lrt_test::RoutingLayer> layers = lrt_test::kTwoLayers) {
    ASSERT_EQ(DB_LoadDataBase((std::string(QRT_SOURCE_DIR) + "/" + GetParam().file).c_str()), 1);
    MixDesign();
    if (more != nullptr) more();
    int32_t frame[4] = {};
    ASSERT_EQ(lrt_test::LoadBoardIntoRouter(GetParam().clearance, kNarrow, 100 * kMil, frame, layers), 0);
    SetWidths();
  }

  static int32_t Routed() {
    int32_t pairs = 0, routed = 0;
    LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
    return routed;
  }

  // The engine's copper written into the design and checked from outside;
  // with `placedOnPads`, parts genboard.py placed on one another's pads are
  // the placement's fault, not the routing's.
  void Saved(const char* step, bool placedOnPads = false) {
    SCOPED_TRACE(step);
    // Each save replaces what the one before wrote.
    ASSERT_EQ(LRT_ToQarto(), 1);
    saved_design::Report r = saved_design::CheckSavedDesign(GetParam().clearance, highVoltageNets_);
    if (placedOnPads) {
      std::erase_if(r.violations, [](const saved_design::Violation& v) { return v.padsOnly; });
      std::erase_if(r.holes, [](const saved_design::Holes& h) {
        return h.first.starts_with("pad ") && h.second.starts_with("pad ");
      });
    }
    EXPECT_TRUE(r.violations.empty()) << r.violations.size() << " violations\n" << r.Describe();
    // Holes of one net too keep the clearance between their edges: fanout
    // paths sharing a via, and paths ending on one, write it once.
    EXPECT_TRUE(r.holes.empty()) << r.Describe();
    EXPECT_GE(r.joined, Routed()) << r.Describe();
    // No trace names one place twice in a row: a piece of no length, a via
    // drilled twice, a pin joined to itself.
    EXPECT_TRUE(r.piecesOfNoLength.empty()) << r.Describe();
    // Each net's copper is saved with the clearance it was routed at: its
    // own, else the board's (a fanout with no via before its end has none).
    for (const auto& [net, gap] : LargestSavedGaps()) {
      const auto own = highVoltageNets_.find(net);
      if (gap) {
        EXPECT_EQ(gap, own == highVoltageNets_.end() ? GetParam().clearance : own->second) << net;
      }
    }
  }

  // The largest gap of each net's saved trace records, by net name.
  static std::map<std::string, int32_t> LargestSavedGaps() {
    std::map<std::string, int32_t> gaps;
    int32_t cursor = OM_GetFirst(DB_TraceMap());
    for (int32_t t; (t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0)) != 0;) {
      TraceRecord trace;
      if (t < 0 || T_ReadTrace(t, trace) != 1 || trace.netId <= 0) continue;
      int32_t& gap = gaps[O_GetName(OM_Object(DB_NetMap(), trace.netId))];
      for (int32_t i = 1; i <= trace.recordCount; ++i) {
        TraceVertexRecord r;
        if (T_ReadRecord(t, i, r) == 1 && !r.IsArc()) gap = std::max(gap, r.gap);
      }
    }
    return gaps;
  }

  std::map<std::string, int32_t> highVoltageNets_;  // by name
};

TEST_P(MixedWidths, EveryPassKeepsTheClearanceInTheSavedDesign) {
  ASSERT_EQ(DB_LoadDataBase((std::string(QRT_SOURCE_DIR) + "/" + GetParam().file).c_str()), 1);
  if (GetParam().userMix) MixDesign();
  ASSERT_NO_FATAL_FAILURE(DrawHighVoltageNets());
  int32_t frame[4] = {};
  // genboard.py puts the pads of edge parts on the outline itself.
  const int32_t margin = GetParam().userMix ? 100 * kMil : 0;
  ASSERT_EQ(lrt_test::LoadBoardIntoRouter(GetParam().clearance, kNarrow, margin, frame), 0);
  SetWidths();

  LRT_SetFanOutsEnableDisable(1, 1);
  int32_t done = 0, routed = 0;
  if (LRT_InitForFanOutRouting()) {
    while (!done) ASSERT_EQ(LRT_PrepareFanOutForComp(&done), 1);
  }
  Saved("fanout");

  ASSERT_EQ(LRT_RouteFirst(&routed, &done), 1);
  while (!done) ASSERT_EQ(LRT_RouteNext(&routed, &done), 1);
  Saved("routing");
  ASSERT_EQ(lrt_test::TestPass(), 0);
  Saved("test");
  ASSERT_EQ(lrt_test::CleanUpPass(), 0);
  Saved("clean-up");

  done = 0;
  ASSERT_EQ(LRT_ViaReduceFirst(&routed, &done), 1);
  while (!done) ASSERT_EQ(LRT_ViaReduceNext(&routed, &done), 1);
  Saved("via reduction");

  done = 0;
  ASSERT_EQ(LRT_InitForOptimization(), 1);
  while (!done) ASSERT_EQ(LRT_OptimizationNextPair(&done), 1);
  Saved("optimisation");

  ASSERT_EQ(lrt_test::WideningPass(1, 0, 2), 0);
  LRT_SetShiftParam(1);
  LRT_SetSegmentationParam(1);
  ASSERT_EQ(lrt_test::WideningPass(0, 60000, 0), 0);
  Saved("widening");

  EXPECT_GE(LRT_GlobalSmoothOfTraces(1), 1);
  Saved("mitering");

  // At the pins of the first routed connections: ripped up and routed
  // again, fanned out with their part, widened.
  EXPECT_EQ(CommandsAtRoutedPins(4), 4);
  Saved("point commands");
}

// After the strategy's passes and the mitering, every connection re-routed
// at its pin: a re-route that fails puts back the paths of other nets it
// pushed aside before its old path returns. The old path came back into the
// room they had left it, across their copper.
class MixedWidthsReroute : public MixedWidths {};

TEST_P(MixedWidthsReroute, AFailedRerouteLeavesNoNetOnAnother) {
  ASSERT_NO_FATAL_FAILURE(LoadMixedBoard());
  using lrt_test::Command;
  ASSERT_EQ(lrt_test::RunCommands({Command::kFanout, Command::kRoute, Command::kTest, Command::kCleanUp,
                                   Command::kViaReduce, Command::kOptimize}),
            0);
  EXPECT_GE(LRT_GlobalSmoothOfTraces(1), 1);
  Saved("mitering");
  const lrt::Engine& e = lrt::Ctx();
  for (int32_t pin = e.orderHead; e.nodes.Has(pin); pin = e.nodes[pin].nextInOrder)
    if (e.nodes[pin].routedPath) LRT_DelRoutOneTrace(e.nodes[pin].x, e.nodes[pin].y);
  Saved("re-routes");
}

INSTANTIATE_TEST_SUITE_P(Boards, MixedWidthsReroute,
                         ::testing::Values(Board{"tests/router/algorithms/fixtures/board12_seed3.QDB",
                                                 10 * kMil, true}));

// A FANOUT after the routing fans out pins that have a routed path: a
// fanout's via lands beside that path's own via, their drills apart by the
// clearance at least.
class MixedWidthsFanoutAfterRouting : public MixedWidths {};

TEST_P(MixedWidthsFanoutAfterRouting, AFanoutViaKeepsClearOfThePinsOwnVia) {
  ASSERT_NO_FATAL_FAILURE(LoadMixedBoard());
  using lrt_test::Command;
  ASSERT_EQ(lrt_test::RunCommands({Command::kRoute}), 0);
  Saved("routing");
  ASSERT_EQ(lrt_test::RunCommands({Command::kFanout}), 0);
  Saved("fanout");
}

INSTANTIATE_TEST_SUITE_P(Boards, MixedWidthsFanoutAfterRouting,
                         ::testing::Values(Board{"tests/router/algorithms/fixtures/turned_both_sides30.QDB",
                                                 10 * kMil, true}));

// FANOUT alone, then the save: fanouts of a net that share one via reach it
// along one stretch, and a fanout may run over a pin of its net and that
// pin's own fanout. Each stretch is written once; two traces of N6 lay
// along one line of the film.
class MixedWidthsFanoutSaved : public MixedWidths {};

TEST_P(MixedWidthsFanoutSaved, EachStretchIsWrittenOnce) {
  ASSERT_NO_FATAL_FAILURE(LoadMixedBoard());
  ASSERT_EQ(lrt_test::RunCommands({lrt_test::Command::kFanout}), 0);
  Saved("fanout", true);
}

INSTANTIATE_TEST_SUITE_P(Boards, MixedWidthsFanoutSaved,
                         ::testing::Values(Board{"tests/router/algorithms/fixtures/board12_seed11.QDB",
                                                 10 * kMil, true}));

// FANOUT, then ROUTE: a push that makes room for a connection's detour
// moves what lies in the way, and what that pushes in turn; the connection's
// own path is never among it. Pushed on, its via went one way and its layer
// change stayed, and the saved path left the net open. The pushes keep the
// paths they move apart from one another only: a moved path that came too
// near other copper is routed anew. Saved right after the routing, a trace
// of N21 lay 4 mil from a via of N73 under a 12 mil clearance. A via keeps
// its drill the clearance from the plated holes of its net's pins too: one
// of N89 was drilled beside pin Q58.1, the holes' edges nearer than that.
class MixedWidthsFanoutThenRouting : public MixedWidths {};

TEST_P(MixedWidthsFanoutThenRouting, EveryConnectionCountedRoutedIsJoined) {
  ASSERT_NO_FATAL_FAILURE(LoadMixedBoard());
  using lrt_test::Command;
  ASSERT_EQ(lrt_test::RunCommands({Command::kFanout, Command::kRoute}), 0);
  Saved("routing", true);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, MixedWidthsFanoutThenRouting,
    ::testing::Values(Board{"tests/router/algorithms/fixtures/genboard60_seed9.QDB", 10 * kMil, true},
                      Board{"tests/router/algorithms/fixtures/genboard100_seed2.QDB", 12 * kMil, true},
                      Board{"tests/router/algorithms/fixtures/turned_both_sides100.QDB", 12 * kMil, true}));

// A board with a large ground net, the smaller via 2 on every fifth signal
// net and four routing layers, through every pass; then commands at the
// first routed pins as a user clicks them. No test pass follows such a
// command: the paths its pushes move keep the clearance from all copper. A
// re-route pushed a GND trace to 0.4 mil from a pad of N89.
class MixedWidthsUserBoard : public MixedWidths {
 protected:
  // The nets whose ids are multiples of five become one power net.
  static void MergeGround() {
    std::vector<int32_t> merged;
    int32_t cursor = OM_GetFirst(DB_NetMap());
    for (int32_t net; (net = OM_SearchMask(DB_NetMap(), cursor, 0, 0)) != 0;)
      if (net % 5 == 0) merged.push_back(net);
    std::vector<NodeRecord> nodes;
    N_SetNodeView(KRN_VIEW_LAYOUT);
    for (int32_t net : merged) {
      int32_t at = OM_GetFirst(N_NodeMap(net));
      for (int32_t node; (node = OM_SearchMask(N_NodeMap(net), at, 0, 0)) != 0;) {
        NodeRecord r;
        ASSERT_EQ(N_ReadNode(net, node, r), 1);
        nodes.push_back(r);
      }
      ASSERT_NE(OM_Delete(DB_NetMap(), net), 0);
    }
    const int32_t ground = N_CreateNet(0, 2, "GND");
    ASSERT_NE(ground, 0);
    for (const NodeRecord& r : nodes)
      ASSERT_NE(N_CreateNode(ground, 0, r.schComponentId, r.schEntry, r.layoutComponentId, r.layoutEntry), 0);
  }
  // The parameter's board mixed, its ground merged and its high-voltage
  // nets drawn, loaded on four layers with the smaller via on every fifth
  // signal net.
  void LoadHighVoltageBoard() {
    ASSERT_EQ(DB_LoadDataBase((std::string(QRT_SOURCE_DIR) + "/" + GetParam().file).c_str()), 1);
    MixDesign();
    ASSERT_NO_FATAL_FAILURE(MergeGround());
    ASSERT_NO_FATAL_FAILURE(DrawHighVoltageNets());
    const lrt_test::RoutingLayer four[] = {{2, 1}, {3, 2}, {4, 1}, {29, 2}};
    int32_t frame[4] = {};
    ASSERT_EQ(lrt_test::LoadBoardIntoRouter(GetParam().clearance, kNarrow, 100 * kMil, frame, four), 0);
    SetWidths();
    ASSERT_NO_FATAL_FAILURE(SmallerViaForEveryFifthSignal());
  }
  // Every pass as a user runs them one after another, then widening,
  // narrowing and mitering.
  static void EveryPassThenMitering() {
    using enum lrt_test::Command;
    ASSERT_EQ(lrt_test::RunCommands({kRoute, kTest, kCleanUp, kFanout, kViaReduce, kOptimize, kCleanUp}), 0);
    ASSERT_EQ(lrt_test::WideningPass(1, 0, 2), 0);
    LRT_SetShiftParam(1);
    LRT_SetSegmentationParam(1);
    ASSERT_EQ(lrt_test::WideningPass(0, 60000, 0), 0);
    EXPECT_GE(LRT_GlobalSmoothOfTraces(1), 1);
  }
  static void SmallerViaForEveryFifthSignal() {
    int32_t count = 0, zero = 0;
    LRT_InitAllNetsToBuffer();
    LRT_ReInitSelectedNets(0, "*", &count, &zero);
    for (int32_t k = 5; k <= count; k += 5) {
      int32_t enabled = 0, width = 0, via = 0;
      int16_t power = 0, fanout = 0;
      char name[256];
      LRT_GetNetsRowData(k, name, &enabled, &width, &via, &power, &fanout);
      if (!power) {
        ASSERT_EQ(LRT_ChangeViaNet(k, 2), 1);
      }
    }
    LRT_SaveAllNetsFromBuffer();
  }
};

TEST_P(MixedWidthsUserBoard, CommandsAtPinsKeepTheClearance) {
  const lrt_test::RoutingLayer four[] = {{2, 1}, {3, 2}, {4, 1}, {29, 2}};
  ASSERT_NO_FATAL_FAILURE(LoadMixedBoard(&MergeGround, four));
  SmallerViaForEveryFifthSignal();
  ASSERT_NO_FATAL_FAILURE(EveryPassThenMitering());
  Saved("mitering", true);
  EXPECT_EQ(CommandsAtRoutedPins(30), 30);
  Saved("point commands", true);
}

// VIA REDUCE after ROUTE on four layers, every fourth net drawn at 20 mil
// among 8 mil ones: a reduction's pushes keep the paths they move apart
// from one another only, and no pass after it mends the rest. A via of N6
// pushed aside came 1.5 mil from a trace of the 20 mil net N29.
class MixedWidthsViaReduction : public MixedWidthsUserBoard {};

TEST_P(MixedWidthsViaReduction, PushedPathsKeepTheClearance) {
  ASSERT_NO_FATAL_FAILURE(LoadHighVoltageBoard());
  ASSERT_EQ(lrt_test::RunCommands({lrt_test::Command::kRoute, lrt_test::Command::kViaReduce}), 0);
  Saved("via reduction", true);
}

// Every pass with the nets drawn at 20 mil, then re-routes at the first
// routed pins. A re-route that fails puts back what its trial moved: the
// paths of other nets, and those of its own net's other pins that its
// pushes and via moves reached. Those stayed where the trial had left
// them, and the old path came back beside them: two GND vias were drilled
// 15.5 mil apart, centre to centre.
class MixedWidthsFailedReroute : public MixedWidthsUserBoard {};

TEST_P(MixedWidthsFailedReroute, PutsBackThePathsOfItsOwnNet) {
  ASSERT_NO_FATAL_FAILURE(LoadHighVoltageBoard());
  ASSERT_NO_FATAL_FAILURE(EveryPassThenMitering());
  const lrt::Engine& e = lrt::Ctx();
  int32_t reroutes = 0;
  for (int32_t pin = e.orderHead; e.nodes.Has(pin) && reroutes < 4; pin = e.nodes[pin].nextInOrder)
    if (e.nodes[pin].routedPath) {
      LRT_DelRoutOneTrace(e.nodes[pin].x, e.nodes[pin].y);
      ++reroutes;
    }
  Saved("re-routes", true);
}

// ROUTE, TEST and CLEAN UP: a loop removed along another path of its net
// brought a path down to layer 29 and on to layer 3 at one place. Two vias
// there, with a stretch of no length between them, were saved as one via
// named twice in a row.
class MixedWidthsCleanUp : public MixedWidthsUserBoard {};

TEST_P(MixedWidthsCleanUp, LeavesNoTwoViasAtOnePlace) {
  ASSERT_NO_FATAL_FAILURE(LoadHighVoltageBoard());
  using enum lrt_test::Command;
  ASSERT_EQ(lrt_test::RunCommands({kRoute, kTest, kCleanUp}), 0);
  Saved("clean-up", true);
}

INSTANTIATE_TEST_SUITE_P(Boards, MixedWidthsCleanUp,
                         ::testing::Values(Board{"tests/router/algorithms/fixtures/board12_seed18.QDB",
                                                 8 * kMil, true, 20 * kMil}));

// A save between passes, as the user saves a board while routing it: it
// leaves the engine's paths as they were. The save took a via mark where a
// path of the net ends on another's start and left it there; the TEST pass
// then checked that path as starting on a via and kept its start twice, and
// the next save wrote a trace from a pin to the same pin.
class MixedWidthsSavedBetweenPasses : public MixedWidthsUserBoard {
 protected:
  // Every vertex of every pin's paths: place, layer and via type.
  static std::vector<std::array<int32_t, 5>> Paths() {
    const lrt::Engine& e = lrt::Ctx();
    std::vector<std::array<int32_t, 5>> paths;
    for (int32_t pin = e.orderHead; e.nodes.Has(pin); pin = e.nodes[pin].nextInOrder)
      for (const int32_t head : {e.nodes[pin].routedPath, e.nodes[pin].fanoutPath})
        for (int32_t v = head; v; v = e.vertices[v].next)
          paths.push_back(
              {pin, e.vertices[v].x, e.vertices[v].y, e.vertices[v].layer, e.vertices[v].viaType});
    return paths;
  }
};

TEST_P(MixedWidthsSavedBetweenPasses, LeavesThePathsAsTheyWere) {
  ASSERT_NO_FATAL_FAILURE(LoadHighVoltageBoard());
  using enum lrt_test::Command;
  ASSERT_EQ(lrt_test::RunCommands({kRoute}), 0);
  const auto routed = Paths();
  Saved("routing", true);
  EXPECT_EQ(Paths(), routed);
  ASSERT_EQ(lrt_test::RunCommands({kTest}), 0);
  Saved("test", true);
}

// FANOUT first on four layers, every fourth net drawn at 20 mil: a
// component's fanout leg pushes the fanouts of its neighbours aside. Its
// via, set on the leg's end after the pushes, was never measured against
// what they moved: a pushed fanout via of N6 was left 6.6 mil from the
// fanout via of the 30 mil power net N21.
class MixedWidthsFanoutFirst : public MixedWidthsUserBoard {};

TEST_P(MixedWidthsFanoutFirst, AFanoutViaKeepsClearOfWhatItsLegPushed) {
  ASSERT_NO_FATAL_FAILURE(LoadHighVoltageBoard());
  ASSERT_EQ(lrt_test::RunCommands({lrt_test::Command::kFanout}), 0);
  Saved("fanout", true);
}

INSTANTIATE_TEST_SUITE_P(Boards, MixedWidthsFanoutFirst,
                         ::testing::Values(Board{"tests/router/algorithms/fixtures/board40_seed1.QDB",
                                                 8 * kMil, true, 20 * kMil}));

INSTANTIATE_TEST_SUITE_P(Boards, MixedWidthsSavedBetweenPasses,
                         ::testing::Values(Board{"tests/router/algorithms/fixtures/board12_seed33.QDB",
                                                 8 * kMil, true, 20 * kMil}));

INSTANTIATE_TEST_SUITE_P(Boards, MixedWidthsFailedReroute,
                         ::testing::Values(Board{"tests/router/algorithms/fixtures/board12_seed37.QDB",
                                                 8 * kMil, true, 20 * kMil}));

INSTANTIATE_TEST_SUITE_P(Boards, MixedWidthsViaReduction,
                         ::testing::Values(Board{"tests/router/algorithms/fixtures/board12_seed41.QDB",
                                                 8 * kMil, true, 20 * kMil}));

INSTANTIATE_TEST_SUITE_P(Boards, MixedWidthsUserBoard,
                         ::testing::Values(Board{"tests/router/algorithms/fixtures/genboard100_seed31.QDB",
                                                 12 * kMil, true}));

INSTANTIATE_TEST_SUITE_P(
    Boards, MixedWidths,
    ::testing::Values(Board{"examples/design/EXAMPLE.QDB", 10 * kMil, false},
                      Board{"tests/router/algorithms/fixtures/genboard30_seed1.QDB", 10 * kMil, true},
                      Board{"tests/router/algorithms/fixtures/genboard30_seed1.QDB", 12 * kMil, true},
                      Board{"tests/router/algorithms/fixtures/genboard30_seed1.QDB", 8 * kMil, true,
                            20 * kMil}));

}  // namespace
