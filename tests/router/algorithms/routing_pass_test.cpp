// The run control's default routing on the example and on random boards,
// driven through the exports in the run control's order with its defaults:
// every routed path axis-parallel and inside the board, the routed count
// backed by paths, and no clearance violation by a check of its own between
// the copper of different nets, over the engine's paths, and the saved design
// checked apart from the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/testing/testing.h"
#include "qrt_paths.h"
#include "router/engine/engine.h"
#include "router/engine/exports.h"
#include "router/engine/pad_boxes.h"
#include "tests/router/algorithms/board_run.h"
#include "tests/router/algorithms/clearance_check.h"
#include "tests/router/algorithms/run_control.h"
#include "tests/router/saved_design_check.h"
#include "tests/turned_pad_rectangles.h"

namespace {

constexpr int32_t kClearance = 25400;  // 10 mil
constexpr int32_t kWidth = 25400;

class RoutingPass : public lrt_test::BoardRun {
 protected:
  int32_t LoadBoard() { return lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 0, board_); }

  int32_t RouteBoard(const std::string& file) {
    if (DB_LoadDataBase(file.c_str()) != 1) return -1;
    if (const int32_t error = LoadBoard()) return error;
    return lrt_test::RouteCleanUpAndSave();
  }

  static int32_t Violations(const char* step = "routing") { return lrt_test::Violations(kClearance, step); }

  int32_t board_[4] = {};
};

TEST_P(RoutingPass, RoutesWithinTheBoardAndKeepsTheClearance) {
  const std::string file = std::string(QRT_SOURCE_DIR) + "/" + GetParam();
  ASSERT_EQ(RouteBoard(file), 0);
  const lrt::Engine& e = lrt::Ctx();
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  EXPECT_GT(routed, pairs / 2) << "of " << pairs;
  // The bundled example, with its SOIC and 0805 parts, routes completely.
  if (std::string(GetParam()).find("EXAMPLE") != std::string::npos) {
    EXPECT_EQ(routed, pairs);
  }
  int32_t withPaths = 0;
  for (int32_t p = e.orderHead; e.nodes.Has(p); p = e.nodes[p].nextInOrder) {
    if (!e.nodes[p].routedPath) continue;
    ++withPaths;
    const lrt::NodeEntry& n = e.nodes[p];
    const lrt::NodeEntry& q = e.nodes[n.partner];
    int32_t last = 0;
    for (int32_t v = n.routedPath; v; v = e.vertices[v].next) {
      const lrt::Vertex& a = e.vertices[v];
      last = v;
      EXPECT_TRUE(a.x > board_[0] && a.x < board_[2] && a.y > board_[1] && a.y < board_[3]);
      if (a.next) {
        EXPECT_TRUE(a.x == e.vertices[a.next].x || a.y == e.vertices[a.next].y);
      }
    }
    EXPECT_EQ(e.vertices[n.routedPath].x, n.x);
    EXPECT_EQ(e.vertices[last].x, q.x);
    EXPECT_EQ(e.vertices[last].y, q.y);
  }
  EXPECT_EQ(withPaths, routed);
  EXPECT_EQ(Violations(), 0);
  // The saved design as the kernel holds it, read without the engine: the
  // clearance kept and every routed connection joined by its copper.
  const saved_design::Report saved = saved_design::CheckSavedDesign(kClearance);
  EXPECT_TRUE(saved.violations.empty()) << saved.Describe();
  EXPECT_TRUE(saved.holes.empty()) << saved.Describe();
  EXPECT_TRUE(saved.piecesOfNoLength.empty()) << saved.Describe();
  EXPECT_GE(saved.joined, routed) << saved.Describe();
  // The saved design's copper, loaded again, holds the clearance too.
  LRT_DBaseClose(0);
  ASSERT_EQ(LoadBoard(), 0);
  EXPECT_EQ(Violations(), 0);
}

// Vias of the routed paths and of the fanouts kept beside them.
int32_t Vias() {
  const lrt::Engine& e = lrt::Ctx();
  int32_t vias = 0;
  for (int32_t p = 1; p <= e.nodeCount; ++p)
    for (int32_t first : {e.nodes[p].routedPath, e.nodes[p].fanoutPath})
      for (int32_t v = first; v; v = e.vertices[v].next)
        if (e.vertices[v].viaType && v != first) ++vias;
  return vias;
}

int32_t Routed() {
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  return routed;
}

// Every pass of a full run, each followed by the clearance check: fanout,
// routing with its test and clean-up, via reduction (never fewer routed
// connections, never more vias), optimisation, widening by half a width
// (never above 635000) and once more with segments shifted and stepped,
// mitering with its 45-degree cuts, and the saved copper loaded again.
TEST_P(RoutingPass, EveryPassKeepsTheClearance) {
  const std::string file = std::string(QRT_SOURCE_DIR) + "/" + GetParam();
  ASSERT_EQ(DB_LoadDataBase(file.c_str()), 1);
  ASSERT_EQ(LoadBoard(), 0);
  const lrt::Engine& e = lrt::Ctx();
  LRT_SetFanOutsEnableDisable(1, 1);
  int32_t done = 0, routed = 0;
  if (LRT_InitForFanOutRouting()) {
    while (!done) ASSERT_EQ(LRT_PrepareFanOutForComp(&done), 1);
  }
  EXPECT_EQ(Violations("fanout"), 0);

  ASSERT_EQ(LRT_RouteFirst(&routed, &done), 1);
  while (!done) ASSERT_EQ(LRT_RouteNext(&routed, &done), 1);
  ASSERT_EQ(lrt_test::TestPass(), 0);
  ASSERT_EQ(lrt_test::CleanUpPass(), 0);
  EXPECT_EQ(Violations("route, test, clean-up"), 0);

  const int32_t routedBefore = Routed(), viasBefore = Vias();
  done = 0;
  ASSERT_EQ(LRT_ViaReduceFirst(&routed, &done), 1);
  while (!done) ASSERT_EQ(LRT_ViaReduceNext(&routed, &done), 1);
  EXPECT_GE(Routed(), routedBefore);
  EXPECT_LE(Vias(), viasBefore);
  EXPECT_EQ(Violations("via reduction"), 0);

  const int32_t routedReduced = Routed();
  done = 0;
  ASSERT_EQ(LRT_InitForOptimization(), 1);
  while (!done) ASSERT_EQ(LRT_OptimizationNextPair(&done), 1);
  EXPECT_EQ(Routed(), routedReduced);
  EXPECT_EQ(Violations("optimisation"), 0);

  ASSERT_EQ(lrt_test::WideningPass(1, 0, 2), 0);
  int32_t widest = 0;
  for (int32_t p = 1; p <= e.nodeCount; ++p)
    for (int32_t v = e.nodes[p].routedPath; v; v = e.vertices[v].next)
      widest = std::max(widest, e.vertices[v].width);
  EXPECT_GT(widest, kWidth);
  EXPECT_LE(widest, 635000);
  EXPECT_EQ(Violations("widening"), 0);
  // Once more with segments moved sideways and stepped where the axis or
  // the band is not free for the new width.
  LRT_SetShiftParam(1);
  LRT_SetSegmentationParam(1);
  ASSERT_EQ(lrt_test::WideningPass(0, 60000, 0), 0);
  EXPECT_EQ(Violations("shifted and stepped widening"), 0);

  // The widened copper as the design keeps it.
  ASSERT_EQ(LRT_ToQarto(), 1);
  LRT_DBaseClose(0);
  ASSERT_EQ(LoadBoard(), 0);
  EXPECT_EQ(Violations("saved and loaded again"), 0);

  EXPECT_GE(LRT_GlobalSmoothOfTraces(1), 1);
  EXPECT_EQ(Violations("mitering"), 0);
}

// A vertex store or grid entry pool that is empty when a connection is
// routed ends the pass with its reason (300, 301); the routed paths and the
// grid are as they were before that connection, and it has no path.
TEST_F(RoutingPass, AnEmptyPoolEndsThePassWithTheBoardAsItWas) {
  const struct {
    const char* name;
    int32_t reason;
  } cases[] = {{"vertex store", 300}, {"grid entry pool", 301}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ASSERT_EQ(
        DB_LoadDataBase(
            (std::string(QRT_SOURCE_DIR) + "/tests/router/algorithms/fixtures/board12_seed2.QDB").c_str()),
        1);
    ASSERT_EQ(LoadBoard(), 0);
    lrt::Engine& e = lrt::Ctx();
    int32_t routed = 0, done = 0;
    ASSERT_EQ(LRT_RouteFirst(&routed, &done), 1);
    for (int32_t i = 0; i < 5 && !done; ++i) ASSERT_EQ(LRT_RouteNext(&routed, &done), 1);
    ASSERT_EQ(done, 0);
    while (e.nodes.Has(e.passCursor) && e.nodes[e.passCursor].routedPath)
      ASSERT_EQ(LRT_RouteNext(&routed, &done), 1);
    const int32_t pin = e.passCursor;
    ASSERT_TRUE(e.nodes.Has(pin));
    const auto board = [&] {
      std::vector<int32_t> state;
      for (int32_t n = 1; n <= e.nodeCount; ++n)
        for (int32_t v = e.nodes[n].routedPath; v; v = e.vertices[v].next)
          state.insert(state.end(),
                       {n, e.vertices[v].x, e.vertices[v].y, e.vertices[v].layer, e.vertices[v].viaType});
      for (int32_t cell = 0; cell < e.grid.CellCount(); ++cell)
        for (int32_t i = e.grid.Cell(cell).pathHead; i; i = e.grid.BItem(i).next)
          state.insert(state.end(), {cell, e.grid.BItem(i).node});
      return state;
    };
    const std::vector<int32_t> before = board();
    std::vector<int32_t> taken;
    if (c.reason == 300)
      for (int32_t v; (v = e.vertices.AllocVertex()) != 0;) taken.push_back(v);
    else
      while (e.grid.TakeBListItem()) {}
    e.error = {};
    EXPECT_EQ(LRT_RouteNext(&routed, &done), 0);
    int32_t location = 0, reason = 0;
    LRT_GetError(&location, &reason);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(e.nodes[pin].routedPath, 0);
    for (int32_t v : taken) e.vertices.FreeVertex(v);
    EXPECT_EQ(board(), before);
    LRT_CloseTempBuffer();
  }
}

// The points, layers, widths and vias of a path.
std::vector<std::array<int32_t, 5>> PathOf(int32_t first) {
  const lrt::Engine& e = lrt::Ctx();
  std::vector<std::array<int32_t, 5>> out;
  for (int32_t v = first; v; v = e.vertices[v].next) {
    const lrt::Vertex& a = e.vertices[v];
    out.push_back({a.x, a.y, a.layer, a.width, a.viaType});
  }
  return out;
}

// Fixed connections are never reduced, re-tested, ripped up or widened:
// every routed connection with a via, fixed after routing, keeps its path
// through the via reduction, the test pass, the optimisation and widening.
// Traces the engine's paths cannot stand for: a half circle joining the two
// pins of a net, arcs of that net lying free (one of them a meander of eight
// half circles), and a straight trace at its own angle between the pins of
// every other two-pin net. The engine took an arc over as its chord and
// every slanted segment as a staircase, and saved them so (the staircases'
// corners and a pin-to-pin chord's staircase came within the clearance of
// other nets' pads and traces), dropped the free arcs, and stopped at the
// meander. They stay as drawn, join the pins they end on (no second route
// beside them), and the routing keeps other nets clear of them.
TEST_F(RoutingPass, TracesAtOtherAnglesOrWithArcsStayAsDrawnAndKeepTheirClearance) {
  ASSERT_EQ(DB_LoadDataBase(QRT_SOURCE_DIR "/tests/router/algorithms/fixtures/genboard30_seed1.QDB"), 1);
  N_SetNodeView(KRN_VIEW_LAYOUT);
  // The two pins of each two-pin net.
  std::vector<std::pair<int32_t, std::array<NodeRecord, 2>>> twoPins;
  int32_t cursor = OM_GetFirst(DB_NetMap());
  for (int32_t n; (n = OM_SearchMask(DB_NetMap(), cursor, 0, 0)) != 0;) {
    NetRecord r;
    if (N_ReadNet(n, r) != 1 || r.nodeCount != 2) continue;
    const int32_t map = N_NodeMap(n);
    int32_t c = OM_GetFirst(map), k = 0;
    std::array<NodeRecord, 2> pins;
    for (int32_t id; (id = OM_SearchMask(map, c, 0, 0)) != 0 && k < 2; ++k) {
      ASSERT_EQ(N_ReadNode(n, id, pins[k]), 1);
      pins[k].status = id;  // the node's id, for the trace records
    }
    twoPins.push_back({n, pins});
  }
  ASSERT_GT(twoPins.size(), 10u);
  const int32_t first = twoPins[0].first;
  const auto arc = [&](int32_t trace, int32_t x0, int32_t y0, int32_t cx, int32_t cy) {
    const auto r = static_cast<int32_t>(std::lround(std::hypot(double(x0) - cx, double(y0) - cy)));
    ASSERT_NE(T_InsertArcRecord(trace, -1, 0, cx - x0, cy - y0, r), 0);
  };
  for (const auto& [net, pins] : twoPins) {
    const int32_t trace = T_CreateTrace(0, 0, net);
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_NODE, pins[0].status, 2, kWidth), 0);
    if (net == first)
      arc(trace, pins[0].x, pins[0].y, (pins[0].x + pins[1].x) / 2, (pins[0].y + pins[1].y) / 2);
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_NODE, pins[1].status, 2, kWidth), 0);
  }
  int32_t f[4] = {};
  T_FrameTraceLines(-1, 63, f);
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t trace = T_CreateTrace(0, 0, first), r = (f[2] - f[0]) / 12, layer = k == 1 ? 29 : 2;
    const int32_t x = (f[0] + f[2]) / 2 + (k - 1) * (f[2] - f[0]) / 4, y = (f[1] + f[3]) / 2;
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, x - r, y), layer, kWidth), 0);
    arc(trace, x - r, y, x, y);
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, x + r, y), layer, kWidth), 0);
  }
  {
    const int32_t trace = T_CreateTrace(0, 0, first), r = (f[2] - f[0]) / 80;
    const int32_t x = f[0] + (f[2] - f[0]) / 8, y = f[1] + (f[3] - f[1]) / 5;
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 2, kWidth), 0);
    for (int32_t k = 0; k < 8; ++k) {
      arc(trace, x + 2 * k * r, y, x + (2 * k + 1) * r, y);
      ASSERT_NE(
          T_InsertRecord(trace, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, x + (2 * k + 2) * r, y), 2, kWidth),
          0);
    }
  }
  // Each trace as its net and its records' words; and which nets' copper
  // the drawing itself brings too near, which the routing does not mend.
  const auto traces = [] {
    std::multiset<std::vector<int32_t>> out;
    int32_t cursor = OM_GetFirst(DB_TraceMap());
    for (int32_t t; (t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0)) != 0;) {
      TraceRecord tr;
      if (t < 0 || T_ReadTrace(t, tr) != 1) continue;
      std::vector<int32_t> words{tr.netId};
      for (int32_t i = 1; i <= tr.recordCount; ++i) {
        TraceVertexRecord r;
        if (T_ReadRecord(t, i, r) != 1) continue;
        for (int32_t w : {r.flags & KRN_REC_ARC, r.IsArc() ? r.ref : r.x, r.IsArc() ? r.layer : r.y, r.width})
          words.push_back(w);
      }
      out.insert(words);
    }
    return out;
  };
  auto drawn = traces();
  // The traces the engine stands for become its paths: those along the axes
  // and at 45 degrees.
  std::erase_if(drawn, [](const std::vector<int32_t>& t) {
    for (std::size_t i = 5; i + 3 < t.size(); i += 4) {
      const int32_t dx = std::abs(t[i + 1] - t[i - 3]), dy = std::abs(t[i + 2] - t[i - 2]);
      if (t[i] || (dx && dy && dx != dy)) return false;
    }
    return true;
  });
  ASSERT_GT(drawn.size(), 10u);
  const auto tracesOf = [](const std::multiset<std::vector<int32_t>>& all, int32_t net) {
    return std::count_if(all.begin(), all.end(), [&](const std::vector<int32_t>& t) { return t[0] == net; });
  };
  const auto near = [] {
    std::set<std::string> out;
    const auto kind = [](const std::string& s) { return s.substr(0, s.find(' ')) + s.substr(s.find('(')); };
    for (const saved_design::Violation& v : saved_design::CheckSavedDesign(kClearance).violations) {
      std::string a = v.first.starts_with("trace") ? kind(v.first) : v.first,
                  b = v.second.starts_with("trace") ? kind(v.second) : v.second;
      if (b < a) std::swap(a, b);
      out.insert(a + " / " + b + " on " + std::to_string(v.layer));
    }
    return out;
  };
  const std::set<std::string> before = near();

  ASSERT_EQ(lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 100 * 2540, board_), 0);
  using enum lrt_test::Command;
  ASSERT_EQ(lrt_test::RunCommands({kFanout, kRoute, kTest, kCleanUp}), 0);
  ASSERT_EQ(LRT_ToQarto(), 1);
  const auto saved = traces();
  for (const std::vector<int32_t>& t : drawn) {
    EXPECT_TRUE(saved.count(t)) << "drawn " << ::testing::PrintToString(t);
    EXPECT_EQ(tracesOf(saved, t[0]), tracesOf(drawn, t[0])) << "net " << t[0] << " routed again";
  }
  std::vector<std::string> added;
  for (const std::string& v : near())
    if (!before.count(v)) added.push_back(v);
  EXPECT_TRUE(added.empty()) << ::testing::PrintToString(added);
}

TEST_P(RoutingPass, FixedConnectionsKeepTheirPaths) {
  const std::string file = std::string(QRT_SOURCE_DIR) + "/" + GetParam();
  ASSERT_EQ(DB_LoadDataBase(file.c_str()), 1);
  ASSERT_EQ(LoadBoard(), 0);
  lrt::Engine& e = lrt::Ctx();
  int32_t done = 0, routed = 0;
  ASSERT_EQ(LRT_RouteFirst(&routed, &done), 1);
  while (!done) ASSERT_EQ(LRT_RouteNext(&routed, &done), 1);
  std::vector<std::pair<int32_t, std::vector<std::array<int32_t, 5>>>> fixed;
  for (int32_t p = e.orderHead; e.nodes.Has(p); p = e.nodes[p].nextInOrder) {
    const lrt::NodeEntry& n = e.nodes[p];
    bool via = false;
    for (int32_t v = n.routedPath ? e.vertices[n.routedPath].next : 0; v; v = e.vertices[v].next)
      via = via || e.vertices[v].viaType;
    if (!via) continue;
    e.nodes[p].flags |= lrt::kNodeFixed;
    fixed.emplace_back(p, PathOf(n.routedPath));
  }
  ASSERT_FALSE(fixed.empty());
  done = 0;
  ASSERT_EQ(LRT_ViaReduceFirst(&routed, &done), 1);
  while (!done) ASSERT_EQ(LRT_ViaReduceNext(&routed, &done), 1);
  ASSERT_EQ(lrt_test::TestPass(), 0);
  done = 0;
  ASSERT_EQ(LRT_InitForOptimization(), 1);
  while (!done) ASSERT_EQ(LRT_OptimizationNextPair(&done), 1);
  ASSERT_EQ(lrt_test::WideningPass(1, 0, 2), 0);
  for (const auto& [pin, path] : fixed) EXPECT_EQ(PathOf(e.nodes[pin].routedPath), path) << "pin " << pin;
  EXPECT_EQ(Violations("passes over fixed connections"), 0);
}

// Strategies on genboard.py boards with the loads of the routing benchmark
// (a 60 mil margin round the parts), checked apart from the engine: the
// saved copper keeps the clearance and joins every connection the engine
// counts routed.
// FANOUT with signal nets, ROUTE, TEST, CLEAN UP twice, VIA REDUCE and
// OPTIMIZE on a 60-component board (seed 9, 5000 mil square): paths were
// committed after their tidying had moved a jog or a via against another
// net's copper, and a via from a probe window was never measured. The same
// on a 100-component board (seed 5, 6600 mil square): an optimisation trial
// that was refused left the paths its pushes had moved under the old path
// put back, and a trial's pushes collapsed two paths onto one line; and its
// save left out a stretch two paths shared with a third one's via, so that
// N175 ended on two islands.
// ROUTE, TEST, CLEAN UP, VIA REDUCE, CLEAN UP on a 100-component board
// (seed 2): the via reduction's pushes put two moved paths of different
// nets on one line (three violations saved).
// The optimisation on seed 5 left two vias of one net 20 mil apart, their
// 20 mil drills touching; a strategy ending in its TEST saved a via on a
// drilled pin of its net when saved after each command.
// FANOUT and ROUTE on turned_both_sides30 (30 parts turned by 0..300
// degrees on both sides): a connection ending at a routed surface pin fanned
// that pin out with its own routed path out of sight, the fanout's via 9 mil
// from the path's via of the net.
// A strategy saved right after its ROUTE (no TEST to mend it) on seeds 5
// and 2: the pushes that made room for one connection's via or segment
// put paths of two other nets on one line.
// FANOUT, ROUTE, TEST and CLEAN UP on genboard30_seed1 with its parts turned
// by whole degrees: copper came 1 to 3 units short of the clearance beside
// turned pads, whose corners the engine's rounded turn had put inside them.
// The standard strategy on turned_both_sides100 (genboard100_seed5 with
// parts turned by whole degrees, two in five on the solder side): the
// optimisation's re-route of a drilled pin took another way into its
// partner's group, to a surface pad, and ended there on the other layer,
// counted routed but open.
// FANOUT, ROUTE, TEST and CLEAN UP on genboard30_seed1 turned by quarter
// turns, every rectangular pad turned by 45 or 90 degrees of its own: the
// engine boxed such a pad by two of its corners (a square turned by 45
// degrees as a line) and mirrored its own turn twice on the solder side,
// and routed copper of other nets through the pads.
// FANOUT, ROUTE and TEST on genboard30_seed1 with its parts turned by
// quarter turns and 12.5 degrees: the engine dropped the half degree and
// placed the pads where the parts do not have them, its copper up to 3 mil
// short of the clearance at 75 places, and the saved design could not be
// loaded again (its traces ended where the engine had no pins).
// FANOUT, ROUTE, TEST and CLEAN UP on genboard30_seed1 with layers 3
// (horizontal), 4 and 29 (vertical) chosen after the load, its surface
// parts' layer 2 switched off: the clean-up moved a via of a path along the
// path's leg on layer 4 up to the path's next via, their 20 mil drills 13
// mil apart.
// FANOUT and ROUTE on genboard60_seed9 with the same layers: a connection's
// pushes moved a via of N122 6 mil beside a via of a path joined to it.
// With those layers, the via mover took switched-off layer 2 for a layer
// along any run and moved a surface pad's escape via along its run, leaving
// up to 713 mil of copper on layer 2.
// The same layers chosen before the load, so that layer 2 with the surface
// pads was never one the probes looked at: on genboard30_seed1 a via's pad
// came 6 mil from a surface pad of another net, on genboard60_seed9 a via
// was drilled through one.
// FANOUT and ROUTE with the surface parts of genboard60_seed9 on the solder
// side and layers 3, 4 and 29, and with every part of genboard100_seed5 on
// the solder side and layers 2 and 3: the via pushes looked for a solder-side
// part's pads on the layers of its footprint, not of the board, so that vias
// were put on the surface pads of other nets and a trace 6 mil from a drilled
// pad's barrel on layer 3.
// VIA REDUCE after FANOUT, ROUTE, TEST and CLEAN UP on genboard30_seed1
// turned by quarter turns with layers 3, 4 and 29: the via reduction moved
// the stretch after a surface pad's escape onto the pad's layer 2, which is
// none of the routing layers, and left traces of up to 2 inches there.
// The standard strategy without the second CLEAN UP on genboard100_seed5
// with layers 3, 4 and 29 chosen before the load: refused optimisation
// trials fanned their ends out anew, which changed other connections of the
// net; only the trial's path and fanouts were put back, and N101 kept a via
// on N155's trace, 0.5 mil from another of its vias, and N75 a via short of
// the clearance to N55's trace.
struct StrategyCase {
  const char* file;
  std::vector<lrt_test::Command> commands;
  bool savedEachStep = false;  // the engine's copper written into the design after every command
  int32_t percentRouted = 90;  // routed connections, more than this share of them
  int32_t turn = 0;            // degrees: part c turned by c times as much, every third on the solder side
  int32_t padTurn = 0;         // degrees: every rectangular pad turned so about its centre
  bool boardCopper = false;    // copper texts and items of no net across the board
  int32_t fraction = 0;        // 1/1000 degree more on every part's turn
  std::vector<lrt_test::RoutingLayer> layers{};  // chosen after the load, else 2 and 29
  bool layersBeforeLoad = false;                 // the layers chosen before the load instead
  enum class Solder { kAsPlaced, kSurfaceParts, kEveryPart } solder = Solder::kAsPlaced;  // parts moved there
  friend void PrintTo(const StrategyCase& c, std::ostream* out) { *out << c.file; }
};

class StrategyRun : public ::testing::TestWithParam<StrategyCase> {};

// Copper of no net the routing keeps clear of, at twelve places across the
// board, both sides: texts with descenders at several turns, a turned
// rectangle, a circle and a slanted line.
void AddBoardCopper() {
  int32_t f[4] = {};
  T_FrameTraceLines(-1, 63, f);
  const int32_t pour = -DB_CurHier() - 400;
  if (S_Symbol(pour) == 0) {
    ASSERT_EQ(S_CreateSymbol(pour, "@COPPAR"), pour);
  }
  constexpr int32_t kMil = 2540;
  for (int32_t k = 0; k < 12; ++k) {
    const int32_t x = f[0] + (f[2] - f[0]) * (2 * (k % 4) + 1) / 8,
                  y = f[1] + (f[3] - f[1]) * (2 * (k / 4) + 1) / 6;
    const int32_t layer = KRN_LAYOUT_LAYER_BYTE + (k % 2 ? 29 : 2);
    if (k % 3 != 2) {
      const int32_t turn = (k * 75) % 360 * 1000;
      ASSERT_NE(OA_Add(DB_LayoutTextArray(),
                       I_MakeText(x, y, turn, 10 * kMil, 10 * kMil, "gyp Qj", 1, layer, 8 * kMil)),
                0);
      continue;
    }
    ItemRecord r;
    r.status = 1, r.layerByte = static_cast<uint8_t>(layer), r.style = KRN_ITEM_FILLED, r.x = x, r.y = y;
    if (k == 2) r.kind = KRN_ITEM_RECTANGLE, r.shape1 = 150 * kMil, r.shape2 = 60 * kMil, r.rotation = 30000;
    if (k == 5) r.kind = KRN_ITEM_CIRCLE, r.shape1 = 50 * kMil;
    if (k == 8)
      r.kind = KRN_ITEM_LINE, r.shape1 = 200 * kMil, r.shape2 = 90 * kMil, r.width = 12 * kMil, r.style = 0;
    if (k == 11)
      r.kind = KRN_ITEM_RECTANGLE, r.shape1 = 100 * kMil, r.shape2 = 100 * kMil, r.rotation = 45000;
    ASSERT_NE(OA_Add(S_SymbolItemArray(pour), I_MakeItem(r)), 0);
  }
}

// Every part, or every part without a drilled pad, mirrored where it stands.
void MoveToSolderSide(StrategyCase::Solder which) {
  int32_t cursor = OM_GetFirst(DB_LayCompMap());
  for (int32_t c; (c = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0)) != 0;) {
    LayoutComponentRecord r;
    ASSERT_EQ(L_ReadComponent(c, r), 1);
    PadStackRecord pad;
    const int32_t stack = OM_Object(S_SymbolPadStackMap(r.packageId), 1);
    ASSERT_EQ(S_ReadPadStack(stack, pad), 1);
    if (which == StrategyCase::Solder::kEveryPart || pad.holeDiameter <= 0)
      L_ChangeCompDispAttr(c, r.rotation, 1);
  }
}

TEST_P(StrategyRun, SavedDesignKeepsTheClearanceAndJoinsTheRoutedConnections) {
  rt::testing::Fixture runtime;
  KRN_ResetForTests();
  lrt::Ctx().Attach();
  const std::string file = std::string(QRT_SOURCE_DIR "/tests/router/algorithms/fixtures/") + GetParam().file;
  ASSERT_EQ(DB_LoadDataBase(file.c_str()), 1);
  if (GetParam().turn) {
    int32_t cursor = OM_GetFirst(DB_LayCompMap());
    for (int32_t c; (c = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0)) != 0;)
      L_ChangeCompDispAttr(c, c * GetParam().turn % 360 * 1000 + GetParam().fraction, c % 3 == 0 ? 1 : 0);
  }
  if (GetParam().solder != StrategyCase::Solder::kAsPlaced) MoveToSolderSide(GetParam().solder);
  if (GetParam().padTurn) turned_pads::TurnPadRectangles(GetParam().padTurn);
  if (GetParam().boardCopper) AddBoardCopper();
  int32_t frame[4] = {};
  const std::vector<lrt_test::RoutingLayer>& layers = GetParam().layers;
  if (GetParam().layersBeforeLoad) {
    ASSERT_EQ(lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 100 * 2540, frame, layers), 0);
  } else {
    ASSERT_EQ(lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 100 * 2540, frame), 0);
    if (!layers.empty()) lrt_test::SetRoutingLayers(kClearance, kWidth, layers);
  }
  for (lrt_test::Command c : GetParam().commands) {
    ASSERT_EQ(lrt_test::RunCommand(c), 0);
    if (GetParam().savedEachStep) {
      ASSERT_EQ(LRT_ToQarto(), 1);
    }
  }
  ASSERT_EQ(LRT_ToQarto(), 1);
  saved_design::Report saved = saved_design::CheckSavedDesign(kClearance);
  // Only what the routing laid: pads of two parts, and copper items put
  // over pads, are the placement's.
  std::erase_if(saved.violations, [](const saved_design::Violation& v) {
    const auto laid = [](const std::string& s) { return s.starts_with("trace ") || s.starts_with("via "); };
    return v.padsOnly || !(laid(v.first) || laid(v.second));
  });
  // Two parts' drilled pads: the placement's.
  std::erase_if(saved.holes, [](const saved_design::Holes& h) {
    return h.first.starts_with("pad ") && h.second.starts_with("pad ");
  });
  EXPECT_TRUE(saved.violations.empty()) << saved.Describe();
  // A layer that is no routing layer carries no more than a pad's escape to
  // its via, which the FANOUT command places at most 300 mil out.
  for (const auto& [layer, run] : saved.longestRuns)
    if (!layers.empty() && std::ranges::none_of(layers, [&](const auto& l) { return l.layer == layer; })) {
      EXPECT_LE(run.length, 300 * 2540) << run.trace << " on layer " << layer;
    }
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  EXPECT_TRUE(saved.holes.empty()) << saved.Describe();
  EXPECT_TRUE(saved.piecesOfNoLength.empty()) << saved.Describe();
  EXPECT_GE(saved.joined, routed) << saved.Describe();
  EXPECT_GT(routed, pairs * GetParam().percentRouted / 100);
  // The saved design loads again, its traces joined to their pins.
  LRT_DBaseClose(0);
  EXPECT_EQ(lrt_test::LoadBoardIntoRouter(kClearance, kWidth, 100 * 2540, frame), 0);
  LRT_DBaseClose(0);
  KRN_ResetForTests();
}

INSTANTIATE_TEST_SUITE_P(Boards, RoutingPass, lrt_test::RoutingBoards());
using enum lrt_test::Command;
INSTANTIATE_TEST_SUITE_P(
    Boards, StrategyRun,
    ::testing::Values(
        StrategyCase{"genboard60_seed9.QDB",
                     {kFanout, kRoute, kTest, kCleanUp, kCleanUp, kViaReduce, kOptimize}},
        StrategyCase{"genboard100_seed5.QDB",
                     {kFanout, kRoute, kTest, kCleanUp, kCleanUp, kViaReduce, kOptimize}},
        StrategyCase{"genboard100_seed2.QDB", {kRoute, kTest, kCleanUp, kViaReduce, kCleanUp}},
        StrategyCase{"genboard100_seed5.QDB", {kFanout, kRoute, kTest}, true},
        StrategyCase{"turned_both_sides30.QDB", {kFanout, kRoute}, false, 70},
        StrategyCase{"genboard100_seed5.QDB", {kFanout, kRoute}},
        StrategyCase{"genboard100_seed2.QDB", {kFanout, kRoute}},
        StrategyCase{"genboard30_seed1.QDB", {kFanout, kRoute, kTest, kCleanUp}, false, 70, 37},
        StrategyCase{"turned_both_sides100.QDB",
                     {kFanout, kRoute, kTest, kCleanUp, kCleanUp, kViaReduce, kOptimize},
                     false,
                     75},
        StrategyCase{"genboard30_seed1.QDB", {kFanout, kRoute, kTest, kCleanUp}, false, 85, 90, 45},
        StrategyCase{"genboard30_seed1.QDB", {kFanout, kRoute, kTest, kCleanUp}, false, 85, 90, 90},
        StrategyCase{"genboard100_seed2.QDB",
                     {kFanout, kRoute, kTest, kCleanUp, kViaReduce, kOptimize},
                     false,
                     85,
                     0,
                     0,
                     true},
        StrategyCase{"genboard30_seed1.QDB", {kFanout, kRoute, kTest}, false, 85, 90, 0, false, 12500},
        StrategyCase{.file = "genboard30_seed1.QDB",
                     .commands = {kFanout, kRoute, kTest, kCleanUp},
                     .layers = {{3, 1}, {4, 2}, {29, 2}}},
        StrategyCase{.file = "genboard60_seed9.QDB",
                     .commands = {kFanout, kRoute},
                     .layers = {{3, 1}, {4, 2}, {29, 2}}},
        StrategyCase{.file = "genboard30_seed1.QDB",
                     .commands = {kFanout, kRoute, kTest, kCleanUp},
                     .layers = {{3, 1}, {4, 2}, {29, 2}},
                     .layersBeforeLoad = true},
        StrategyCase{.file = "genboard60_seed9.QDB",
                     .commands = {kFanout, kRoute, kTest, kCleanUp},
                     .layers = {{3, 1}, {4, 2}, {29, 2}},
                     .layersBeforeLoad = true},
        StrategyCase{.file = "genboard60_seed9.QDB",
                     .commands = {kFanout, kRoute},
                     .layers = {{3, 1}, {4, 2}, {29, 2}},
                     .layersBeforeLoad = true,
                     .solder = StrategyCase::Solder::kSurfaceParts},
        StrategyCase{.file = "genboard100_seed5.QDB",
                     .commands = {kFanout, kRoute},
                     .layers = {{2, 1}, {3, 2}},
                     .layersBeforeLoad = true,
                     .solder = StrategyCase::Solder::kEveryPart},
        StrategyCase{.file = "genboard30_seed1.QDB",
                     .commands = {kFanout, kRoute, kTest, kCleanUp, kViaReduce},
                     .turn = 90,
                     .layers = {{3, 1}, {4, 2}, {29, 2}},
                     .layersBeforeLoad = true},
        StrategyCase{.file = "genboard100_seed5.QDB",
                     .commands = {kFanout, kRoute, kTest, kCleanUp, kViaReduce, kOptimize},
                     .layers = {{3, 1}, {4, 2}, {29, 2}},
                     .layersBeforeLoad = true}),
    [](const auto& info) {
      const std::string file = info.param.file;
      return file.substr(0, file.find('.')) + "_" + std::to_string(info.param.commands.size()) +
             (info.param.padTurn ? "_pads" + std::to_string(info.param.padTurn) : "") +
             (info.param.boardCopper ? "_copper" : "") +
             (info.param.fraction ? "_fraction" + std::to_string(info.param.fraction) : "") +
             (info.param.layers.empty() ? "" : "_inner_layers") +
             (info.param.layersBeforeLoad ? "_before_load" : "") +
             (info.param.solder == StrategyCase::Solder::kSurfaceParts ? "_surface_parts_solder_side" : "") +
             (info.param.solder == StrategyCase::Solder::kEveryPart ? "_solder_side" : "");
    });

}  // namespace
