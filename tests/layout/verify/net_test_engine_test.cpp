// The net connectivity test on boards built through the kernel: what it
// lists for nets joined by traces, split into branches, with an unconnected
// pin, joined only by a pour, and with a pour and a branch that miss each
// other; pads reaching pours across layers; airgaps; and the node marks
// left clear.
#include "layout/verify/net_test_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/verify/net_test_collect.h"
#include "layout/verify/net_test_openings.h"
#include "layout/verify/test_net_list.h"
#include "tests/layout/verify/net_test_board.h"

namespace {

using layed::NetTestResult;

class NetTestEngine : public layedtest::NetTestBoard {
 protected:
  static NetTestResult Test(int32_t net) {
    NetTestResult r;
    layed::TestNetConnectivity(net, r);
    return r;
  }
  static std::vector<int32_t> Nodes(const std::vector<layed::NetTestNodeRecord>& records) {
    std::vector<int32_t> nodes;
    for (const auto& n : records) nodes.push_back(n.nodeId);
    return nodes;
  }
  // At row y: GND's pour on layer 29 from (1,000,000, bottom) to
  // (3,000,000, y + 1,000,000), SIG's beside it from x 3,040,000, and GND's
  // pin B of the package in GND's pour. Gives GND.
  static int32_t PoursSideBySide(int32_t y, int32_t bottom, int32_t package) {
    const std::string suffix = std::to_string(y);
    const int32_t gnd = Net(("GND" + suffix).c_str()), sig = Net(("SIG" + suffix).c_str());
    Rectangle(gnd, 29, 1000000, bottom, 3000000, y + 1000000);
    Rectangle(sig, 29, 3040000, y - 1000000, 4000000, y + 1000000);
    Node(gnd, Component(("B" + suffix).c_str(), package, 1500000, y + 500000), 1);
    return gnd;
  }
  // No node of the net carries a mark of the test.
  static void ExpectMarksClear(int32_t net) {
    const int32_t map = N_NodeMap(net);
    int32_t cursor = OM_GetFirst(map);
    EXPECT_EQ(OM_SearchMask(map, cursor, 0, 0x700) != 0, OM_GetCount(map) != 0);
    for (const int32_t mark : {0x100, 0x200, 0x400}) {
      cursor = OM_GetFirst(map);
      EXPECT_EQ(OM_SearchMask(map, cursor, mark, mark), 0) << mark;
    }
  }
};

class FiveNets : public NetTestEngine {
 protected:
  void SetUp() override {
    NetTestEngine::SetUp();
    const FiveNetBoard f = BuildFiveNets();
    a_ = f.a;
    b_ = f.b;
    c_ = f.c;
    d_ = f.d;
    e_ = f.e;
    b_nodes_ = f.bNodes;
    c_nodes_ = f.cNodes;
    e_nodes_ = f.eNodes;
  }
  int32_t a_ = 0, b_ = 0, c_ = 0, d_ = 0, e_ = 0;
  std::vector<int32_t> b_nodes_, c_nodes_, e_nodes_;
};

TEST_F(FiveNets, JoinedNetsGiveNoRecordAndFaultyOnesTheirPieces) {
  for (const int32_t net : {a_, d_}) {
    const NetTestResult r = Test(net);
    EXPECT_TRUE(r.faultyNets.empty() && r.nodes.empty() && r.traces.empty() && r.pourAreas.empty() &&
                r.markers.empty())
        << net;
    ExpectMarksClear(net);
  }

  const NetTestResult b = Test(b_);
  ASSERT_EQ(b.faultyNets.size(), 1u);
  EXPECT_EQ(b.faultyNets[0].netId, b_);
  EXPECT_EQ(b.faultyNets[0].branchCount, 2);
  EXPECT_EQ(b.faultyNets[0].areaCount, 0);
  EXPECT_EQ(b.faultyNets[0].netName, "B");
  ASSERT_EQ(b.traces.size(), 2u);
  EXPECT_EQ(b.traces[0].branch, 1);
  EXPECT_EQ(b.traces[1].branch, 2);
  EXPECT_TRUE(b.nodes.empty());
  EXPECT_TRUE(b.branchNodes.empty());  // every pin is a trace's end
  ASSERT_EQ(b.markers.size(), 2u);
  const auto [x4, y4] = NodePoint(b_, b_nodes_[3]);
  EXPECT_EQ(b.markers[1].x, x4);  // the second branch's first point
  EXPECT_EQ(b.markers[1].y, y4);
  ExpectMarksClear(b_);

  const NetTestResult c = Test(c_);
  ASSERT_EQ(c.faultyNets.size(), 1u);
  EXPECT_EQ(c.faultyNets[0].branchCount, 1);
  EXPECT_EQ(Nodes(c.nodes), std::vector<int32_t>{c_nodes_[2]});
  EXPECT_EQ(c.nodes[0].kind, layed::kPlacedNode);
  EXPECT_EQ(c.nodes[0].branch, 0);
  EXPECT_EQ(c.traces.size(), 1u);  // listed because the net is faulty
  ASSERT_EQ(c.markers.size(), 2u);
  const auto [x3, y3] = NodePoint(c_, c_nodes_[2]);
  EXPECT_EQ(c.markers[0].x, x3);  // the unconnected node first, then the branch
  EXPECT_EQ(c.markers[0].y, y3);

  const NetTestResult e = Test(e_);
  ASSERT_EQ(e.faultyNets.size(), 1u);
  EXPECT_EQ(e.faultyNets[0].branchCount, 2);
  EXPECT_EQ(e.faultyNets[0].areaCount, 2);
  ASSERT_EQ(e.traces.size(), 1u);
  ASSERT_EQ(e.pourAreas.size(), 1u);
  EXPECT_EQ(e.pourAreas[0].group, 1);
  EXPECT_EQ(e.pourAreas[0].layer, 2);
  EXPECT_EQ(e.pourAreas[0].nodeText, "5|1");  // U5, entry 1
  EXPECT_EQ(e.markers.size(), 2u);
  EXPECT_TRUE(e.nodes.empty());
  ExpectMarksClear(e_);
}

TEST_F(FiveNets, TestingEveryNetChangesNothingButTheStoredList) {
  const std::string before = fixture_.TempRoot() + "/before.QDB", after = fixture_.TempRoot() + "/after.QDB";
  ASSERT_EQ(DB_SaveDataBase(before.c_str()), 1);
  NetTestResult r;
  for (const int32_t net : {a_, b_, c_, d_, e_}) {
    layed::TestNetConnectivity(net, r);
    ExpectMarksClear(net);
  }
  layed::SaveTestNets({b_, c_});
  ASSERT_EQ(DB_SaveDataBase(after.c_str()), 1);
  nlohmann::json was = nlohmann::json::parse(std::ifstream(before));
  nlohmann::json is = nlohmann::json::parse(std::ifstream(after));
  ASSERT_TRUE(is.contains("files"));
  size_t lists = 0;
  for (auto f = is["files"].begin(); f != is["files"].end();) {
    if (f->value("name", "") == layed::TestNetListName(1)) {
      f = is["files"].erase(f);
      ++lists;
    } else {
      ++f;
    }
  }
  EXPECT_EQ(lists, 1u);
  if (is["files"].empty() && !was.contains("files")) is.erase("files");
  if (was.contains("files") && was["files"].empty() && !is.contains("files")) was.erase("files");
  EXPECT_EQ(is, was);
}

TEST_F(FiveNets, EachTestAppendsAndAnUnknownNetAppendsNothing) {
  NetTestResult r;
  layed::TestNetConnectivity(b_, r);
  layed::TestNetConnectivity(9999, r);
  layed::TestNetConnectivity(b_, r);
  EXPECT_EQ(r.faultyNets.size(), 2u);
  EXPECT_EQ(r.traces.size(), 4u);
  EXPECT_EQ(r.markers.size(), 4u);
}

// Two nets with a pour on layer 2 over both their pins, each pour cut in
// two by a trace of the other net: tested in one run, in either order, each
// finds its pour in two pieces as a test of it alone does.
TEST_F(NetTestEngine, TestsInOneRunFindWhatEachTestAloneFinds) {
  const int32_t smd = Package("SMD1", 1, 0);
  int32_t nets[2] = {Net("GND"), Net("SIG")};
  for (int32_t k = 0; k < 2; ++k) {
    const int32_t x = k * 3000000;
    Rectangle(nets[k], 2, x, 0, x + 2000000, 1000000);
    for (int32_t pin = 0; pin < 2; ++pin) {
      const std::string name = "U" + std::to_string(k) + std::to_string(pin);
      Node(nets[k], Component(name.c_str(), smd, x + 500000 + pin * 1000000, 500000), 1);
    }
    Trace(nets[1 - k], 2, {At(x + 1000000, -500000), At(x + 1000000, 1500000)});
  }
  // Each net's faulty record and its pour pieces with their islands, in
  // any order.
  const auto summary = [](const NetTestResult& r) {
    std::vector<std::string> lines;
    for (const auto& f : r.faultyNets)
      lines.push_back("net " + std::to_string(f.netId) + ": " + std::to_string(f.branchCount) +
                      " branches, " + std::to_string(f.areaCount) + " areas");
    for (const auto& a : r.pourAreas)
      lines.push_back("net " + std::to_string(a.netId) + " island " + std::to_string(a.island));
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  NetTestResult alone;
  for (const int32_t net : nets) {
    const NetTestResult r = Test(net);
    size_t pieces = 0;
    for (const auto& a : r.pourAreas) pieces += a.netId == net && a.island != 0 ? 1 : 0;
    EXPECT_EQ(pieces, 2u) << net;
    layed::TestNetConnectivity(net, alone);
  }
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "SIG first" : "GND first");
    NetTestResult r;
    {
      const layed::NetTestRun run;
      for (int32_t k = 0; k < 2; ++k) layed::TestNetConnectivity(nets[reversed ? 1 - k : k], r);
    }
    EXPECT_EQ(summary(r), summary(alone));
    for (const int32_t net : nets) ExpectMarksClear(net);
  }
}

TEST_F(NetTestEngine, PadSizesAndSidesUnderNodes) {
  const int32_t stack = PadStack(DB_PadStackMap(), 5, 0, 150000);
  ItemRecord ring;
  ring.kind = KRN_ITEM_CIRCLE;
  ring.status = 1;
  ring.layerByte = 96 + 3;
  ring.width = 10000;
  ring.shape1 = 50000;
  OA_Add(S_PadStackItemArray(stack), I_MakeItem(ring));
  EXPECT_EQ(layed::GetPadSizeOnLayer(stack, 2), 150000);  // filled: its own frame
  EXPECT_EQ(layed::GetPadSizeOnLayer(stack, 3), 110000);  // an outline grows by its width
  EXPECT_EQ(layed::GetPadSizeOnLayer(stack, 5), 0);       // no pad on the layer

  const int32_t surface = Package("SMD1", 1, 0), drilled = Package("TH1", 1, 80000);
  const int32_t net = Net("N");
  const struct {
    int32_t package;
    bool mirrored;
    int32_t drill, side;
  } cases[] = {{surface, false, 0, 2}, {surface, true, 0, 29}, {drilled, true, 80000, -1}};
  int32_t n = 0;
  for (const auto& c : cases) {
    const std::string name = "U" + std::to_string(++n);
    const int32_t node = Node(net, Component(name.c_str(), c.package, n * 1000000, 0, c.mirrored), 1);
    int32_t side = -1, size = 0;
    EXPECT_EQ(layed::GetNodePadDrill(net, node, side, 2, size), c.drill) << name;
    EXPECT_EQ(side, c.side) << name;
    EXPECT_EQ(size, 150000) << name;
  }
}

TEST_F(NetTestEngine, PadsReachPoursOnTheirLayers) {
  struct Case {
    const char* what;
    int32_t hole;
    bool mirrored;
    std::vector<int32_t> pourLayers;  // one pour over both pins per layer, one over pin 1 only
    size_t unconnected;
    int32_t areaCount;  // of the faulty record; -1 when the net is joined
  };
  const std::vector<Case> cases = {
      {"surface pads, pour on 2", 0, false, {2}, 0, -1},
      {"mirrored surface pads, pour on 2", 0, true, {2}, 2, 1},
      {"mirrored surface pads, pour on 29", 0, true, {29}, 0, -1},
      {"drilled pads, pour on 29", 80000, false, {29}, 0, -1},
      // Pin 1 lies in a small pour on 2 and the pour on 29 over both pins.
      {"drilled pads join pours on 2 and 29", 80000, false, {29, -2}, 0, -1},
      {"surface pads keep pours on 2 and 29 apart", 0, false, {29, -2}, 1, 2},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    const std::string suffix = std::to_string(n);
    const int32_t package = Package(("P" + suffix).c_str(), 2, c.hole);
    const int32_t y = n * 1000000;
    const int32_t u = Component(("U" + suffix).c_str(), package, 1000000, y, c.mirrored);
    const int32_t net = Net(("N" + suffix).c_str());
    Node(net, u, 1);
    Node(net, u, 2);
    for (const int32_t layer : c.pourLayers) {
      if (layer > 0) Rectangle(net, layer, 700000, y - 100000, 1400000, y + 100000);
      if (layer < 0) Rectangle(net, -layer, 900000, y - 50000, 1100000, y + 50000);
    }
    const NetTestResult r = Test(net);
    EXPECT_EQ(r.nodes.size(), c.unconnected);
    if (c.areaCount < 0) {
      EXPECT_TRUE(r.faultyNets.empty());
    } else {
      ASSERT_EQ(r.faultyNets.size(), 1u);
      EXPECT_EQ(r.faultyNets[0].areaCount, c.areaCount);
    }
    ExpectMarksClear(net);
  }
}

TEST_F(NetTestEngine, ATraceEndWithAGapInItsPourDoesNotReachIt) {
  for (const int32_t gap : {0, 1}) {
    SCOPED_TRACE(gap);
    const std::string suffix = std::to_string(gap);
    const int32_t package = Package(("P" + suffix).c_str(), 2, 0);
    const int32_t y = (gap + 1) * 1000000;
    const int32_t u = Component(("U" + suffix).c_str(), package, 1000000, y);
    const int32_t net = Net(("N" + suffix).c_str());
    const int32_t pin1 = Node(net, u, 1);
    Node(net, u, 2);
    // Pin 2 and the trace's far end lie in the pour; pin 1 outside. The
    // trace comes down into the pour clear of pin 2's pad, whose copper
    // would join it to the pour.
    Rectangle(net, 2, 1200000, y - 100000, 1600000, y + 100000);
    Trace(net, 2, {Pin(pin1), At(1000000, y + 150000), At(1500000, y + 150000), At(1500000, y)}, 25400, gap);
    const NetTestResult r = Test(net);
    if (gap == 0) {
      EXPECT_TRUE(r.faultyNets.empty());
      continue;
    }
    ASSERT_EQ(r.faultyNets.size(), 1u);
    EXPECT_EQ(r.faultyNets[0].branchCount, 2);
    EXPECT_EQ(r.faultyNets[0].areaCount, 2);
    ASSERT_EQ(r.traces.size(), 1u);
    EXPECT_EQ(r.traces[0].airgap, 1);
    EXPECT_EQ(r.traces[0].areaContact, 0);
    ASSERT_EQ(r.pourAreas.size(), 1u);
    EXPECT_EQ(r.pourAreas[0].airgap, 1);
  }
}

// A pour of the net lying wholly inside another of its pours on the layer
// is one copper with it, as on the film: the net is joined; on the other
// layer it is a piece of its own.
TEST_F(NetTestEngine, APourInsideAnotherOfItsNetIsOneWithIt) {
  const int32_t smd = Package("SMD2", 2, 0);
  for (const int32_t layer : {2, 29}) {
    SCOPED_TRACE(layer);
    const int32_t y = layer * 1000000;
    const std::string suffix = std::to_string(layer);
    const int32_t net = Net(("N" + suffix).c_str());
    const int32_t u = Component(("U" + suffix).c_str(), smd, 0, y);
    Node(net, u, 1);
    Node(net, u, 2);
    Rectangle(net, 2, -500000, y - 500000, 1000000, y + 500000);
    Rectangle(net, layer, 500000, y - 200000, 800000, y + 200000);
    const NetTestResult r = Test(net);
    if (layer == 2) {
      EXPECT_TRUE(r.faultyNets.empty());
      continue;
    }
    ASSERT_EQ(r.faultyNets.size(), 1u);
    EXPECT_EQ(r.faultyNets[0].areaCount, 2);
  }
}

TEST_F(NetTestEngine, TracesJoinedThroughPoursOfOneGroupAreOneBranch) {
  // Two traces, each reaching one of two overlapping pours on layer 2, and
  // two pours each reached by one of two traces that meet at a bend point.
  const int32_t smd = Package("SMD2", 2, 0);
  const int32_t u1 = Component("U1", smd, 0, 0);
  const int32_t net = Net("N");
  const int32_t p1 = Node(net, u1, 1), p2 = Node(net, u1, 2);
  Rectangle(net, 2, 1000000, -100000, 2000000, 100000);
  Rectangle(net, 2, 1500000, -200000, 3000000, 200000);
  Trace(net, 2, {Pin(p1), At(0, 500000), At(1200000, 500000), At(1200000, 0)});
  Trace(net, 2, {Pin(p2), At(254000, -500000), At(2800000, -500000), At(2800000, 0)});
  EXPECT_TRUE(Test(net).faultyNets.empty());

  const int32_t net2 = Net("N2");
  const int32_t u2 = Component("U2", smd, 0, 5000000);
  const int32_t q1 = Node(net2, u2, 1), q2 = Node(net2, u2, 2);
  Rectangle(net2, 2, 1000000, 4900000, 1200000, 5100000);
  Rectangle(net2, 2, 2000000, 4900000, 2200000, 5100000);
  Trace(net2, 2, {At(1100000, 5000000), At(1500000, 5500000)});
  Trace(net2, 2, {At(1500000, 5500000), At(2100000, 5000000)});
  Trace(net2, 2, {Pin(q1), At(1100000, 5000000)});
  Trace(net2, 2, {Pin(q2), At(254000, 4500000), At(2100000, 4500000), At(2100000, 5000000)});
  EXPECT_TRUE(Test(net2).faultyNets.empty());
}

TEST_F(NetTestEngine, NodesLyingOnTracesJoinThemAndAreListedWithTheirBranch) {
  // Pin 2 lies where two traces pass without ending on it; pin 3 far away.
  const int32_t dip = Package("DIP3", 3, 80000);
  const int32_t u = Component("U1", dip, 0, 0);
  const int32_t net = Net("N");
  const int32_t p1 = Node(net, u, 1), p2 = Node(net, u, 2), p3 = Node(net, u, 3);
  Trace(net, 2, {Pin(p1), At(400000, 0)});  // clear of pin 3's pad
  Trace(net, 29, {At(254000, -300000), At(254000, 300000)});
  const NetTestResult r = Test(net);
  ASSERT_EQ(r.faultyNets.size(), 1u);
  EXPECT_EQ(r.faultyNets[0].branchCount, 1);
  EXPECT_EQ(Nodes(r.nodes), std::vector<int32_t>{p3});
  ASSERT_EQ(r.branchNodes.size(), 2u);  // one per trace the pin lies on
  for (const auto& n : r.branchNodes) {
    EXPECT_EQ(n.nodeId, p2);
    EXPECT_EQ(n.branch, 1);
  }
  ExpectMarksClear(net);
}

// A trace reaches a surface pin only on the pin's side, and a via joins
// only the layers of its span: a trace referring to either from elsewhere
// ends there in the air, and one trace changing layer where nothing joins
// the two layers falls apart there.
TEST_F(NetTestEngine, TracesReachSurfacePinsAndViasOnlyOnTheirLayers) {
  const int32_t smd = Package("SMD2", 2, 0), dip = Package("DIP1", 1, 80000);
  enum Join { kOneTrace, kTwoTracesAtVia, kOneTraceThroughVia, kOneTraceAtBend };
  constexpr int32_t kBlind = (1 << 2) | (1 << 3);
  const struct {
    const char* name;
    Join join;
    bool mirrored;
    int32_t firstLayer, secondLayer, viaSpan;
    int32_t unconnected, branches;  // -1: not faulty
  } cases[] = {
      {"surface pins joined on their side", kOneTrace, false, 2, 2, 0, 0, -1},
      {"surface pins joined on the other side", kOneTrace, false, 29, 29, 0, 2, 1},
      {"mirrored surface pins joined on layer 2", kOneTrace, true, 2, 2, 0, 2, 1},
      {"traces meeting at a via of every layer", kTwoTracesAtVia, false, 2, 29, KRN_VIA_THROUGH_MASK, 0, -1},
      {"traces meeting at a via of layers 2 and 3", kTwoTracesAtVia, false, 2, 29, kBlind, 0, 2},
      {"a trace through a via of every layer", kOneTraceThroughVia, false, 2, 29, KRN_VIA_THROUGH_MASK, 0,
       -1},
      {"a trace through a via of layers 2 and 3", kOneTraceThroughVia, false, 2, 29, kBlind, 0, 2},
      {"a trace changing layer at a bend point", kOneTraceAtBend, false, 2, 29, 0, 0, 2},
  };
  int32_t y = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    y += 1000000;
    const std::string suffix = std::to_string(y);
    const int32_t net = Net(("N" + suffix).c_str());
    const int32_t u = Component(("U" + suffix).c_str(), smd, 0, y, c.mirrored);
    const int32_t pin1 = Node(net, u, 1);
    if (c.join == kOneTrace) {
      Trace(net, c.firstLayer, {Pin(pin1), Pin(Node(net, u, 2))});
    } else {
      const Vertex far = Pin(Node(net, Component(("J" + suffix).c_str(), dip, 2000000, y), 1));
      Vertex middle = At(1000000, y);
      if (c.join != kOneTraceAtBend) {
        middle = ViaAt(Via(1000000, y));
        ASSERT_NE(V_ChangeViaLayMask(middle.ref, c.viaSpan), 0);
      }
      if (c.join == kTwoTracesAtVia) {
        Trace(net, c.firstLayer, {Pin(pin1), middle});
        Trace(net, c.secondLayer, {middle, far});
      } else {
        const int32_t trace = Trace(net, c.firstLayer, {Pin(pin1), middle, far});
        for (const int32_t record : {2, 3}) ASSERT_NE(T_ChangeRecordLayer(trace, record, c.secondLayer), 0);
      }
    }
    const NetTestResult r = Test(net);
    if (c.branches < 0) {
      EXPECT_TRUE(r.faultyNets.empty());
      continue;
    }
    ASSERT_EQ(r.faultyNets.size(), 1u);
    EXPECT_EQ(r.faultyNets[0].branchCount, c.branches);
    EXPECT_EQ(r.nodes.size(), size_t(c.unconnected));
    ExpectMarksClear(net);
  }
}

// The film cuts a via or drilled pin out of its own net's pour when its
// opening there (pad grown by its gap) reaches another net's pour: a trace
// from pin A outside GND's pour on layer 29 ends at a via (or at GND's
// drilled pin C) in that pour beside SIG's. The via's 1 mm pad at 29.8 mm
// stays clear of SIG's pour, its opening with a gap of 0.2 mm reaches it;
// C's pad at 29.95 mm reaches it. The trace joins the pour only where the
// film does: not through the cut-out pad from the other layer, nor on the
// pour's layer with a gap round it; by its own copper without one. B in
// the pour is then joined to A or not.
TEST_F(NetTestEngine, APadTheFilmCutsOutOfThePourJoinsNoTraceToIt) {
  const int32_t dip = Package("DIP1", 1, 40000, 100000);
  const struct {
    const char* name;
    bool toPin;     // the trace ends at GND's pin C, else at a via
    int32_t padX;   // of the via or C: GND's pour ends at 30 mm, SIG's starts at 30.4 mm
    int32_t layer;  // of the trace
    int32_t gap;    // of the trace
    bool joined;
  } cases[] = {
      {"via reaching SIG's pour, trace on the other layer", false, 2980000, 2, 0, false},
      {"via reaching SIG's pour, trace on the pour's layer with a gap", false, 2980000, 29, 20000, false},
      {"via reaching SIG's pour, trace on the pour's layer without a gap", false, 2980000, 29, 0, true},
      {"via clear of SIG's pour, trace on the other layer", false, 2000000, 2, 0, true},
      {"via clear of SIG's pour, trace on the pour's layer with a gap", false, 2000000, 29, 20000, true},
      {"pin reaching SIG's pour, trace on the other layer", true, 2995000, 2, 0, false},
      {"pin clear of SIG's pour, trace on the other layer", true, 2000000, 2, 0, true},
  };
  int32_t y = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    y += 3000000;
    const std::string suffix = std::to_string(y);
    const int32_t gnd = PoursSideBySide(y, y - 1000000, dip);
    const int32_t a = Node(gnd, Component(("A" + suffix).c_str(), dip, 0, y), 1);
    const Vertex end = c.toPin ? Pin(Node(gnd, Component(("C" + suffix).c_str(), dip, c.padX, y), 1))
                               : ViaAt(Via(c.padX, y, 100000, 40000, 20000));
    Trace(gnd, c.layer, {Pin(a), end}, 25400, c.gap);
    const NetTestResult r = Test(gnd);
    EXPECT_EQ(r.faultyNets.empty(), c.joined);
    ExpectMarksClear(gnd);
  }
}

// The film cuts a drilled pin out of its own net's pour on a layer where a
// trace of the net ends at it, leaving that trace's copper its only join to
// the pour: A outside GND's pour on layer 29 runs on layer 2 to C in it, and
// a stub runs on from C. B in the pour is joined to A only where the stub's
// copper is, or where no trace on the pour's layer ends at C.
TEST_F(NetTestEngine, APinATraceEndsAtOnThePoursLayerJoinsItOnlyByThatTrace) {
  const int32_t dip = Package("DIP1", 1, 40000, 100000);
  const struct {
    const char* name;
    int32_t stubLayer;  // 0: no stub
    int32_t stubGap;
    bool joined;
  } cases[] = {
      {"no stub", 0, 0, true},
      {"stub on the pour's layer with a gap", 29, 20000, false},
      {"stub on the pour's layer without a gap", 29, 0, true},
      {"stub on the other layer with a gap", 2, 20000, true},
  };
  int32_t y = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    y += 3000000;
    const std::string suffix = std::to_string(y);
    const int32_t gnd = Net(("GND" + suffix).c_str());
    Rectangle(gnd, 29, 1000000, y - 1000000, 3000000, y + 1000000);
    const int32_t a = Node(gnd, Component(("A" + suffix).c_str(), dip, 0, y), 1);
    Node(gnd, Component(("B" + suffix).c_str(), dip, 1500000, y + 500000), 1);
    const int32_t pinC = Node(gnd, Component(("C" + suffix).c_str(), dip, 2000000, y), 1);
    Trace(gnd, 2, {Pin(a), Pin(pinC)});
    if (c.stubLayer != 0) Trace(gnd, c.stubLayer, {Pin(pinC), At(2500000, y)}, 25400, c.stubGap);
    const NetTestResult r = Test(gnd);
    EXPECT_EQ(r.faultyNets.empty(), c.joined);
    ExpectMarksClear(gnd);
  }
}

// A trace of GND from A outside GND's pour on layer 29 passes over pin C in
// the pour without ending at it, to E beyond the pour or to an end in it:
// the film joins C's pad to the pour (solid or through its relief) and the
// trace's copper to C, so A is joined to B in the pour, though the trace's
// own gap keeps it off the pour. A trace passing beside C's pad, or over a
// surface pad on the other side, leaves A open; so does one whose opening,
// clean across the pour, parts it where C's pad does not reach across.
TEST_F(NetTestEngine, ATracePassingOverAPinInItsPourJoinsItThroughThePin) {
  const int32_t dip = Package("DIP1", 1, 40000, 100000);
  const int32_t smd = Package("SMD1", 1, 0, 100000);
  const struct {
    const char* name;
    int32_t layer;  // of the trace
    int32_t passY;  // the trace's offset from C's centre
    bool drilled;   // C
    bool across;    // the trace runs on to E, else it ends in the pour
    bool joined;
  } cases[] = {
      {"over C on the pour's layer", 29, 0, true, true, true},
      {"over C's pad edge on the pour's layer", 29, 55000, true, false, true},
      {"over C's pad edge and across the pour", 29, 55000, true, true, false},
      {"over C on the other layer", 2, 0, true, true, true},
      {"beside C's pad on the pour's layer", 29, 90000, true, false, false},
      {"over a surface pad on the other side", 2, 0, false, true, false},
  };
  int32_t y = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    y += 3000000;
    const std::string suffix = std::to_string(y);
    const int32_t gnd = Net(("GND" + suffix).c_str());
    Rectangle(gnd, 29, 1000000, y - 1000000, 3000000, y + 1000000);
    const int32_t a = Node(gnd, Component(("A" + suffix).c_str(), dip, 0, y + c.passY), 1);
    Node(gnd, Component(("B" + suffix).c_str(), dip, 1500000, y + 500000), 1);
    Node(gnd, Component(("C" + suffix).c_str(), c.drilled ? dip : smd, 2000000, y), 1);
    const Vertex end = c.across
                           ? Pin(Node(gnd, Component(("E" + suffix).c_str(), dip, 4000000, y + c.passY), 1))
                           : At(2500000, y + c.passY);
    Trace(gnd, c.layer, {Pin(a), end}, 25400, 20000);
    const NetTestResult r = Test(gnd);
    EXPECT_EQ(r.faultyNets.empty(), c.joined);
    ExpectMarksClear(gnd);
  }
}

// Copper of gap 0 that comes within the design's default clearance of
// another net's pour gets an opening of that clearance on the film, which
// cuts it out of its own net's pour too: a trace without a gap from A
// below GND's pour ends in it, straight or by a half circle that enters it
// and runs out to `reachX`; near SIG's pour it leaves B in GND's pour open.
TEST_F(NetTestEngine, CopperOfGapZeroNearAnotherNetsPourIsCutOutOfItsOwn) {
  const int32_t savedClearance = frame::Tables().defaultGaps[0];
  frame::Tables().defaultGaps[0] = 50000;
  const int32_t dip = Package("DIP1", 1, 40000, 100000);
  constexpr int32_t kRadius = 400000;
  const struct {
    const char* name;
    int32_t reachX;  // GND's pour ends at 3,000,000, SIG's starts at 3,040,000
    bool arc;
    bool joined;
  } cases[] = {
      {"straight, far from SIG's pour", 2000000, false, true},
      {"straight, within the clearance of SIG's pour", 2990000, false, false},
      {"half circle, far from SIG's pour", 2000000, true, true},
      {"half circle, within the clearance of SIG's pour", 2990000, true, false},
  };
  int32_t y = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    y += 3000000;
    const int32_t gnd = PoursSideBySide(y, y - 300000, dip);
    const int32_t a = Node(gnd, Component(("A" + std::to_string(y)).c_str(), dip, 0, y - kRadius), 1);
    if (c.arc) {
      // Up from below its centre, counter-clockwise through (reachX, y).
      const int32_t cx = c.reachX - kRadius;
      const int32_t trace = Trace(gnd, 29, {Pin(a), At(cx, y - kRadius)});
      ASSERT_NE(T_InsertArcRecord(trace, -1, 0, 0, kRadius, kRadius), 0);
      const int32_t bend = GetFreeID(KRN_HEAP_BEND_POINTS);
      ASSERT_NE(T_CreateBendPoint(bend, 1, cx, y + kRadius), 0);
      ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, bend, 29, 25400), 0);
    } else {
      Trace(gnd, 29, {Pin(a), At(c.reachX, y)});
    }
    const NetTestResult r = Test(gnd);
    EXPECT_EQ(r.faultyNets.empty(), c.joined);
    ExpectMarksClear(gnd);
  }
  frame::Tables().defaultGaps[0] = savedClearance;
}

// A trace is copper along its arc's curve: B's trace runs up into the half
// circle of A's trace, across its chord but short of the curve, and the two
// stay apart; run on up through the curve, it joins.
TEST_F(NetTestEngine, ATraceInsideAnArcAcrossItsChordIsNotJoinedToIt) {
  const int32_t smd = Package("SMD1", 1, 0);
  for (const int32_t reach : {200000, 800000}) {
    SCOPED_TRACE(reach);
    const int32_t y = reach * 10;
    const std::string suffix = std::to_string(reach);
    const int32_t net = Net(("N" + suffix).c_str());
    const int32_t a = Node(net, Component(("A" + suffix).c_str(), smd, 0, y), 1);
    const int32_t b = Node(net, Component(("B" + suffix).c_str(), smd, 0, y - 3000000), 1);
    // A half circle of radius 500,000 above the chord from 1,000,000 to 2,000,000.
    const int32_t arc = Trace(net, 2, {Pin(a), At(1000000, y), At(2000000, y)});
    ASSERT_NE(T_InsertArcRecord(arc, 3, KRN_REC_ARC | KRN_REC_CLOCKWISE, 500000, 0, 500000), 0);
    Trace(net, 2, {Pin(b), At(1500000, y - 3000000), At(1500000, y + reach)});
    const NetTestResult r = Test(net);
    if (reach > 500000) {
      EXPECT_TRUE(r.faultyNets.empty());
      continue;
    }
    ASSERT_EQ(r.faultyNets.size(), 1u);
    EXPECT_EQ(r.faultyNets[0].branchCount, 2);
  }
}

// A trace ending at a pin reaches it only where the trace's end meets the
// pad's copper, as on the film: not a surface pad set off the pin's place,
// nor a pin whose pad stack cannot be read (no film has copper for it); a
// drilled pin's plated hole joins the trace wherever its pad lies.
TEST_F(NetTestEngine, ATraceEndingAtAPinReachesItOnlyWhereItMeetsItsCopper) {
  const int32_t dip = Package("DIP1", 1, 40000);
  const struct {
    const char* name;
    int32_t hole;
    int32_t padX;  // of the pad items from the pin's place
    bool padStackRead;
    bool joined;
  } cases[] = {
      {"surface pad at the pin's place", 0, 0, true, true},
      {"surface pad set off the pin's place", 0, 300000, true, false},
      {"drilled pad set off its hole", 40000, 300000, true, true},
      {"pad stack that cannot be read", 0, 0, false, false},
  };
  int32_t y = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    y += 1000000;
    const std::string suffix = std::to_string(y);
    const int32_t package = Package(("P" + suffix).c_str(), 1, c.hole);
    const int32_t stacks = S_SymbolPadStackMap(package);
    const int32_t items = S_PadStackItemArray(OM_Object(stacks, 1));
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      ASSERT_NE(I_ReadItem(OA_Object(items, i), r), 0);
      r.x = c.padX;
      ASSERT_NE(I_ChangeItemXY(OA_Object(items, i), r), 0);
    }
    if (!c.padStackRead) {
      ASSERT_NE(OM_Delete(stacks, 1), 0);
    }
    const int32_t net = Net(("N" + suffix).c_str());
    const int32_t a = Node(net, Component(("A" + suffix).c_str(), dip, 0, y), 1);
    const int32_t b = Node(net, Component(("B" + suffix).c_str(), package, 1000000, y), 1);
    Trace(net, 2, {Pin(a), Pin(b)});
    const NetTestResult r = Test(net);
    if (c.joined) {
      EXPECT_TRUE(r.faultyNets.empty());
    } else {
      EXPECT_EQ(Nodes(r.nodes), std::vector<int32_t>{b});
    }
    ExpectMarksClear(net);
  }
}

// A trace reaches a pin where its copper touches the pad's copper on a layer
// the pad is on, wherever the pin's centre lies: a trace from pin 1 comes
// from below to a point beside pin 2 and ends near it.
TEST_F(NetTestEngine, TracesReachPinsWhereTheirCopperTouchesThePad) {
  // Surface pads 300,000 by 100,000 on layer 2, turned with their part,
  // 600,000 apart (clear of each other); drilled round pads of 150,000 with
  // a hole of 80,000.
  const int32_t rect = Package("RECT2", 2, 0, 150000, 600000);
  const int32_t items = S_PadStackItemArray(OM_Object(S_SymbolPadStackMap(rect), 1));
  while (OA_GetCount(items) > 0) OA_Delete(items, 1);
  ItemRecord bar;
  bar.kind = KRN_ITEM_RECTANGLE;
  bar.status = 1;
  bar.layerByte = 96 + 2;
  bar.style = KRN_ITEM_FILLED;
  bar.x = -150000;
  bar.y = -50000;
  bar.shape1 = 300000;
  bar.shape2 = 100000;
  OA_Add(items, I_MakeItem(bar));
  const int32_t dip = Package("DIP2", 2, 80000);
  constexpr int32_t kWidth = 20000;
  struct Offset {
    int32_t x, y;
  };
  const struct {
    const char* what;
    int32_t package, rotation, layer;
    bool mirrored;
    Offset beside, end;  // from pin 2's centre
    bool reached;
  } cases[] = {
      {"ends on the pad off its centre", rect, 0, 2, false, {120000, -300000}, {120000, 30000}, true},
      {"runs with its copper over the pad's edge", rect, 0, 2, false, {300000, 59000}, {0, 59000}, true},
      {"runs with its copper just clear of the pad", rect, 0, 2, false, {300000, 61000}, {0, 61000}, false},
      {"ends beside the turned pad, in its frame",
       rect,
       45000,
       2,
       false,
       {400000, -100000},
       {100000, -100000},
       false},
      {"ends on the turned pad's far end", rect, 45000, 2, false, {400000, 100000}, {100000, 100000}, true},
      {"ends on a surface pad from the other side",
       rect,
       0,
       29,
       false,
       {120000, -300000},
       {120000, 0},
       false},
      {"ends on a mirrored part's pad on its side", rect, 0, 29, true, {120000, -300000}, {120000, 0}, true},
      {"runs over a drilled pad off its centre", dip, 0, 29, false, {300000, 70000}, {0, 70000}, true},
      {"ends in a drilled pad's barrel on an inner layer", dip, 0, 3, false, {300000, 0}, {30000, 0}, true},
      {"ends by a drilled pad's barrel on an inner layer", dip, 0, 3, false, {300000, 0}, {55000, 0}, false},
  };
  int32_t y = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    y += 2000000;
    const std::string suffix = std::to_string(y);
    const int32_t net = Net(("N" + suffix).c_str());
    const int32_t u =
        L_CreateComponent(0, ("U" + suffix).c_str(), 1 | (c.mirrored ? KRN_COMP_SOLDER_SIDE : 0), 0,
                          c.package, 0, 0, y, c.rotation);
    ASSERT_NE(u, 0);
    const int32_t pin1 = Node(net, u, 1), pin2 = Node(net, u, 2);
    const auto [x2, y2] = NodePoint(net, pin2);
    Trace(net, c.layer,
          {Pin(pin1), At(0, y - 600000), At(x2 + c.beside.x, y - 600000),
           At(x2 + c.beside.x, y2 + c.beside.y), At(x2 + c.end.x, y2 + c.end.y)},
          kWidth);
    const NetTestResult r = Test(net);
    const std::vector<int32_t> unconnected = Nodes(r.nodes);
    EXPECT_EQ(std::count(unconnected.begin(), unconnected.end(), pin2), c.reached ? 0 : 1);
    // Pin 1 is left unreached too by a trace on the other side of its pad.
    if (c.package != rect || c.layer != 29 || c.mirrored) {
      EXPECT_EQ(r.faultyNets.empty(), c.reached);
    }
    ExpectMarksClear(net);
  }
}

// A pin that a trace ends on joins every other trace whose copper touches
// its pad: two traces ending on one pad, one on its centre and one off it,
// are one branch.
TEST_F(NetTestEngine, TracesMeetingOnAPinsPadAreOneBranch) {
  const int32_t dip = Package("DIP3", 3, 80000);
  for (const int32_t offset : {60000, 100000}) {
    SCOPED_TRACE(offset);
    const std::string suffix = std::to_string(offset);
    const int32_t y = offset * 20;
    const int32_t net = Net(("N" + suffix).c_str());
    const int32_t u = Component(("U" + suffix).c_str(), dip, 0, y);
    const int32_t pin1 = Node(net, u, 1), pin2 = Node(net, u, 2), pin3 = Node(net, u, 3);
    // Pin 2's own trace runs to pin 3 round above; pin 1's ends beside pin
    // 2's centre, on its pad (radius 75,000) or clear of it.
    Trace(net, 2, {Pin(pin2), At(kPitch, y + 400000), At(2 * kPitch, y + 400000), Pin(pin3)});
    Trace(net, 2, {Pin(pin1), At(0, y - 400000), At(kPitch, y - 400000), At(kPitch, y - offset)});
    const NetTestResult r = Test(net);
    if (offset < 75000) {
      EXPECT_TRUE(r.faultyNets.empty());
    } else {
      ASSERT_EQ(r.faultyNets.size(), 1u);
      EXPECT_EQ(r.faultyNets[0].branchCount, 2);
    }
    ExpectMarksClear(net);
  }
}

// Copper that touches is connected: a trace touching a via's pad joins the
// traces at the via without ending there, on the layers of the via's span;
// pins whose pads overlap are joined to each other, to the branch and to the
// pour either reaches.
TEST_F(NetTestEngine, CopperTouchingViasAndOverlappingPadsIsConnected) {
  const int32_t dip = Package("DIP1", 1, 80000), smd = Package("SMD1", 1, 0);
  constexpr int32_t kBlind = (1 << 2) | (1 << 3);
  constexpr int32_t kVia = 1000000;  // the via's x; its pad is 400,000 across
  struct Case {
    const char* what;
    // Builds the net in the row at y.
    std::function<void(NetTestEngine&, int32_t net, int32_t y, const std::string& name)> build;
    int32_t branches;  // -1: the net is joined
    size_t unconnected;
  };
  // U1 (drilled) at 0 runs on layer 2 to a via; U2 (drilled) at 2,000,000
  // runs on `layer` to end at (kVia + dx, y + dy) after coming from above.
  const auto viaCase = [&](int32_t layer, int32_t dx, int32_t dy, int32_t span) {
    return [=](NetTestEngine& b, int32_t net, int32_t y, const std::string& name) {
      const int32_t via = b.Via(kVia, y);
      if (span != 0) {
        ASSERT_NE(V_ChangeViaLayMask(via, span), 0);
      }
      b.Trace(net, 2, {Pin(Node(net, Component(("A" + name).c_str(), dip, 0, y), 1)), ViaAt(via)});
      b.Trace(net, layer,
              {Pin(Node(net, Component(("B" + name).c_str(), dip, 2000000, y), 1)), At(2000000, y + 600000),
               At(kVia + dx, y + 600000), At(kVia + dx, y + dy)});
    };
  };
  // Surface pins (150,000 across) of the net at the x offsets, joined by a
  // trace on layer 2 from each pin listed in `traced` (the first going down,
  // the second up) to a pin of its own 1,000,000 to the right; a pour on layer 2 over x -200,000..`pourTo`
  // when `pourTo` is not 0; `mirrored` pins lie on the solder side.
  const auto padCase = [&](std::vector<int32_t> xs, std::vector<size_t> traced, int32_t pourTo,
                           std::vector<size_t> mirrored = {}) {
    return [=](NetTestEngine& b, int32_t net, int32_t y, const std::string& name) {
      for (size_t k = 0; k < xs.size(); ++k) {
        const bool flip = std::count(mirrored.begin(), mirrored.end(), k) != 0;
        const int32_t row = y + (2 * int32_t(k) - 1) * 500000;  // below the row, then above
        const int32_t pin =
            Node(net, Component(("P" + name + std::to_string(k)).c_str(), smd, xs[k], y, flip), 1);
        if (std::count(traced.begin(), traced.end(), k) == 0) continue;
        const int32_t far =
            Node(net, Component(("Q" + name + std::to_string(k)).c_str(), smd, 1000000, row), 1);
        b.Trace(net, 2, {Pin(pin), At(xs[k], row), Pin(far)});
      }
      if (pourTo != 0) Rectangle(net, 2, -200000, y - 200000, pourTo, y + 200000);
    };
  };
  const std::vector<Case> cases = {
      {"a trace on the other layer over the via's pad", viaCase(29, 150000, -300000, 0), -1, 0},
      {"a trace on the other layer beside the via's pad", viaCase(29, 220000, -300000, 0), 2, 0},
      {"a trace over the pad of a via not reaching its layer", viaCase(29, 150000, -300000, kBlind), 2, 0},
      {"a trace ending on the via's pad off its centre", viaCase(2, 150000, 0, 0), -1, 0},
      {"two pins whose pads overlap", padCase({0, 100000}, {}, 0), -1, 0},
      {"two pins whose pads do not meet", padCase({0, 160000}, {}, 0), 0, 2},
      {"a pin whose pad overlaps a routed pin's", padCase({0, 100000}, {0}, 0), -1, 0},
      {"two routed pins whose pads overlap", padCase({0, 100000}, {0, 1}, 0), -1, 0},
      {"a pin whose pad overlaps that of a pin in the pour", padCase({0, 100000}, {}, 50000), -1, 0},
      {"pins overlapping from the two sides", padCase({0, 100000}, {}, 0, {1}), 0, 2},
  };
  int32_t y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    y += 2000000;
    const std::string name = std::to_string(y);
    const int32_t net = Net(("N" + name).c_str());
    c.build(*this, net, y, name);
    const NetTestResult r = Test(net);
    if (c.branches < 0) {
      EXPECT_TRUE(r.faultyNets.empty()) << (r.faultyNets.empty() ? 0 : r.faultyNets[0].branchCount);
    } else {
      ASSERT_EQ(r.faultyNets.size(), 1u);
      EXPECT_EQ(r.faultyNets[0].branchCount, c.branches);
    }
    EXPECT_EQ(r.nodes.size(), c.unconnected);
    ExpectMarksClear(net);
  }
}

// Pin A's trace on layer 2 and pin C's on layer 3 end at a via; pin B's
// trace on layer 29 passes over the via's pad (joined while it goes
// through) or beside it, or pin B lies in a pour of the net on layer 29
// that covers the via or stops short of it. Bury Vias keeps the layer the
// trace or the pour joins it on.
TEST_F(NetTestEngine, BuryingKeepsAViaOnTheLayerOfATraceOrPourOfItsNetMeetingIt) {
  const int32_t dip = Package("DIP1", 1, 80000);
  constexpr int32_t kBuried = (1 << 1) | (1 << 2) | (1 << 3);
  const struct {
    const char* what;
    int32_t dx;    // the layer-29 trace's offset from the via
    int32_t pour;  // else the left edge of a pour over pin B, from the via
    bool joined;
    int32_t span;
  } cases[] = {
      {"over the via's pad", 150000, 0, true, KRN_VIA_THROUGH_MASK},
      {"beside the via's pad", 220000, 0, false, kBuried},
      {"in a pour over the via", 0, -300000, true, KRN_VIA_THROUGH_MASK},
      {"in a pour beside the via", 0, 300000, false, kBuried},
  };
  int32_t y = 0;
  std::vector<std::pair<int32_t, int32_t>> rows;  // net, via
  for (const auto& c : cases) {
    y += 2000000;
    const std::string name = std::to_string(y);
    const int32_t net = Net(("N" + name).c_str()), via = Via(1000000, y);
    Trace(net, 2, {Pin(Node(net, Component(("A" + name).c_str(), dip, 0, y), 1)), ViaAt(via)});
    Trace(net, 3, {ViaAt(via), Pin(Node(net, Component(("C" + name).c_str(), dip, 2000000, y), 1))});
    if (c.pour == 0) {
      Trace(net, 29,
            {Pin(Node(net, Component(("B" + name).c_str(), dip, 1000000 + c.dx, y + 600000), 1)),
             At(1000000 + c.dx, y - 600000)});
    } else {
      Node(net, Component(("B" + name).c_str(), dip, 1400000, y + 600000), 1);
      Rectangle(net, 29, 1000000 + c.pour, y - 300000, 1500000, y + 900000);
    }
    rows.emplace_back(net, via);
  }
  layed::BuryVias(-1);
  for (size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    ViaRecord via;
    ASSERT_NE(V_ReadVia(rows[k].second, via), 0);
    EXPECT_EQ(via.layerMask, cases[k].span);
    EXPECT_EQ(Test(rows[k].first).faultyNets.empty(), cases[k].joined);
  }
}

TEST_F(NetTestEngine, NodesOfUnplacedGatesWithoutAPartAreLeftOut) {
  const int32_t symbol = S_CreateSymbol(900, "GATE");
  ASSERT_NE(symbol, 0);
  const int32_t gate = C_CreateComponent(0, "IC9", 0, 0, symbol, 0, 0, 0, 0);
  ASSERT_NE(gate, 0);
  const int32_t net = Net("N");
  ASSERT_NE(N_CreateNode(net, 0, gate, 1, 0, 0), 0);
  NetTestResult r = Test(net);
  EXPECT_TRUE(r.faultyNets.empty() && r.nodes.empty());

  const int32_t package = Package("SMD1", 1, 0);
  const int32_t placed = Node(net, Component("R1", package, 0, 0), 1);
  r = Test(net);
  ASSERT_EQ(r.faultyNets.size(), 1u);
  EXPECT_EQ(Nodes(r.nodes), std::vector<int32_t>{placed});
  ExpectMarksClear(net);
}

}  // namespace
