// The component fanout's rows: the pitch classes that choose a row's
// pattern and the cut at the 21st group; the fanout pass over a fine-pitch
// four-row part whose pins lead to a header, with a pair of neighbouring
// pins of one net, held against the clearance check; an outside link moved
// along a same-net chain of a row; and the alternating sides of a wide-pitch
// row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "router/algorithms/component_fanout.h"
#include "router/engine/exports.h"
#include "router/engine/path_steps.h"
#include "tests/router/algorithms/clearance_check.h"
#include "tests/router/algorithms/fanout_board.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt::Point;
using lrt_test::EngineBoard;

constexpr int32_t kClearance = 10000, kWidth = 10000, kVia = 60000;

class ComponentFanout : public EngineBoard {
 protected:
  // Node of the component's pin.
  int32_t Node(int32_t component, int32_t pin) const {
    for (int32_t n = 1; n <= E().nodeCount; ++n)
      if (E().nodes[n].component == component && E().nodes[n].pinNumber == pin) return n;
    ADD_FAILURE() << component << "/" << pin;
    return 0;
  }
};

TEST_F(ComponentFanout, PitchesUpTo76200AreFineAndSoIsEveryRowOfAPartWithMoreThanTwoRows) {
  struct Case {
    std::vector<Point> pads;
    int32_t rows;
    bool wide;
  };
  std::vector<Case> cases = {
      {{{0, 0}, {76200, 0}, {152400, 0}}, 1, false},
      {{{0, 0}, {76201, 0}, {152402, 0}}, 1, true},
      {{{0, 0}, {0, 76201}, {0, 152402}}, 1, true},                       // along y
      {{{0, 0}, {127000, 0}, {0, 1000000}, {127000, 1000000}}, 2, true},  // two rows
      {{{0, 0}, {127000, 0}, {0, 1000000}, {127000, 1000000}, {0, 2000000}, {127000, 2000000}}, 3, false},
  };
  // 21 pads too far apart to share a group: the 21st group leaves 19 rows.
  std::vector<Point> apart;
  for (int32_t k = 0; k < 21; ++k) apart.push_back({(k % 7) * 600000, (k / 7) * 600000});
  cases.push_back({apart, 19, false});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const int32_t id = static_cast<int32_t>(i) + 1;
    Package(id, cases[i].pads, {RoundPadStack(0, {2}, 15000)});
    Component(id, id, 1000000 * id, 1000000);
  }
  Outline(0, 0, 10000000, 4000000);
  EnableLayers({2, 29});
  ASSERT_TRUE(Load());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const int32_t id = static_cast<int32_t>(i) + 1;
    const lrt::ComponentRows rows = lrt::BuildComponentRows(E(), Node(id, 1));
    ASSERT_EQ(static_cast<int32_t>(rows.rows.size()), cases[i].rows) << id;
    for (const lrt::FanoutRow& row : rows.rows) EXPECT_EQ(lrt::WidePitchRow(rows, row), cases[i].wide) << id;
    EXPECT_EQ(rows.layer, 2);
  }
}

// A fine-pitch part of four rows of six pads, 50000 apart, each pin wired to
// a through-hole header far below, except two neighbours of the left row,
// which form a net of their own.
class FinePitchPart : public ComponentFanout {
 protected:
  static constexpr int32_t kPitch = 50000, kPerRow = 6, kPad = 12000;
  static constexpr int32_t kCx = 4000000, kCy = 4000000, kReach = 300000;

  void SetUp() override {
    ComponentFanout::SetUp();
    std::vector<Point> pads;
    const int32_t from = -(kPerRow - 1) * kPitch / 2;
    for (int32_t side = 0; side < 4; ++side)
      for (int32_t i = 0; i < kPerRow; ++i) {
        const int32_t along = from + i * kPitch;
        const Point p[4] = {{along, -kReach}, {kReach, along}, {along, kReach}, {-kReach, along}};
        pads.push_back(p[side]);
      }
    Package(1, pads, {RoundPadStack(0, {2}, kPad)});
    std::vector<Point> header;
    for (int32_t i = 0; i < 4 * kPerRow; ++i) header.push_back({i * 254000, 0});
    Package(2, header, {RoundPadStack(30000, {2, 29}, 40000)});
    Component(1, 1, kCx, kCy);
    Component(2, 2, 1000000, 1000000);
    int32_t net = 0;
    for (int32_t pin = 1; pin <= 4 * kPerRow; ++pin) {
      if (pin == kPairFirst + 1) continue;
      if (pin == kPairFirst) {
        Net(++net, "PAIR", {{1, pin}, {1, pin + 1}});
        continue;
      }
      Net(++net, ("N" + std::to_string(pin)).c_str(), {{1, pin}, {2, pin}});
    }
    Outline(0, 0, 8000000, 8000000);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    lrt_test::TwoLayerFanoutBoard(E(), kClearance, kWidth, kVia, true);
    for (int32_t pin = 1; pin <= 4 * kPerRow; ++pin)
      if (pin != kPairFirst + 1)
        E().nodes[Node(1, pin)].partner = Node(pin == kPairFirst ? 1 : 2, pin + (pin == kPairFirst));
  }

  // The fanout pass over every component, as the front end runs it.
  void FanoutPass() {
    ASSERT_EQ(LRT_InitForFanOutRouting(), 1);
    int32_t done = 0;
    for (int32_t steps = 0; !done && steps < 10; ++steps) ASSERT_EQ(LRT_PrepareFanOutForComp(&done), 1);
    EXPECT_EQ(done, 1);
  }

  int32_t LastVertex(int32_t first) const {
    int32_t v = first;
    while (v && E().vertices.NextLiveVertex(v)) v = E().vertices.NextLiveVertex(v);
    return v;
  }

  // Left row, pins 3 and 4 of that side.
  static constexpr int32_t kPairFirst = 3 * kPerRow + 3;
};

TEST_F(FinePitchPart, EveryPinLeavingThePartIsFannedOutClearOfTheOthers) {
  FanoutPass();
  lrt::Engine& e = E();
  EXPECT_EQ(lrt_test::Violations(kClearance, "fine-pitch fanout"), 0);
  // Neighbours of one net are joined directly, on the pad layer.
  const int32_t a = Node(1, kPairFirst), b = Node(1, kPairFirst + 1);
  ASSERT_NE(e.nodes[a].routedPath, 0);
  EXPECT_EQ(lrt::PointOf(e.vertices[LastVertex(e.nodes[a].routedPath)]), lrt::NodePoint(e.nodes[b]));
  EXPECT_EQ(e.nodes[a].fanoutPath, 0);
  EXPECT_EQ(e.nodes[b].fanoutPath, 0);
  // Every other pin escapes to a via beyond its pad, away from the part's
  // centre or between the rows.
  int32_t fanned = 0;
  std::map<int32_t, std::set<int64_t>> outwardPerSide;
  for (int32_t pin = 1; pin <= 4 * kPerRow; ++pin) {
    if (pin == kPairFirst || pin == kPairFirst + 1) continue;
    const lrt::NodeEntry& n = e.nodes[Node(1, pin)];
    if (!n.fanoutPath) continue;
    ++fanned;
    const lrt::Vertex& via = e.vertices[LastVertex(n.fanoutPath)];
    EXPECT_NE(via.viaType, 0) << pin;
    EXPECT_EQ(e.vertices[n.fanoutPath].layer, 2) << pin;
    const int64_t reach = std::llabs(int64_t{via.x} - n.x) + std::llabs(int64_t{via.y} - n.y);
    EXPECT_GE(reach, kPad + 76200 + kVia / 2) << pin;
    const int32_t side = (pin - 1) / kPerRow;
    outwardPerSide[side].insert(side % 2 ? std::llabs(int64_t{via.x} - n.x)
                                         : std::llabs(int64_t{via.y} - n.y));
  }
  EXPECT_GE(fanned, 4 * kPerRow - 4);
  // The rows across the layer's tracks stagger their escapes over two
  // levels one step apart; the rows along them keep to the first.
  const int64_t level0 = kPad + 76200 + kVia / 2, step = 2 * (kVia / 2 + kClearance + kWidth);
  for (int32_t side : {1, 3})
    EXPECT_EQ(outwardPerSide[side], (std::set<int64_t>{level0, level0 + step})) << side;
  for (int32_t side : {0, 2}) EXPECT_EQ(outwardPerSide[side], std::set<int64_t>{level0}) << side;

  // The delete pass takes every fanout away again.
  ASSERT_EQ(LRT_InitForFanOutRouting(), 1);
  int32_t done = 0;
  while (!done) ASSERT_EQ(LRT_DeleteFanOutForComp(&done), 1);
  for (int32_t pin = 1; pin <= 4 * kPerRow; ++pin) EXPECT_EQ(e.nodes[Node(1, pin)].fanoutPath, 0) << pin;
}

TEST_F(FinePitchPart, NeitherEscapeInNorOutPlacesNothing) {
  E().params.fan.flags = 12;
  FanoutPass();
  for (int32_t pin = 1; pin <= 4 * kPerRow; ++pin) EXPECT_EQ(E().nodes[Node(1, pin)].fanoutPath, 0) << pin;
}

}  // namespace

// A row along the layer's tracks whose end pins are of one net: the link
// from outside to the first pin moves to the last, whose own partner lies
// outside too, so that both outside links leave from one end of the row; a
// link that already has its path stays where it is.
TEST_F(ComponentFanout, AnOutsideLinkMovesToTheChainsEndUnlessItIsRouted) {
  Package(1, {{0, 0}, {50000, 0}, {100000, 0}, {150000, 0}}, {RoundPadStack(0, {2}, 12000)});
  Package(2, {{0, 0}, {254000, 0}}, {RoundPadStack(30000, {2, 29}, 40000)});
  Component(1, 1, 2000000, 2000000);
  Component(2, 2, 2000000, 1000000);
  Net(1, "X", {{1, 1}, {1, 4}, {2, 1}, {2, 2}});
  Outline(0, 0, 4000000, 4000000);
  EnableLayers({2, 29});
  ASSERT_TRUE(Load());
  lrt::Engine& e = E();
  lrt_test::TwoLayerFanoutBoard(e, kClearance, kWidth, kVia, true);
  ASSERT_TRUE(e.work.AllocRouteWorkBuffers());
  ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
  const int32_t first = Node(1, 1), last = Node(1, 4), h1 = Node(2, 1), h2 = Node(2, 2);
  for (const bool routed : {false, true}) {
    SCOPED_TRACE(routed);
    e.nodes[first].partner = last;
    e.nodes[h1].partner = first;
    e.nodes[last].partner = h2;
    if (routed) {
      const int32_t v = e.vertices.StartPinPath(e.nodes[h1], e.nodes[h1].x, e.nodes[h1].y, 0, kWidth, 2);
      ASSERT_NE(e.vertices.InsertVertexAfter(v, e.nodes[h1].x, e.nodes[first].y, 0, kWidth, 2), 0);
    }
    ASSERT_TRUE(lrt::FanoutComponent(e, first, lrt::kEscapeNear));
    EXPECT_EQ(e.nodes[h1].partner, routed ? first : last);
    EXPECT_EQ(e.nodes[first].partner, last);
    EXPECT_EQ(e.nodes[last].partner, h2);
  }
}

// A two-row part of wide pitch whose pins all lead to a header: along each
// row the escapes alternate between the outward side and the inward one.
TEST_F(ComponentFanout, AWidePitchRowAlternatesItsSides) {
  constexpr int32_t kPerRow = 4, kPitch = 127000, kHalfSpan = 270000;
  std::vector<Point> pads, header;
  for (int32_t row = 0; row < 2; ++row)
    for (int32_t i = 0; i < kPerRow; ++i)
      pads.push_back({-190500 + i * kPitch, row ? kHalfSpan : -kHalfSpan});
  for (int32_t i = 0; i < 2 * kPerRow; ++i) header.push_back({i * 254000, 0});
  Package(1, pads, {RoundPadStack(0, {2}, 25000)});
  Package(2, header, {RoundPadStack(30000, {2, 29}, 40000)});
  Component(1, 1, 3000000, 3000000);
  Component(2, 2, 2000000, 1000000);
  for (int32_t pin = 1; pin <= 2 * kPerRow; ++pin)
    Net(pin, ("N" + std::to_string(pin)).c_str(), {{1, pin}, {2, pin}});
  Outline(0, 0, 6000000, 5000000);
  EnableLayers({2, 29});
  ASSERT_TRUE(Load());
  lrt::Engine& e = E();
  lrt_test::TwoLayerFanoutBoard(e, kClearance, kWidth, kVia, true);
  for (int32_t pin = 1; pin <= 2 * kPerRow; ++pin) e.nodes[Node(1, pin)].partner = Node(2, pin);
  ASSERT_TRUE(e.work.AllocRouteWorkBuffers());
  ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
  ASSERT_TRUE(lrt::FanoutComponent(e, Node(1, 1), lrt::kEscapeNear));
  EXPECT_EQ(lrt_test::Violations(kClearance, "wide-pitch fanout"), 0);
  for (int32_t row = 0; row < 2; ++row)
    for (int32_t i = 0; i < kPerRow; ++i) {
      const lrt::NodeEntry& n = e.nodes[Node(1, row * kPerRow + i + 1)];
      ASSERT_NE(n.fanoutPath, 0) << row << "/" << i;
      int32_t last = n.fanoutPath;
      while (e.vertices.NextLiveVertex(last)) last = e.vertices.NextLiveVertex(last);
      const bool outward = row ? e.vertices[last].y > n.y : e.vertices[last].y < n.y;
      EXPECT_EQ(outward, i % 2 == 0) << row << "/" << i;
    }
}
