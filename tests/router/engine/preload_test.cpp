// Existing copper loaded into the engine: hand-drawn traces become routed
// paths, the connection tree and the routing order count the pairs, the
// unrouted list names the rest, and a save writes the copper back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "router/engine/exports.h"
#include "router/engine/preload.h"
#include "router/passes/routing_order.h"
#include "tests/router/engine/board_fixture.h"
#include "tests/router/saved_design_check.h"

namespace {

using lrt_test::EngineBoard;

// One trace record: a kernel node (pin), a bend point or a via, at a point.
struct Rec {
  int32_t kind;
  int32_t ref;  // kernel node id for a pin; ignored otherwise
  int32_t x, y;
  int32_t layer;
};

class Preload : public EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    Outline(0, 0, 6000000, 6000000);
    pad_ = RoundPadStack(50000, {2, 29}, 30000);
    ASSERT_EQ(OM_Add(DB_PadStackMap(), RoundPadStack(30000, {2, 29}, 25000), 1), 1);  // via type 1
    Package(1, {{0, 0}}, {pad_});
  }

  // The board as a test starts with it, for the next case of a table.
  void Fresh() {
    TearDown();
    SetUp();
    parts_ = 0;
  }

  // A one-pin component at the point; returns its id.
  int32_t Part(int32_t x, int32_t y) {
    Component(++parts_, 1, x, y);
    return parts_;
  }

  // A net of the components' pins; the kernel node ids by component.
  std::map<int32_t, int32_t> MakeNet(int32_t id, const char* name, std::vector<int32_t> comps) {
    EXPECT_EQ(N_CreateNet(id, 4, name), id);
    std::map<int32_t, int32_t> nodes;
    for (int32_t c : comps) nodes[c] = N_CreateNode(id, 0, 0, 0, c, 1);
    return nodes;
  }

  int32_t Trace(int32_t net, std::vector<Rec> recs, int32_t width = 20000, int32_t gap = 0) {
    const int32_t t = T_CreateTrace(0, 1, net);
    EXPECT_NE(t, 0);
    for (const Rec& r : recs) {
      int32_t ref = r.ref;
      if (r.kind == KRN_REC_BEND) ref = T_CreateBendPoint(0, 1, r.x, r.y);
      if (r.kind == KRN_REC_VIA) ref = V_CreateVia(0, 1, r.x, r.y, 1, -1);
      const int32_t index = T_InsertRecord(t, 0, r.kind | 1, ref, r.layer, width);
      EXPECT_NE(index, 0);
      T_ChangeRecordGap(t, index, gap);
    }
    return t;
  }

  bool LoadAll() { return Load() && lrt::PreloadingTraces(E()) && lrt::BuildSortTree(E()); }

  // The board closed in the engine and loaded again from the design.
  bool Reload() {
    lrt::Ctx().CloseBoard(false);
    lrt::Ctx().Attach();
    E().params.board = {0, 0, 6000000, 6000000, 889000};
    return LoadAll();
  }

  // The pairs and routed count after loading, and again after a save and a
  // reload.
  void ExpectCountsBeforeAndAfterASave(int32_t pairs, int32_t routed) {
    for (int32_t load = 0; load < 2; ++load) {
      SCOPED_TRACE(load ? "saved and reloaded" : "loaded");
      if (load) {
        ASSERT_EQ(LRT_ToQarto(), 1) << Codes().first << "/" << Codes().second;
      }
      ASSERT_TRUE(load ? Reload() : LoadAll()) << Codes().first << "/" << Codes().second;
      int32_t p = 0, r = 0;
      LRT_GetNumberOfPairsAndRouted(&p, &r);
      EXPECT_EQ(std::make_pair(p, r), std::make_pair(pairs, routed));
    }
  }

  static int32_t PathLength(int32_t head) {
    int32_t n = 0;
    for (int32_t v = head; v; v = E().vertices[v].next) ++n;
    return n;
  }
  int32_t NodeOf(int32_t comp) {
    for (int32_t n = 1; n <= E().nodeCount; ++n)
      if (E().nodes[n].component == comp) return n;
    return 0;
  }

  // The hand-drawn board of the issue: an L, a T of three pins, a layer
  // change at a via, a trace over a pin, two unrouted nets and a left-out net.
  void DrawBoard() {
    const int32_t u1 = Part(1000000, 1000000), u2 = Part(2000000, 1500000);
    auto a = MakeNet(1, "A", {u1, u2});
    Trace(1, {{2, a[u1], 0, 0, 2}, {4, 0, 2000000, 1000000, 2}, {2, a[u2], 0, 0, 2}});
    const int32_t u3 = Part(1000000, 2500000), u4 = Part(2000000, 2500000), u5 = Part(1500000, 3000000);
    auto b = MakeNet(2, "B", {u3, u4, u5});
    Trace(2, {{2, b[u3], 0, 0, 2}, {2, b[u4], 0, 0, 2}});
    Trace(2, {{2, b[u5], 0, 0, 2}, {4, 0, 1500000, 2500000, 2}});
    const int32_t u6 = Part(3000000, 1000000), u7 = Part(4000000, 1000000);
    auto c = MakeNet(3, "C", {u6, u7});
    Trace(3, {{2, c[u6], 0, 0, 2}, {8, 0, 3500000, 1000000, 29}, {2, c[u7], 0, 0, 29}});
    const int32_t u8 = Part(3000000, 3000000), u9 = Part(3500000, 3000000), u10 = Part(4000000, 3000000);
    auto d = MakeNet(4, "D", {u8, u9, u10});
    Trace(4, {{2, d[u8], 0, 0, 2}, {2, d[u10], 0, 0, 2}}, 20000, 15000);
    const int32_t u11 = Part(3000000, 4000000), u12 = Part(3100000, 4000000);
    MakeNet(5, "E2", {u11, u12});
    const int32_t u13 = Part(1000000, 4000000), u14 = Part(1060000, 4060000);
    MakeNet(6, "E1", {u13, u14});
    const int32_t u15 = Part(1000000, 5000000), u16 = Part(1200000, 5000000);
    MakeNet(7, "F", {u15, u16});
  }

 public:
  // The bad-input boards.
  void TraceIdAboveTheMap() {
    const int32_t u1 = Part(1000000, 1000000), u2 = Part(2000000, 1000000);
    auto a = MakeNet(1, "A", {u1, u2});
    ASSERT_EQ(T_CreateTrace(16000, 1, 1), 16000);
    ASSERT_NE(T_InsertRecord(16000, 0, 3, a[u1], 2, 0), 0);
    ASSERT_NE(T_InsertRecord(16000, 0, 3, a[u2], 2, 0), 0);
  }
  void ViaOfAPadPadStack() {
    const int32_t u1 = Part(1000000, 1000000), u2 = Part(2000000, 1000000);
    auto a = MakeNet(1, "A", {u1, u2});
    const int32_t t = Trace(1, {{2, a[u1], 0, 0, 2}});
    const int32_t via = V_CreateVia(0, 1, 1500000, 1000000, pad_, -1);
    ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_VIA | 1, via, 2, 20000), 0);
    ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_NODE | 1, a[u2], 29, 20000), 0);
  }
  void NodeOfNoPin() {
    // Pin 2 of the package has no copper: the kernel holds its node, the
    // engine has no pin for it.
    Package(2, {{0, 0}, {100000, 0}}, {RoundPadStack(50000, {2, 29}, 30000), RoundPadStack(0, {0}, 30000)},
            {1, 2});
    Component(++parts_, 2, 1000000, 1000000);
    const int32_t u2 = Part(2000000, 1000000);
    EXPECT_EQ(N_CreateNet(1, 4, "A"), 1);
    const int32_t k1 = N_CreateNode(1, 0, 0, 0, parts_ - 1, 2), k2 = N_CreateNode(1, 0, 0, 0, u2, 1);
    ASSERT_NE(N_CreateNode(1, 0, 0, 0, parts_ - 1, 1), 0);
    Trace(1, {{2, k1, 0, 0, 2}, {2, k2, 0, 0, 2}});
  }
  // A bend point record whose kind bits are masked off.
  void RecordOfNoKind() {
    const int32_t u1 = Part(1000000, 1000000), u2 = Part(2000000, 1000000);
    auto a = MakeNet(1, "A", {u1, u2});
    const int32_t t = Trace(1, {{2, a[u1], 0, 0, 2}, {4, 0, 1500000, 1000000, 2}, {2, a[u2], 0, 0, 2}});
    ASSERT_EQ(T_MaskRecord(t, 2, 0, KRN_REC_KIND_MASK), 1);
    TraceVertexRecord r;
    ASSERT_TRUE(T_ReadRecord(t, 2, r));
    ASSERT_EQ(r.flags, 1);
  }
  void TwoThousandPieces() {
    const int32_t u1 = Part(1000000, 1000000), u2 = Part(2000000, 1000000);
    auto a = MakeNet(1, "A", {u1, u2});
    std::vector<Rec> recs;
    for (int32_t i = 0; i < 2001; ++i) recs.push_back({2, a[i % 2 ? u2 : u1], 0, 0, 2});
    Trace(1, recs);
  }

 protected:
  int32_t pad_ = 0;
  int32_t parts_ = 0;
};

TEST_F(Preload, HandDrawnCopperIsRoutedAndTheRestListedInRoutingOrder) {
  DrawBoard();
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  E().nets[7].flags |= lrt::kNetLeftOut;
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  EXPECT_EQ(pairs, 1 + 2 + 1 + 2 + 1 + 1 + 1);  // pins - 1 per net
  EXPECT_EQ(routed, 6);
  std::string text(16000, '\0');
  ASSERT_EQ(LRT_GetUR(text.data()), 1);
  EXPECT_EQ(std::string(text.c_str()), "E1 U14,1 - U13,1\r\nE2 U12,1 - U11,1\r\n");
  // The pin under the straight trace is joined by it.
  EXPECT_NE(E().nodes[NodeOf(9)].partner + E().nodes[NodeOf(8)].partner, 0);
  // A net with no gap on its records asks for no clearance of its own.
  EXPECT_EQ(E().nets[1].clearance, 0);
  EXPECT_EQ(E().nets[4].clearance, 15000);
}

// Copper that no copper reaches from the first group (and no hard link
// joins) still becomes routed paths: a row of three pins whose middle pin
// carries two traces, away from a pair joined by one trace.
TEST_F(Preload, EveryCopperGroupOfANetBecomesRoutedPaths) {
  const int32_t p1 = Part(1000000, 1000000), p2 = Part(2000000, 1000000), p3 = Part(3000000, 1000000);
  const int32_t q1 = Part(4000000, 3000000), q2 = Part(5000000, 3000000), r = Part(3000000, 5000000);
  auto n = MakeNet(1, "G", {p1, p2, p3, q1, q2, r});
  Trace(1, {{2, n[p1], 0, 0, 2}, {2, n[p2], 0, 0, 2}});
  Trace(1, {{2, n[p2], 0, 0, 2}, {2, n[p3], 0, 0, 2}});
  Trace(1, {{2, n[q1], 0, 0, 2}, {2, n[q2], 0, 0, 2}});
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  EXPECT_EQ(pairs, 5);
  EXPECT_EQ(routed, 3);
}

// The copper search from the tree: a pin stops it, so three pins in a row
// are joined first to second and second to third; at a branch the cheaper
// pin is reached first and the other from it. (The first pin junction, the
// one of largest x, starts the tree.)
TEST_F(Preload, TheCopperSearchReachesTheNearestPinAndStopsThere) {
  const int32_t start = Part(3000000, 1000000), middle = Part(2000000, 1000000), far = Part(1000000, 1000000);
  auto a = MakeNet(1, "ROW", {start, middle, far});
  Trace(1, {{2, a[start], 0, 0, 2}, {4, 0, 1500000, 1000000, 2}, {2, a[far], 0, 0, 2}});
  const int32_t s = Part(3000000, 3000000), cheap = Part(2000000, 3500000), dear = Part(1000000, 3000000);
  auto b = MakeNet(2, "T", {s, cheap, dear});
  Trace(2, {{2, b[s], 0, 0, 2}, {4, 0, 2000000, 3000000, 2}, {2, b[dear], 0, 0, 2}});
  Trace(2, {{2, b[cheap], 0, 0, 2}, {4, 0, 2000000, 3000000, 2}});
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  const auto partner = [&](int32_t comp) { return E().nodes[NodeOf(comp)].partner; };
  EXPECT_EQ(partner(start), NodeOf(middle));
  EXPECT_EQ(partner(middle), NodeOf(far));
  EXPECT_EQ(partner(far), 0);
  EXPECT_EQ(partner(s), NodeOf(cheap));
  EXPECT_EQ(partner(cheap), NodeOf(dear));
  EXPECT_EQ(partner(dear), 0);
  // Each routed path is the copper from its pin to its partner.
  const lrt::NodeEntry& n = E().nodes[NodeOf(cheap)];
  ASSERT_NE(n.routedPath, 0);
  int32_t last = n.routedPath;
  while (E().vertices[last].next) last = E().vertices[last].next;
  EXPECT_EQ(std::make_pair(E().vertices[n.routedPath].x, E().vertices[n.routedPath].y),
            std::make_pair(2000000, 3500000));
  EXPECT_EQ(std::make_pair(E().vertices[last].x, E().vertices[last].y), std::make_pair(1000000, 3000000));
}

// A mesh of copper from one pin leading to no other pin gives the search
// more steps than its table holds: 207/503 are set, the search counts as
// finding nothing and the tree is completed by distance.
TEST_F(Preload, ACopperMeshTooLargeForTheSearchLeavesTheTreeToDistance) {
  const int32_t pin = Part(1000000, 1000000), other = Part(4000000, 4000000);
  auto a = MakeNet(1, "MESH", {pin, other});
  constexpr int32_t kLines = 20, kStep = 100000;
  for (int32_t i = 0; i < kLines; ++i) {
    std::vector<Rec> row, column;
    for (int32_t j = 0; j < kLines; ++j) {
      row.push_back({4, 0, 1000000 + j * kStep, 1000000 + i * kStep, 2});
      column.push_back({4, 0, 1000000 + i * kStep, 1000000 + j * kStep, 2});
    }
    Trace(1, row);
    Trace(1, column);
  }
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  EXPECT_EQ(Codes(), std::make_pair(207, 503u));
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  EXPECT_EQ(std::make_pair(pairs, routed), std::make_pair(1, 0));
  EXPECT_NE(E().nodes[NodeOf(pin)].partner + E().nodes[NodeOf(other)].partner, 0);
}

TEST_F(Preload, SaveKeepsConnectivityAndLeavesEnginePathsAsTheyWere) {
  DrawBoard();
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  std::vector<int32_t> before;
  for (int32_t n = 1; n <= E().nodeCount; ++n) before.push_back(PathLength(E().nodes[n].routedPath));
  ASSERT_EQ(LRT_ToQarto(), 1) << Codes().first << "/" << Codes().second;
  for (int32_t n = 1; n <= E().nodeCount; ++n) EXPECT_EQ(PathLength(E().nodes[n].routedPath), before[n - 1]);
  // The T's traces share one kernel bend point at the junction.
  std::map<int32_t, int32_t> uses;  // bend point -> traces of net B using it
  int32_t cursor = 0;
  for (int32_t t; (t = T_SearchNet(cursor, 2)) != 0;) {
    TraceRecord tr;
    ASSERT_TRUE(T_ReadTrace(t, tr));
    std::set<int32_t> seen;
    for (int32_t i = 1; i <= tr.recordCount; ++i) {
      TraceVertexRecord r;
      ASSERT_TRUE(T_ReadRecord(t, i, r));
      if (r.Kind() == KRN_REC_BEND && r.x == 1500000 && r.y == 2500000) seen.insert(r.ref);
    }
    for (int32_t id : seen) ++uses[id];
  }
  ASSERT_EQ(uses.size(), 1u);
  EXPECT_EQ(uses.begin()->second, 2);
  // The outline closes on its first bend point.
  TraceRecord outline;
  ASSERT_TRUE(T_ReadTrace(-1, outline));
  TraceVertexRecord first, last;
  T_ReadRecord(-1, 1, first);
  T_ReadRecord(-1, outline.recordCount, last);
  EXPECT_EQ(outline.recordCount, 5);
  EXPECT_EQ(first.ref, last.ref);
  // A reload finds the same routed connections.
  ASSERT_TRUE(Reload()) << Codes().first << "/" << Codes().second;
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  EXPECT_EQ(routed, 6);
}

// Two traces of one net drawn partly over each other: the shared stretch is
// one piece, the pins are joined by the copper, and a save and reload keep
// them joined.
TEST_F(Preload, TracesDrawnOverEachOtherAreOneCopper) {
  const int32_t u1 = Part(1000000, 1000000), u2 = Part(2000000, 1000000), u3 = Part(2000000, 1500000);
  auto a = MakeNet(1, "A", {u1, u2, u3});
  Trace(1, {{2, a[u1], 0, 0, 2}, {2, a[u2], 0, 0, 2}});
  Trace(1,
        {{2, a[u1], 0, 0, 2}, {4, 0, 1500000, 1000000, 2}, {4, 0, 1500000, 1500000, 2}, {2, a[u3], 0, 0, 2}});
  ExpectCountsBeforeAndAfterASave(2, 2);
}

// A via stands where the user put it after a save, as the user's via: a
// through via the save rewrites there, and a blind one on a trace kept as
// drawn, keep their masks and their automatic setting (made at a layer
// change); none gets a setting it did not have.
TEST_F(Preload, SaveKeepsTheLayerMaskAndSettingOfAViaInPlace) {
  constexpr int32_t kBlind = 0x20000004, kAutomatic = 256;
  auto viaAt = [](int32_t x, int32_t y, ViaRecord& found) {
    for (int32_t id = 1; id < 100; ++id)
      if (V_ReadVia(id, found) && found.x == x && found.y == y) return id;
    return 0;
  };
  const struct {
    int32_t setting, mask;
  } cases[] = {{kAutomatic, KRN_VIA_THROUGH_MASK}, {0, KRN_VIA_THROUGH_MASK}, {kAutomatic, kBlind}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "setting " << c.setting << ", mask " << std::hex << c.mask);
    ASSERT_NO_FATAL_FAILURE(Fresh());
    DrawBoard();
    ViaRecord v;
    const int32_t id = viaAt(3500000, 1000000, v);
    ASSERT_NE(id, 0);
    ASSERT_EQ(OM_Delete(DB_ViaMap(), id), 1);
    ASSERT_EQ(V_CreateVia(id, v.status | c.setting, v.x, v.y, v.padStack, c.mask), id);
    ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
    ASSERT_EQ(LRT_ToQarto(), 1) << Codes().first << "/" << Codes().second;
    ASSERT_NE(viaAt(3500000, 1000000, v), 0);
    EXPECT_EQ(v.layerMask, c.mask);
    EXPECT_EQ(v.status, 1 | c.setting);
  }
}

// A slanted trace stays as drawn, and no path stands for it: its staircase
// would come nearer other copper than the trace. Where its copper reaches
// the board frame (here a stub beyond the second pin, which no path keeps)
// it is taken over as a staircase of its width; a fixed one keeps it,
// another one is collapsed into a single corner where the clearance allows.
TEST_F(Preload, SlantedTraceBecomesAStaircase) {
  using Steps = std::vector<std::pair<int32_t, int32_t>>;
  Steps staircase = {{12700, 0}};
  for (int32_t i = 0; i < 9; ++i) staircase.insert(staircase.end(), {{0, 25400}, {25400, 0}});
  staircase.insert(staircase.end(), {{0, 25400}, {12700, 0}});
  const struct {
    int32_t fixed, dy, frame;
    Steps steps;
  } cases[] = {{1, 254000, 1310000, staircase}, {0, 254000, 1310000, {{0, 254000}, {254000, 0}}},
               {1, 254000, 6000000, {}},        {0, 254000, 6000000, {}},
               {1, 127000, 6000000, {}},        {0, 127000, 6000000, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "fixed " << c.fixed << ", dy " << c.dy << ", frame " << c.frame);
    ASSERT_NO_FATAL_FAILURE(Fresh());
    E().params.traceFixed = c.fixed;
    E().params.board.x1 = c.frame;
    const int32_t u1 = Part(1000000, 1000000), u2 = Part(1254000, 1000000 + c.dy);
    auto a = MakeNet(1, "A", {u1, u2});
    std::vector<Rec> drawn = {{2, a[u1], 0, 0, 2}, {2, a[u2], 0, 0, 2}};
    if (c.frame < 6000000)
      drawn.insert(drawn.end(),
                   {{4, 0, c.frame - 10000, 1000000 + c.dy, 2}, {4, 0, c.frame - 10000, 1500000, 2}});
    const int32_t trace = Trace(1, drawn, 25400);
    ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
    Steps steps;
    for (int32_t pin : {NodeOf(u1), NodeOf(u2)})
      for (int32_t v = E().nodes[pin].routedPath; v && E().vertices[v].next; v = E().vertices[v].next) {
        const lrt::Vertex &p = E().vertices[v], &q = E().vertices[E().vertices[v].next];
        steps.push_back({std::abs(q.x - p.x), std::abs(q.y - p.y)});
      }
    EXPECT_EQ(steps, c.steps);
    ASSERT_EQ(LRT_ToQarto(), 1) << Codes().first << "/" << Codes().second;
    TraceRecord t;
    EXPECT_EQ(T_ReadTrace(trace, t) == 1 && t.recordCount == static_cast<int32_t>(drawn.size()),
              c.steps.empty())
        << "the trace as drawn";
  }
}

// A trace at 45 degrees drawn just clear of another net's pad is saved as
// clear of it, fixed or not: its stairs came a third of its width nearer.
TEST_F(Preload, ATraceAt45DegreesKeepsItsClearanceWhenSaved) {
  for (int32_t fixed : {1, 0}) {
    SCOPED_TRACE(::testing::Message() << "fixed " << fixed);
    ASSERT_NO_FATAL_FAILURE(Fresh());
    E().params.traceFixed = fixed;
    E().params.clearance = 25400;
    const int32_t u1 = Part(1000000, 1000000), u2 = Part(1254000, 1254000);
    auto a = MakeNet(1, "A", {u1, u2});
    // The pad's centre beside the trace's middle: half the width, the pad's
    // radius and the clearance away, and a little more.
    const auto off = static_cast<int32_t>((12700 + 30000 + 25400 + 1000) / std::sqrt(2.0));
    MakeNet(2, "B", {Part(1127000 - off, 1127000 + off), Part(3000000, 3000000)});
    Trace(1, {{2, a[u1], 0, 0, 2}, {2, a[u2], 0, 0, 2}}, 25400);
    ASSERT_TRUE(saved_design::CheckSavedDesign(25400).violations.empty());
    ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
    ASSERT_EQ(LRT_ToQarto(), 1) << Codes().first << "/" << Codes().second;
    const saved_design::Report saved = saved_design::CheckSavedDesign(25400);
    EXPECT_TRUE(saved.violations.empty()) << saved.Describe();
  }
}

// A trace drawn wide and narrowed before its second pin is saved with both
// widths, fixed or not: a save narrowed all of it to the neck.
TEST_F(Preload, ATraceOfTwoWidthsKeepsBothWhenSaved) {
  for (int32_t fixed : {1, 0}) {
    SCOPED_TRACE(::testing::Message() << "fixed " << fixed);
    ASSERT_NO_FATAL_FAILURE(Fresh());
    E().params.traceFixed = fixed;
    const int32_t u1 = Part(1000000, 1000000), u2 = Part(2000000, 1000000);
    auto a = MakeNet(1, "A", {u1, u2});
    const int32_t t = T_CreateTrace(0, 1, 1);
    ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_NODE | 1, a[u1], 2, 76200), 0);
    ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, 1900000, 1000000), 2, 25400), 0);
    ASSERT_NE(T_InsertRecord(t, 0, KRN_REC_NODE | 1, a[u2], 2, 25400), 0);
    ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
    ASSERT_EQ(LRT_ToQarto(), 1) << Codes().first << "/" << Codes().second;
    std::map<int32_t, int32_t> lengthByWidth;
    int32_t cursor = OM_GetFirst(DB_TraceMap());
    for (int32_t id; (id = OM_SearchMask(DB_TraceMap(), cursor, 0, 0)) != 0;) {
      TraceRecord trace;
      if (id < 0 || T_ReadTrace(id, trace) != 1) continue;
      for (int32_t i = 1; i < trace.recordCount; ++i) {
        TraceVertexRecord r, next;
        ASSERT_EQ(T_ReadRecord(id, i, r) + T_ReadRecord(id, i + 1, next), 2);
        lengthByWidth[r.width] += std::abs(next.x - r.x) + std::abs(next.y - r.y);
      }
    }
    EXPECT_EQ(lengthByWidth, (std::map<int32_t, int32_t>{{25400, 100000}, {76200, 900000}}));
  }
}

TEST_F(Preload, RectangularOutlineGivesAPathOfItsCorners) {
  Part(1000000, 1000000);
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  const int32_t outline = E().nodes[E().nodeCount].routedPath;
  EXPECT_EQ(PathLength(outline), 5);
}

// Each defect stops the preload with its codes and leaves the design as it
// was.
TEST_F(Preload, BadInputStopsThePreloadWithItsCodes) {
  const struct {
    const char* name;
    void (Preload::*draw)();
    std::pair<int32_t, uint32_t> codes;
  } cases[] = {
      {"trace id 16000", &Preload::TraceIdAboveTheMap, {402, 419}},
      {"via of a pad stack that is no via type", &Preload::ViaOfAPadPadStack, {226, 401}},
      {"node record of no engine pin", &Preload::NodeOfNoPin, {223, 405}},
      {"record of no kind", &Preload::RecordOfNoKind, {400, 400}},
      {"2000 pieces in one net", &Preload::TwoThousandPieces, {400, 313}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Fresh());
    (this->*c.draw)();
    const std::string saved = Saved();
    ASSERT_TRUE(Load()) << Codes().first << "/" << Codes().second;
    EXPECT_FALSE(lrt::PreloadingTraces(E()));
    EXPECT_EQ(Codes(), c.codes);
    EXPECT_EQ(Saved(), saved);
  }
}

// A width of 0 (the default) is held as 254 by the engine and written back
// as 0; a drawn width stays as it was.
TEST_F(Preload, AZeroWidthIsWrittenBackAsZero) {
  const int32_t u1 = Part(1000000, 1000000), u2 = Part(2000000, 1500000);
  const int32_t u3 = Part(1000000, 3000000), u4 = Part(2000000, 3000000);
  auto a = MakeNet(1, "A", {u1, u2});
  auto b = MakeNet(2, "B", {u3, u4});
  Trace(1, {{2, a[u1], 0, 0, 2}, {4, 0, 2000000, 1000000, 2}, {2, a[u2], 0, 0, 2}}, 0);
  Trace(2, {{2, b[u3], 0, 0, 2}, {2, b[u4], 0, 0, 2}}, 254);
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  EXPECT_EQ(
      E().vertices[E().nodes[E().nodes[NodeOf(u1)].routedPath ? NodeOf(u1) : NodeOf(u2)].routedPath].width,
      254);
  ASSERT_EQ(LRT_ToQarto(), 1) << Codes().first << "/" << Codes().second;
  for (const auto& [net, width] : {std::pair{1, 0}, std::pair{2, 254}}) {
    int32_t cursor = 0, traces = 0;
    for (int32_t t; (t = T_SearchNet(cursor, net)) != 0; ++traces) {
      TraceRecord tr;
      ASSERT_TRUE(T_ReadTrace(t, tr));
      for (int32_t i = 1; i <= tr.recordCount; ++i) {
        TraceVertexRecord r;
        ASSERT_TRUE(T_ReadRecord(t, i, r));
        EXPECT_EQ(r.width, width) << "net " << net << " record " << i;
      }
    }
    EXPECT_EQ(traces, 1) << "net " << net;
  }
}

// A pin record whose kernel node is gone fails the save with 408 before
// anything changes.
TEST_F(Preload, ASaveThatCannotFindANodeChangesNothing) {
  DrawBoard();
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  const int32_t map = N_NodeMap(1);
  int32_t cursor = OM_GetFirst(map);
  const int32_t node = OM_SearchMask(map, cursor, 0, 0);
  ASSERT_NE(node, 0);
  ASSERT_EQ(OM_Delete(map, node), 1);
  const std::string saved = Saved();
  EXPECT_EQ(LRT_ToQarto(), 0);
  EXPECT_EQ(Codes(), std::make_pair(317, 408u));
  EXPECT_EQ(Saved(), saved);
}

// A save whose kernel refuses a creation part-way, at each of the save's
// creations in turn (the outline's trace, its bend points and records, the
// nets' traces, bend points, vias and records), leaves the design exactly as
// it was and reports the refused kind; a save after it writes the same
// copper.
TEST_F(Preload, ASaveThatFailsPartWayLeavesTheDesignAsItWas) {
  int32_t failing = 1;
  for (; failing < 1000; ++failing) {
    SCOPED_TRACE(failing);
    ASSERT_NO_FATAL_FAILURE(Fresh());
    DrawBoard();
    ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
    const std::string saved = Saved();
    KRN_FailCreation(failing);
    const int32_t written = LRT_ToQarto();
    KRN_FailCreation(0);
    if (written) break;  // past the save's last creation
    EXPECT_EQ(Codes().first, 317);
    EXPECT_TRUE(std::set<uint32_t>({410, 411, 414, 420}).count(Codes().second)) << Codes().second;
    const std::string after = Saved();
    if (after != saved) {
      std::size_t at = 0;
      while (at < saved.size() && at < after.size() && saved[at] == after[at]) ++at;
      ADD_FAILURE() << "the design changed at byte " << at << ": "
                    << after.substr(at > 80 ? at - 80 : 0, 200);
    }
    // The engine lost nothing either: the next save writes the same copper.
    ASSERT_EQ(LRT_ToQarto(), 1) << Codes().first << "/" << Codes().second;
    ASSERT_TRUE(Reload()) << Codes().first << "/" << Codes().second;
    int32_t pairs = 0, routed = 0;
    LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
    EXPECT_EQ(routed, 6);
  }
  EXPECT_GT(failing, 10);
}

// With the fixed-traces setting every pin that existing copper joins is
// fixed, and no other.
TEST_F(Preload, FixedTracesFixEveryPinJoinedByCopper) {
  for (const int32_t fixed : {0, 1}) {
    SCOPED_TRACE(fixed);
    ASSERT_NO_FATAL_FAILURE(Fresh());
    LRT_SetTraceFixed(fixed);
    DrawBoard();
    ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
    std::set<int32_t> joined;  // pins at either end of a routed path
    for (int32_t n = 1; n <= E().nodeCount; ++n)
      if (E().nodes[n].routedPath && !(E().nodes[n].flags & lrt::kNodeOutline)) {
        joined.insert(n);
        joined.insert(E().nodes[n].partner);
      }
    EXPECT_EQ(joined.size(), 10u);  // the L, the T, the via trace, the straight trace
    for (int32_t n = 1; n <= E().nodeCount; ++n) {
      if (E().nodes[n].flags & lrt::kNodeOutline) continue;
      const bool hasPath = E().nodes[n].routedPath || E().nodes[n].fanoutPath;
      EXPECT_EQ((E().nodes[n].flags & lrt::kNodeFixed) != 0, fixed && hasPath) << "node " << n;
    }
  }
}

// Two SMD pads wholly inside a copper area of their net: the area's hard
// link, flag 0x800, no connection between them; the object text shows it.
TEST_F(Preload, SmdPadsInsideACopperAreaShareItsHardLink) {
  const int32_t smd = RoundPadStack(0, {2}, 20000);
  Package(2, {{0, 0}}, {smd});
  Component(++parts_, 2, 2000000, 2000000);
  Component(++parts_, 2, 2300000, 2000000);
  const int32_t outside = Part(4000000, 2000000);
  MakeNet(1, "GND", {1, 2, outside});
  CopperArea(1, {{1800000, 1800000}, {2500000, 1800000}, {2500000, 2200000}, {1800000, 2200000}});
  E().params.loadCopper = 1;
  EnableLayers({2, 29});
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  const lrt::NodeEntry &p = E().nodes[NodeOf(1)], &q = E().nodes[NodeOf(2)];
  EXPECT_NE(p.hardLink, 0);
  EXPECT_EQ(p.hardLink, q.hardLink);
  EXPECT_NE(p.flags & lrt::kNodeTouchesArea1, 0);
  EXPECT_NE(q.flags & lrt::kNodeTouchesArea1, 0);
  EXPECT_NE(p.partner, NodeOf(2));
  EXPECT_NE(q.partner, NodeOf(1));
  EXPECT_EQ(E().nodes[NodeOf(outside)].hardLink, 0);
  char text[512] = {};
  ASSERT_EQ(LRT_GetObject(2000000, 2000000, text), 1);
  EXPECT_NE(std::string(text).find("HardLink = " + std::to_string(p.hardLink)), std::string::npos) << text;
}

// Two copper areas of one net: on one layer they join where they overlap;
// on different layers an area whose outline points lie inside the other
// joins it through the via room test at those points, and stays apart (its
// points losing their mark) when that test fails.
TEST_F(Preload, CopperAreasJoinOnOneLayerOrThroughOutlinePointsInside) {
  using Box = std::array<int32_t, 4>;
  const struct {
    const char* name;
    Box box;
    int32_t layer, clearance;
    bool joined;
  } cases[] = {
      {"overlapping on one layer", {2400000, 1900000, 3000000, 2100000}, 2, 10000, true},
      {"apart on one layer", {2600000, 1900000, 3000000, 2100000}, 2, 10000, false},
      {"inside, on another layer", {1900000, 1900000, 2200000, 2100000}, 29, 10000, true},
      {"inside, on another layer, no room for a via (none is planned without a clearance)",
       {1900000, 1900000, 2200000, 2100000},
       29,
       0,
       false},
      {"crossing with every point outside, on another layer",
       {2000000, 1500000, 2100000, 2500000},
       29,
       10000,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Fresh());
    MakeNet(1, "GND", {Part(4000000, 4000000), Part(4500000, 4000000)});
    CopperArea(1, {{1800000, 1800000}, {2500000, 1800000}, {2500000, 2200000}, {1800000, 2200000}});
    const auto [x0, y0, x1, y1] = c.box;
    CopperArea(1, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c.layer);
    E().params.loadCopper = 1;
    E().params.clearance = c.clearance;
    EnableLayers({2, 29});
    ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
    const auto& areas = E().nets[1].copperAreas;
    ASSERT_EQ(areas.count, 2);
    EXPECT_NE(areas.items[0]->hardLink, 0);
    EXPECT_EQ(areas.items[0]->hardLink == areas.items[1]->hardLink, c.joined);
    int32_t marked = 0;  // outline points inside the other area
    for (int32_t n = 1; n <= E().nodeCount; ++n)
      if ((E().nodes[n].flags & lrt::kNodeAreaOutlinePoint) && (E().nodes[n].flags & lrt::kNodeTouchesArea2))
        ++marked;
    EXPECT_EQ(marked > 0, c.joined && c.layer != 2);
  }
}

// Traces of one net that cross or run over each other's ends: the copper
// joins the pins it reaches, on one layer or through a via, and a save and
// reload find the same.
TEST_F(Preload, CrossingAndOverlappingTracesJoinTheirPins) {
  const struct {
    const char* name;
    int32_t kind, layer;  // of the second trace's middle record
    int32_t routed;
  } crossings[] = {
      {"a bend point on the other trace", KRN_REC_BEND, 2, 3},
      {"a bend point over it on another layer", KRN_REC_BEND, 29, 2},
      {"a via on the other trace", KRN_REC_VIA, 29, 3},
  };
  for (const auto& c : crossings) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Fresh());
    const int32_t w = Part(1000000, 2000000), e = Part(3000000, 2000000);
    const int32_t s = Part(2000000, 1000000), n = Part(2000000, 3000000);
    auto a = MakeNet(1, "A", {w, e, s, n});
    Trace(1, {{2, a[w], 0, 0, 2}, {2, a[e], 0, 0, 2}});
    Trace(1, {{2, a[s], 0, 0, c.layer}, {c.kind, 0, 2000000, 2000000, c.layer}, {2, a[n], 0, 0, c.layer}});
    ExpectCountsBeforeAndAfterASave(3, c.routed);
  }
  // The second trace's first or last stretch runs over the first trace from
  // its pin; the rest leaves it at a bend point.
  const struct {
    const char* name;
    bool reversed;
  } overlaps[] = {{"overlap at the start", false}, {"overlap at the end", true}};
  for (const auto& c : overlaps) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Fresh());
    const int32_t u1 = Part(1000000, 1000000), u2 = Part(3000000, 1000000), u3 = Part(2000000, 2000000);
    auto a = MakeNet(1, "A", {u1, u2, u3});
    Trace(1, {{2, a[u1], 0, 0, 2}, {4, 0, 1500000, 1000000, 2}, {2, a[u2], 0, 0, 2}});
    std::vector<Rec> over = {
        {2, a[u1], 0, 0, 2}, {4, 0, 1500000, 1000000, 2}, {4, 0, 2000000, 1000000, 2}, {2, a[u3], 0, 0, 2}};
    if (c.reversed) std::reverse(over.begin(), over.end());
    Trace(1, over);
    ExpectCountsBeforeAndAfterASave(2, 2);
  }
}

// A trace drawn between two pads that one copper area already joins stays a
// routed path to its partner, and the save writes it back.
TEST_F(Preload, ATraceBetweenPadsOfOneCopperAreaIsKeptBySave) {
  const int32_t smd = RoundPadStack(0, {2}, 20000);
  Package(2, {{0, 0}}, {smd});
  Component(++parts_, 2, 2000000, 2000000);
  Component(++parts_, 2, 2300000, 2000000);
  auto n = MakeNet(1, "GND", {1, 2});
  CopperArea(1, {{1800000, 1800000}, {2500000, 1800000}, {2500000, 2200000}, {1800000, 2200000}});
  Trace(1, {{2, n[1], 0, 0, 2}, {2, n[2], 0, 0, 2}});
  E().params.loadCopper = 1;
  EnableLayers({2, 29});
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  ASSERT_EQ(E().nodes[NodeOf(1)].hardLink, E().nodes[NodeOf(2)].hardLink);
  ASSERT_EQ(LRT_ToQarto(), 1) << Codes().first << "/" << Codes().second;
  int32_t cursor = 0, traces = 0;
  for (int32_t t; (t = T_SearchNet(cursor, 1)) != 0; ++traces) {
    TraceVertexRecord first, last;
    TraceRecord tr;
    ASSERT_TRUE(T_ReadTrace(t, tr));
    ASSERT_TRUE(T_ReadRecord(t, 1, first) && T_ReadRecord(t, tr.recordCount, last));
    EXPECT_EQ(std::set<int32_t>({first.ref, last.ref}), std::set<int32_t>({n[1], n[2]}));
  }
  EXPECT_EQ(traces, 1);
}

// A full-circle outline arc is followed all the way round.
TEST_F(Preload, AFullCircleOutlineArcIsFollowedThrough360Degrees) {
  ASSERT_EQ(OM_Delete(DB_TraceMap(), -1), 1);  // the board outline, drawn anew below
  constexpr int32_t kCx = 3000000, kCy = 3000000, kR = 2000000;
  ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
  ASSERT_NE(T_CreateBendPoint(10, 0, kCx + kR, kCy), 0);
  ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, 10, 0, 20000), 0);
  ASSERT_NE(T_InsertArcRecord(-1, 0, KRN_REC_ARC, -kR, 0, kR), 0);
  ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, 10, 0, 20000), 0);
  Part(3000000, 3000000);
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  // The staircase stays within one diagonal step of the circle and winds
  // once round its centre, back to its start.
  double winding = 0, previous = 0;
  int32_t count = 0, last = 0;
  for (int32_t v = E().nodes[E().nodeCount].routedPath; v; v = E().vertices[v].next, ++count) {
    const lrt::Vertex& a = E().vertices[v];
    EXPECT_NEAR(std::hypot(double(a.x) - kCx, double(a.y) - kCy), kR, 127000 * 1.5) << a.x << "," << a.y;
    const double angle = std::atan2(double(a.y) - kCy, double(a.x) - kCx);
    if (count) winding += std::remainder(angle - previous, 2 * M_PI);
    previous = angle;
    last = v;
  }
  EXPECT_GT(count, 40);
  EXPECT_NEAR(std::abs(winding), 2 * M_PI, 1e-9);
  EXPECT_EQ(E().vertices[last].x, kCx + kR);
  EXPECT_EQ(E().vertices[last].y, kCy);
}

// A D-shaped board whose half circle is two arcs, 0 to 90.5 and 90.5 to
// 180 degrees, written split at the right angle as the board size dialog
// writes them: the piece from 90 to 90.5 degrees has both ends in one whole
// degree and is followed along itself, not round its whole circle, which
// would cross the board's lower half and cut its corners off.
TEST_F(Preload, AnOutlineArcWithinOneDegreeIsNoWholeCircle) {
  ASSERT_EQ(OM_Delete(DB_TraceMap(), -1), 1);  // the board outline, drawn anew below
  constexpr int32_t kC = 3000000, kR = 3000000;
  const double a = 90.5 * M_PI / 180;
  const lrt::Point p[] = {
      {0, 0},
      {6000000, 0},
      {6000000, kC},
      {kC, 6000000},
      {kC + int32_t(std::lround(kR * std::cos(a))), kC + int32_t(std::lround(kR * std::sin(a)))},
      {0, kC}};
  ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
  for (int32_t i = 0; i < 6; ++i) {
    ASSERT_NE(T_CreateBendPoint(10 + i, 0, p[i].x, p[i].y), 0);
    ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, 10 + i, 0, 20000), 0);
    if (i >= 2 && i <= 4) {
      ASSERT_NE(T_InsertArcRecord(-1, 0, KRN_REC_ARC, kC - p[i].x, kC - p[i].y, kR), 0);
    }
  }
  ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, 10, 0, 20000), 0);
  Part(kC, 1000000);
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  int32_t count = 0;
  for (int32_t v = E().nodes[E().nodeCount].routedPath; v; v = E().vertices[v].next, ++count) {
    const lrt::Vertex& q = E().vertices[v];
    EXPECT_FALSE(q.x > 150000 && q.x < 5850000 && q.y > 150000 && q.y < 2850000) << q.x << "," << q.y;
  }
  EXPECT_GT(count, 20);
}

// The circular outline of the Board Outline mode: four quarter arcs run
// clockwise (bottom, left, top, right), no edge along an axis. Its
// staircase lies inside the circle: a corner outside it would let copper
// run up to a stair step past the board's edge.
TEST_F(Preload, TheStaircaseOfAClockwiseCircleLiesInsideIt) {
  ASSERT_EQ(OM_Delete(DB_TraceMap(), -1), 1);  // the board outline, drawn anew below
  constexpr int32_t kC = 3000000, kR = 2500000;
  const lrt::Point p[] = {{kC, kC - kR}, {kC - kR, kC}, {kC, kC + kR}, {kC + kR, kC}};
  ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
  for (int32_t i = 0; i < 4; ++i) {
    ASSERT_NE(T_CreateBendPoint(20 + i, 0, p[i].x, p[i].y), 0);
    ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, 20 + i, 0, 20000), 0);
    ASSERT_NE(T_InsertArcRecord(-1, 0, KRN_REC_ARC | KRN_REC_CLOCKWISE, kC - p[i].x, kC - p[i].y, kR), 0);
  }
  ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, 20, 0, 20000), 0);
  Part(kC, kC);
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  int32_t count = 0;
  for (int32_t v = E().nodes[E().nodeCount].routedPath; v; v = E().vertices[v].next, ++count) {
    const lrt::Vertex& q = E().vertices[v];
    // Samples of the circle may sit a few units off it (the sine table's
    // five digits).
    EXPECT_LE(std::hypot(double(q.x) - kC, double(q.y) - kC), kR + 100) << q.x << "," << q.y;
  }
  EXPECT_GT(count, 40);
}

// The unrouted list stops before 16,000 characters, at a whole line.
TEST_F(Preload, TheUnroutedListStopsBefore16000Characters) {
  for (int32_t i = 0; i < 400; ++i) {
    const int32_t a = Part(100000 + (i % 20) * 250000, 100000 + (i / 20) * 250000);
    const int32_t b = Part(200000 + (i % 20) * 250000, 100000 + (i / 20) * 250000);
    MakeNet(i + 1, ("NET_WITH_A_LONG_NAME_" + std::to_string(i)).c_str(), {a, b});
  }
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  std::string text(16000, '\0');
  ASSERT_EQ(LRT_GetUR(text.data()), 1);
  const std::string list(text.c_str());
  EXPECT_LT(list.size(), 16000u);
  EXPECT_GT(list.size(), 15000u);
  EXPECT_EQ(list.substr(list.size() - 2), "\r\n");
}

// The routing pass's steps: a first connection already routed is reported
// routed without work; a left-out net's connection counts as routed for its
// step but not in the board's count; after the last step the pass is done,
// and stays done.
TEST_F(Preload, ThePassReportsEachStepAndEndsDone) {
  const int32_t u1 = Part(1000000, 1000000), u2 = Part(1050000, 1000000);
  const int32_t u3 = Part(3000000, 3000000), u4 = Part(3400000, 3000000);
  auto a = MakeNet(1, "A", {u1, u2});
  MakeNet(2, "B", {u3, u4});
  Trace(1, {{2, a[u1], 0, 0, 2}, {2, a[u2], 0, 0, 2}});
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  E().nets[2].flags |= lrt::kNetLeftOut;
  int32_t routed = -1, done = -1;
  ASSERT_EQ(LRT_RouteFirst(&routed, &done), 1);
  EXPECT_EQ(std::make_pair(routed, done), std::make_pair(1, 0));
  ASSERT_EQ(LRT_RouteNext(&routed, &done), 1);
  EXPECT_EQ(std::make_pair(routed, done), std::make_pair(1, 0));
  for (int32_t again = 0; again < 2; ++again) {
    routed = -1;
    ASSERT_EQ(LRT_RouteNext(&routed, &done), 1);
    EXPECT_EQ(std::make_pair(routed, done), std::make_pair(-1, 1));
  }
  EXPECT_FALSE(E().work.PointLists()[0].Allocated());  // the pass freed its buffers
  int32_t pairs = 0, counted = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &counted);
  EXPECT_EQ(std::make_pair(pairs, counted), std::make_pair(2, 1));
}

TEST_F(Preload, ABoardWithoutConnectionsIsDoneAtOnce) {
  Part(1000000, 1000000);
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  int32_t routed = -1, done = -1;
  ASSERT_EQ(LRT_RouteFirst(&routed, &done), 1);
  EXPECT_EQ(done, 1);
  int32_t pairs = 0, counted = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &counted);
  EXPECT_EQ(std::make_pair(pairs, counted), std::make_pair(0, 0));
}

TEST_F(Preload, CompareSortEntriesOrdersShortFirstAndStrictly) {
  const lrt::SortEntry square{1, 60, 60, 0, 0}, wide{2, 100, 0, 0, 0};
  EXPECT_EQ(lrt::CompareSortEntries(square, wide), -1);
  EXPECT_EQ(lrt::CompareSortEntries(wide, square), 1);
  EXPECT_EQ(lrt::CompareSortEntries(square, square), 0);
  const lrt::SortEntry tallLeft{3, 0, 100, 10, 50}, tallRight{4, 0, 100, 20, 0};
  EXPECT_EQ(lrt::CompareSortEntries(tallLeft, tallRight), -1);
  EXPECT_EQ(lrt::CompareSortEntries(tallRight, tallLeft), 1);
}

}  // namespace

// A net drawn at its own angle: the trace is kept as drawn, and its gap is
// still the net's clearance, which the routing keeps from other nets.
TEST_F(Preload, ATraceKeptAsDrawnGivesItsNetItsGap) {
  const int32_t u1 = Part(1000000, 1000000), u2 = Part(3000000, 1700000);
  auto a = MakeNet(1, "A", {u1, u2});
  Trace(1, {{KRN_REC_NODE, a[u1], 0, 0, 2}, {KRN_REC_NODE, a[u2], 0, 0, 2}}, 20000, 50000);
  ASSERT_TRUE(LoadAll()) << Codes().first << "/" << Codes().second;
  ASSERT_EQ(E().keptTraces.size(), 1u);
  EXPECT_EQ(E().nets[1].clearance, 50000);
}

// A trace at its own angle from a pin to a via or bend point, and a second
// trace from there to the other pin: one copper, kept as drawn as a whole.
// The first trace stayed as drawn and the second was taken over alone, so
// it joined no pin to the other and the save dropped it.
TEST_F(Preload, CopperMeetingATraceKeptAsDrawnIsKeptWithIt) {
  for (int32_t kind : {KRN_REC_VIA, KRN_REC_BEND}) {
    SCOPED_TRACE(kind == KRN_REC_VIA ? "via" : "bend point");
    ASSERT_NO_FATAL_FAILURE(Fresh());
    const int32_t u1 = Part(1000000, 1000000), u2 = Part(3000000, 1700000);
    auto a = MakeNet(1, "A", {u1, u2});
    const int32_t shared = kind == KRN_REC_VIA ? V_CreateVia(0, 1, 2000000, 1700000, 1, -1)
                                               : T_CreateBendPoint(0, 1, 2000000, 1700000);
    const int32_t layer = kind == KRN_REC_VIA ? 29 : 2;
    const int32_t slanted = T_CreateTrace(0, 1, 1), straight = T_CreateTrace(0, 1, 1);
    ASSERT_NE(T_InsertRecord(slanted, -1, KRN_REC_NODE | 1, a[u1], 2, 20000), 0);
    ASSERT_NE(T_InsertRecord(slanted, -1, kind | 1, shared, 2, 20000), 0);
    ASSERT_NE(T_InsertRecord(straight, -1, kind | 1, shared, layer, 20000), 0);
    ASSERT_NE(T_InsertRecord(straight, -1, KRN_REC_NODE | 1, a[u2], layer, 20000), 0);
    const auto records = [](int32_t trace) {
      std::vector<std::array<int32_t, 5>> out;
      TraceRecord t;
      for (int32_t i = 1; T_ReadTrace(trace, t) == 1 && i <= t.recordCount; ++i) {
        TraceVertexRecord r;
        if (T_ReadRecord(trace, i, r) == 1) out.push_back({r.Kind(), r.ref, r.x, r.y, r.layer & 31});
      }
      return out;
    };
    const auto drawn = std::make_pair(records(slanted), records(straight));
    for (int32_t load = 0; load < 2; ++load) {
      ASSERT_TRUE(load ? Reload() : LoadAll()) << Codes().first << "/" << Codes().second;
      int32_t pairs = -1, routed = -1;
      LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
      EXPECT_EQ(pairs, 0) << "the pins are joined by the drawn copper";
      ASSERT_EQ(LRT_ToQarto(), 1) << Codes().first << "/" << Codes().second;
      EXPECT_EQ(std::make_pair(records(slanted), records(straight)), drawn);
      ViaRecord v;
      EXPECT_TRUE(kind != KRN_REC_VIA || V_ReadVia(shared, v));
    }
  }
}
