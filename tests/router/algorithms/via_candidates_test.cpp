// Via candidates in a window: the net's existing via first, positions on the
// via pitch kept clear of other nets' pads, the row and column bands of a
// taken position withdrawn; and the pairs of a window search, measured and
// taken in the order of their estimates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "router/algorithms/objects_in_box.h"
#include "router/algorithms/probe_windows.h"
#include "router/algorithms/via_candidates.h"
#include "router/engine/grid_paths.h"
#include "router/engine/outline_path.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt::Point;

constexpr int32_t kVia = 20000, kClearance = 5000, kD = kVia + 2 * kClearance;

// Net 1: component 1 with a path ending in a via at (520000, 500000), and
// component 2, for which the vias are sought; net 2: the pad of component
// 3 at (450000, 450000).
class ViaWindow : public lrt_test::EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    Package(1, {{0, 0}}, {RoundPadStack(20, {2, 29}, 20000)});
    Component(1, 1, 520000, 300000);
    Component(2, 1, 300000, 500000);
    Component(3, 1, 450000, 450000);
    Net(1, "N1", {{1, 1}, {2, 1}});
    Net(2, "N2", {{3, 1}});
    Outline(0, 0, 1000000, 1000000, 100000);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    lrt::Engine& e = E();
    for (int32_t node = 1; node <= e.nodeCount; ++node)
      if (e.nodes[node].component) pins_[e.nodes[node].component] = node;
    e.params.clearance = kClearance;
    e.viaTypes[3].word[lrt::kViaDiameterWord] = kVia;
    e.viaTypes[3].word[2] = e.viaTypes[3].word[29] = kVia / 2;
    e.viaTypes[3].pads = true;
    e.viaTypes[3].padLayers = 1u << 2 | 1u << 29;
    e.nets[e.nodes[pins_[1]].net].viaType = 3;
    lrt::NodeEntry& owner = e.nodes[pins_[1]];
    const int32_t v = e.vertices.StartPinPath(owner, 520000, 300000, 0, 5000, 2);
    ASSERT_NE(e.vertices.InsertVertexAfter(v, 520000, 500000, 3, 5000, 29), 0);
    ASSERT_TRUE(e.vertices.CommitPinPaths(owner));
    ASSERT_TRUE(lrt::InsertPathIntoGrid(e, pins_[1]));
    e.router.currentNet = e.nodes[pins_[2]].net;
  }

  struct Offer {
    Point p;
    int32_t cost;
  };
  std::vector<Offer> Offers(lrt::BoundingBox window, Point a, Point c, Point b) {
    lrt::ViaCandidates candidates;
    EXPECT_TRUE(lrt::BuildViaCandidates(E(), candidates, pins_[2], a, c, b, window));
    std::vector<Offer> out;
    Point p{};
    for (int32_t cost; (cost = lrt::NextViaCandidate(candidates, p)) != 0;) out.push_back({p, cost});
    return out;
  }
  int32_t pins_[4] = {};
};

TEST_F(ViaWindow, TheNetsViaComesFirstAndNoLaterOfferSharesABandOfAnEarlierOne) {
  const std::vector<Offer> offers =
      Offers({400000, 400000, 600000, 600000}, {300000, 500000}, {500000, 500000}, {700000, 500000});
  ASSERT_GT(offers.size(), 2u);
  EXPECT_EQ(offers[0].p, (Point{520000, 500000}));
  EXPECT_EQ(offers[0].cost, 2);
  for (std::size_t i = 1; i < offers.size(); ++i) {
    EXPECT_GT(offers[i].cost, 2);
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_GT(std::abs(offers[i].p.x - offers[j].p.x), kVia + 5);
      EXPECT_GT(std::abs(offers[i].p.y - offers[j].p.y), kVia + 5);
    }
    // Never on net 2's pad: its box grown by half the via's room.
    const Point p = offers[i].p;
    EXPECT_FALSE(std::abs(p.x - 450000) < 20000 + kD / 2 && std::abs(p.y - 450000) < 20000 + kD / 2)
        << p.x << "," << p.y;
  }
}

TEST_F(ViaWindow, AnExistingViaBesideTheWindowIsSharedAndOneFartherIsNot) {
  // The via at x 520000 lies within the via's room (30000) of a window from
  // x 540000, not of one from x 560000.
  const struct {
    int32_t x0;
    bool shared;
  } cases[] = {{540000, true}, {549999, true}, {550001, false}, {560000, false}};
  for (const auto& c : cases) {
    const std::vector<Offer> offers =
        Offers({c.x0, 480000, 620000, 520000}, {300000, 500000}, {580000, 500000}, {700000, 500000});
    ASSERT_FALSE(offers.empty());
    EXPECT_EQ(offers[0].cost == 2, c.shared) << c.x0;
  }
}

// Net 1's via made a bare hole (a type of the same size without pad items):
// a trace ending on it would be drilled away, so it is not shared, and no
// new via is offered on its hole either.
TEST_F(ViaWindow, ABareHoleOfTheNetIsNoViaToShare) {
  lrt::Engine& e = E();
  e.viaTypes[4] = e.viaTypes[3];
  e.viaTypes[4].pads = false;
  for (int32_t v = e.nodes[pins_[1]].routedPath; v; v = e.vertices.NextLiveVertex(v))
    if (e.vertices[v].viaType) e.vertices[v].viaType = 4;
  const std::vector<Offer> offers =
      Offers({400000, 400000, 600000, 600000}, {300000, 500000}, {500000, 500000}, {700000, 500000});
  ASSERT_FALSE(offers.empty());
  for (const Offer& o : offers) {
    EXPECT_GT(o.cost, 2);
    EXPECT_FALSE(std::abs(o.p.x - 520000) < kVia && std::abs(o.p.y - 500000) < kVia) << o.p.x << "," << o.p.y;
  }
}

TEST_F(ViaWindow, AWindowNarrowerThanTheViaRoomGivesOneColumnAtItsEdgePlusTheRoom) {
  const std::vector<Offer> offers =
      Offers({700000, 600000, 700000, 800000}, {700000, 300000}, {700000, 700000}, {700000, 900000});
  ASSERT_FALSE(offers.empty());
  for (const Offer& o : offers) EXPECT_EQ(o.p.x, (700000 - kD) + kD);  // the grown window's edge + d
}

// An L-shaped board: the square's quarter x > 500000, y > 500000 is not
// board. Net 1 joins the pins at (300000, 700000) and (800000, 300000).
class NotchedBoard : public lrt_test::EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    Package(1, {{0, 0}}, {RoundPadStack(20, {2, 29}, 20000)});
    Component(1, 1, 300000, 700000);
    Component(2, 1, 800000, 300000);
    Net(1, "N1", {{1, 1}, {2, 1}});
    const Point corners[] = {{0, 0},           {1000000, 0},      {1000000, 500000},
                             {500000, 500000}, {500000, 1000000}, {0, 1000000}};
    ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
    for (int32_t i = 0; i < 6; ++i) ASSERT_NE(T_CreateBendPoint(i + 1, 0, corners[i].x, corners[i].y), 0);
    for (int32_t i = 0; i < 7; ++i) ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, i % 6 + 1, 0, 20000), 0);
    E().params.board = {0, 0, 1000000, 1000000, 100000};
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    ASSERT_TRUE(lrt::BuildOutlinePath(E()));
    lrt::Engine& e = E();
    for (int32_t node = 1; node <= e.nodeCount; ++node)
      if (e.nodes[node].component == 1) pin_ = node;
    e.params.clearance = kClearance;
    e.viaTypes[3].word[lrt::kViaDiameterWord] = kVia;
    e.nets[e.nodes[pin_].net].viaType = 3;
    e.router.currentNet = e.nodes[pin_].net;
  }
  // False when no candidate could be had; else the offered positions.
  bool Offers(lrt::BoundingBox window, Point a, Point c, Point b, std::vector<Point>& out) {
    lrt::ViaCandidates candidates;
    out.clear();
    if (!lrt::BuildViaCandidates(E(), candidates, pin_, a, c, b, window)) return false;
    Point p{};
    while (lrt::NextViaCandidate(candidates, p)) out.push_back(p);
    return true;
  }
  int32_t pin_ = 0;
};

TEST_F(NotchedBoard, AViaWindowIsCutAtTheOutlineBetweenItAndItsPoints) {
  const Point a{300000, 700000}, b{800000, 300000};
  std::vector<Point> offers;
  // A pad escape toward +x: the window ends at the outline crossing.
  ASSERT_TRUE(Offers({450000, 680000, 800000, 720000}, a, {625000, 700000}, a, offers));
  ASSERT_FALSE(offers.empty());
  for (Point p : offers) EXPECT_LT(p.x, 500000) << p.x << "," << p.y;
  // A corner off the board: cut at the crossing nearer to it (the leg from
  // B), so every via lies below the notch.
  const Point corner{800000, 700000};
  ASSERT_TRUE(Offers({500000, 400000, 1000000, 1000000}, a, corner, b, offers));
  ASSERT_FALSE(offers.empty());
  for (Point p : offers) EXPECT_LT(p.y, 500000) << p.x << "," << p.y;
  // A small window around that corner lies wholly off the board: nothing.
  EXPECT_FALSE(Offers({700000, 600000, 900000, 800000}, a, corner, b, offers));
}

// The pair matrix of a window search: which pairs are measured, in which
// order, and which measured pair is taken first.
TEST(EscapePairs, EstimatesDecideTheMeasuringAndUselessPairsAreNeverMeasured) {
  using lrt::WindowEscape;
  const Point a{0, 0}, b{1000, 0};  // the partner lies in +x: -x (code 4) leads away from it
  const std::vector<WindowEscape> pin = {{{0, 10}, 0, 40}, {{0, 20}, 4, 1}, {a, lrt::kEscapeItself, 0}};
  const std::vector<WindowEscape> partner = {{{0, 30}, 4, 1}, {b, lrt::kEscapeItself, 0}};
  std::vector<std::pair<Point, Point>> measured;
  lrt::EscapePairs pairs(pin, partner, a, b);
  const int64_t legCosts[2] = {100, 5};
  ASSERT_TRUE(pairs.Measure([&](Point p, Point q, int64_t& cost) {
    cost = legCosts[measured.size()];
    measured.push_back({p, q});
    return 1;
  }));
  // Estimate + distance: (-x, -x) 2 + 10 would come first but both leave
  // the way away from the partner; (end, escape) 1 + 30, then (+x, escape)
  // 41 + 20; the two ends themselves are never a pair.
  const std::vector<std::pair<Point, Point>> expected = {{a, {0, 30}}, {{0, 10}, {0, 30}}};
  EXPECT_EQ(measured, expected);
  // Measured: 1 + 100 and 41 + 5.
  WindowEscape p{}, q{};
  ASSERT_TRUE(pairs.TakeBest(p, q));
  EXPECT_EQ(p.p, (Point{0, 10}));
  ASSERT_TRUE(pairs.TakeBest(p, q));
  EXPECT_EQ(p.p, a);
  EXPECT_FALSE(pairs.TakeBest(p, q));
}

TEST(EscapePairs, APairWithoutAMiddleLegBecomesUselessAndAnErrorEndsTheMeasuring) {
  using lrt::WindowEscape;
  const Point a{0, 0}, b{0, 1000};
  const std::vector<WindowEscape> pin = {{{0, 100}, 2, 5}, {a, lrt::kEscapeItself, 0}};
  const std::vector<WindowEscape> partner = {{{0, 900}, 6, 5}, {b, lrt::kEscapeItself, 0}};
  int32_t calls = 0;
  lrt::EscapePairs none(pin, partner, a, b);
  ASSERT_TRUE(none.Measure([&](Point, Point, int64_t&) { return ++calls, 0; }));
  EXPECT_EQ(calls, 3);  // every usable pair once
  WindowEscape p{}, q{};
  EXPECT_FALSE(none.TakeBest(p, q));
  lrt::EscapePairs failing(pin, partner, a, b);
  EXPECT_FALSE(failing.Measure([](Point, Point, int64_t&) { return -1; }));
}

}  // namespace
