// Fanouts and SMD escapes on a small board of two-pad SMD parts: the escape
// levels, the fanout flag of the net, the side of a via fanout, the reach of
// a net's via as an escape, the leg layers that may join two ends without
// escape, the expand step, the fanout commands at board points with their
// removal and its pick radius, the escape toward a picked point and the
// shared fanout of two near pads, each followed by the clearance check.
#include <gtest/gtest.h>

#include <vector>

#include "router/algorithms/component_fanout.h"
#include "router/algorithms/connection_router.h"
#include "router/algorithms/fanout_offer.h"
#include "router/algorithms/pin_fanout.h"
#include "router/algorithms/probe_windows.h"
#include "router/algorithms/smd_ends.h"
#include "router/algorithms/trace_widths.h"
#include "router/algorithms/via_placement.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/exports.h"
#include "router/engine/grid_paths.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/path_steps.h"
#include "tests/router/algorithms/clearance_check.h"
#include "tests/router/algorithms/fanout_board.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt::Point;
using lrt_test::EngineBoard;

constexpr int32_t kClearance = 10000, kWidth = 10000, kVia = 60000, kPadRadius = 20000;
constexpr int32_t kPitch = 200000;
constexpr int32_t kLeftX = 2000000, kRightX = 6000000, kY = 2000000;

int32_t LastVertexOf(const lrt::Engine& e, int32_t first) {
  int32_t v = first;
  while (v && e.vertices.NextLiveVertex(v)) v = e.vertices.NextLiveVertex(v);
  return v;
}

class Fanout : public EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    const int32_t smd = RoundPadStack(0, {2}, kPadRadius);
    Package(1, {{0, 0}, {kPitch, 0}}, {smd});
    Component(1, 1, kLeftX, kY);
    Component(2, 1, kRightX, kY);
    Net(1, "N1", {{1, 1}, {2, 1}});
    Net(2, "N2", {{1, 2}, {2, 2}});
    Outline(0, 0, 8000000, 4000000);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    lrt::Engine& e = E();
    lrt_test::TwoLayerFanoutBoard(e, kClearance, kWidth, kVia, true);
    for (int32_t node = 1; node <= e.nodeCount; ++node) {
      const lrt::NodeEntry& n = e.nodes[node];
      if (n.component == 1) (n.pinNumber == 1 ? a1_ : a2_) = node;
      if (n.component == 2) (n.pinNumber == 1 ? b1_ : b2_) = node;
    }
    ASSERT_TRUE(a1_ && a2_ && b1_ && b2_);
    e.nodes[a1_].partner = b1_;
    e.nodes[a2_].partner = b2_;
    ASSERT_TRUE(e.work.AllocRouteWorkBuffers());
    ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
  }

  // A routed path of the pin through the points, a via where the layer
  // changes.
  void Lay(int32_t pin, const std::vector<lrt::PointEntry>& points) { LayPath(pin, points, kWidth); }

  int32_t LastVertex(int32_t first) const { return LastVertexOf(E(), first); }

  int32_t a1_ = 0, a2_ = 0, b1_ = 0, b2_ = 0;
};

TEST_F(Fanout, EscapeModeEighteenLiesOneStepFurtherThanSeventeen) {
  struct Case {
    int32_t direction, step;  // along the horizontal layer: the width counts
  };
  for (const Case& c : {Case{lrt::kEscapeRight, 2 * (kVia / 2 + kClearance + kWidth)},
                        Case{lrt::kEscapeLeft, 2 * (kVia / 2 + kClearance + kWidth)},
                        Case{lrt::kEscapeUp, 2 * (kVia / 2 + kClearance)}}) {
    EXPECT_EQ(lrt::EscapeLevelStep(E(), a1_, c.direction), c.step);
    const Point near = lrt::EscapePoint(E(), a1_, c.direction, lrt::kEscapeNear);
    const Point far = lrt::EscapePoint(E(), a1_, c.direction, lrt::kEscapeFar);
    EXPECT_EQ(lrt::Manhattan(near, far), c.step) << c.direction;
  }
  // Level 0 starts at the minimum distance plus the via radius beyond the pad.
  EXPECT_EQ(lrt::EscapePoint(E(), a1_, lrt::kEscapeLeft, lrt::kEscapeNear),
            (Point{kLeftX - kPadRadius - 76200 - kVia / 2, kY}));
}

TEST_F(Fanout, OnlyANetWithTheFanoutFlagIsFannedOut) {
  lrt::Engine& e = E();
  e.nets[1].flags &= ~lrt::kNetFanout;
  int32_t placed = -1;
  ASSERT_TRUE(lrt::FanoutPinInDirections(e, a1_, lrt::kEscapeNear, 15, placed));
  EXPECT_EQ(placed, 0);
  ASSERT_TRUE(lrt::FanoutComponent(e, a1_, lrt::kEscapeNear));
  EXPECT_EQ(e.nodes[a1_].fanoutPath, 0);
  // The other net of the component is fanned out, its escape ending in a via.
  ASSERT_NE(e.nodes[a2_].fanoutPath, 0);
  EXPECT_NE(e.vertices[LastVertex(e.nodes[a2_].fanoutPath)].viaType, 0);
  EXPECT_TRUE(e.nodes[a2_].flags & lrt::kNodeFanout);
  EXPECT_EQ(lrt_test::Violations(kClearance, "component fanout"), 0);
}

TEST_F(Fanout, AViaFanoutOfAnOddPinGoesRightOfTheEscapeAndAnEvenOneLeft) {
  const int32_t j = kVia / 2 - kWidth / 2;
  struct Case {
    int32_t pin;
    Point escape, via;
  };
  const Point right{kRightX + kPitch + kPadRadius + 127000, kY};
  const std::vector<Case> cases = {
      {b1_, {kRightX - kPadRadius - 127000, kY}, {kRightX - kPadRadius - 127000, kY + j}},  // -x: right is +y
      {b2_, right, {right.x, kY + j}},                                                      // +x: left is +y
  };
  for (const Case& c : cases) {
    lrt::Polyline out;
    ASSERT_TRUE(lrt::BuildViaFanoutCandidate(E(), out, c.pin, c.escape));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ((Point{out[2].x, out[2].y}), c.via) << "pin number " << E().nodes[c.pin].pinNumber;
  }
}

TEST_F(Fanout, WithoutAClearanceNoRoomIsMadeForAViaAndNothingMoves) {
  lrt::Engine& e = E();
  Lay(a2_, {{kLeftX + kPitch, kY, 2}, {kLeftX + kPitch, kY + 1000000, 2}});
  const int32_t first = e.nodes[a2_].routedPath;
  e.params.clearance = 0;
  EXPECT_FALSE(lrt::MakeRoomForVia(e, a1_, kLeftX + kPitch + 20000, kY + 500000));
  EXPECT_EQ(e.vertices.MovedCount(), 0);
  EXPECT_EQ(e.vertices[e.vertices.NextLiveVertex(first)].x, kLeftX + kPitch);
  e.params.clearance = kClearance;
  EXPECT_TRUE(lrt::MakeRoomForVia(e, a1_, kLeftX, kY + 1500000));
}

TEST_F(Fanout, AViaOfTheNetIsAnEscapeUpTo254000Away) {
  for (const auto& [reach, taken] : std::vector<std::pair<int32_t, bool>>{{254000, true}, {254001, false}}) {
    lrt::Engine& e = E();
    e.vertices.FreePinPath(e.nodes[a1_]);
    Lay(a1_, {{kLeftX, kY, 2}, {kLeftX, kY - reach, 29}, {kRightX, kY - reach, 29}});
    Point escape{};
    lrt::Polyline path;
    EXPECT_EQ(lrt::NearestNetVia(e, a1_, escape, path), taken) << reach;
    if (!taken) continue;
    EXPECT_EQ(escape, (Point{kLeftX, kY - reach}));
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0].layer, 2);
  }
}

// The pin's path changes layer at a via just below it: one with pads is the
// pin's escape and takes a fanout via spot beside it; a bare hole of the same
// size (no pad items) is neither, since a trace ending on it is drilled away,
// and keeps that spot from a new via.
TEST_F(Fanout, ABareHoleOfTheNetIsNoEscapeAndNoViaToShare) {
  lrt::Engine& e = E();
  const Point via{kLeftX, kY - 100000};
  Lay(a1_, {{kLeftX, kY, 2}, {via.x, via.y, 29}, {kRightX, via.y, 29}});
  const int32_t v = e.vertices.NextLiveVertex(e.nodes[a1_].routedPath);
  ASSERT_NE(e.vertices[v].viaType, 0);
  e.viaTypes[2] = e.viaTypes[1];
  e.viaTypes[2].pads = false;
  for (const auto& [type, taken] : std::vector<std::pair<uint8_t, bool>>{{1, true}, {2, false}}) {
    e.vertices[v].viaType = type;
    Point escape{};
    lrt::Polyline path;
    EXPECT_EQ(lrt::NearestNetVia(e, a1_, escape, path), taken) << int{type};
    Point spot{via.x + kVia / 3, via.y};
    EXPECT_EQ(lrt::EscapeSpotFree(e, a1_, spot), taken) << int{type};
    if (taken) {
      EXPECT_EQ(spot, via);
    }
  }
}

TEST_F(Fanout, TheExpandStepAndTheWidestTrace) {
  lrt::Engine& e = E();
  struct Case {
    int32_t relative, step, divisor, width, expected;
  };
  for (const Case& c :
       {Case{1, 0, 4, 40000, 10000}, Case{1, 0, 0, 40000, 0}, Case{0, 5000, 0, 40000, 5000}}) {
    LRT_LoadExpandStep(c.relative, c.step, c.divisor);
    EXPECT_EQ(lrt::ExpandStep(e, c.width), c.expected);
  }
  // The first segment leaves the pad beside another net's pad and keeps its
  // width; the second, far from everything, grows to the widest trace.
  Lay(a1_, {{kLeftX, kY, 2}, {kLeftX, kY + 1500000, 2}, {kLeftX + 1500000, kY + 1500000, 2}});
  LRT_LoadExpandStep(0, 100000000, 0);
  ASSERT_TRUE(lrt::ExpandPathWidth(e, a1_, 0));
  const int32_t first = e.nodes[a1_].routedPath;
  EXPECT_EQ(e.vertices[first].width, kWidth);
  EXPECT_EQ(e.vertices[e.vertices.NextLiveVertex(first)].width, lrt::kWidestTrace);
  EXPECT_EQ(lrt_test::Violations(kClearance, "widening"), 0);
  // Narrowing stops at the narrowest inner width (here the wide segment's
  // own) and never widens the narrow first segment up to it.
  LRT_LoadExpandStep(0, 100000, 0);
  lrt::ShrinkPathWidth(e, a1_, 0);
  EXPECT_EQ(e.vertices[first].width, kWidth);
  EXPECT_EQ(e.vertices[e.vertices.NextLiveVertex(first)].width, lrt::kWidestTrace);
}

TEST_F(Fanout, FanoutsAtBoardPointsAndTheirRemoval) {
  lrt::Engine& e = E();
  e.work.FreeRouteWorkBuffers();
  e.conflicts.FreeConflictBuffers();
  const auto fanned = [&](std::vector<int32_t> pins) {
    std::vector<bool> out;
    for (int32_t p : pins) out.push_back(e.nodes[p].fanoutPath != 0);
    return out;
  };
  // A pin: the first pick of another net only selects it; the second fans
  // the pin out toward its connection.
  EXPECT_EQ(LRT_PrerouteFanSingleFree(0, 0, kRightX, kY), 1);
  EXPECT_EQ(e.params.selectedNet, e.nodes[b1_].net);
  EXPECT_EQ(fanned({b1_}), std::vector<bool>{false});
  EXPECT_EQ(LRT_PrerouteFanSingleFree(0, 0, kRightX, kY), 1);
  EXPECT_EQ(fanned({b1_, a1_}), (std::vector<bool>{true, false}));
  EXPECT_EQ(lrt_test::Violations(kClearance, "pin fanout"), 0);
  EXPECT_EQ(LRT_DeleteSingleFanOut(kRightX, kY), 0);
  EXPECT_EQ(fanned({b1_}), std::vector<bool>{false});

  // A net: both of its SMD pins.
  EXPECT_EQ(LRT_PrerouteFanNet(kLeftX + kPitch, kY), 1);
  EXPECT_EQ(LRT_PrerouteFanNet(kLeftX + kPitch, kY), 1);
  EXPECT_EQ(fanned({a2_, b2_, a1_}), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(lrt_test::Violations(kClearance, "net fanout"), 0);
  EXPECT_EQ(LRT_DeleteNetFanOut(kRightX + kPitch, kY), 0);
  EXPECT_EQ(fanned({a2_, b2_}), (std::vector<bool>{false, false}));

  // A component: its pins, not the other component's.
  EXPECT_EQ(LRT_PrerouteFanOutOneComponent(kLeftX, kY), 0);
  EXPECT_EQ(fanned({a1_, a2_, b1_, b2_}), (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(lrt_test::Violations(kClearance, "component fanout"), 0);
  EXPECT_EQ(LRT_DeleteCompFanOut(kLeftX + kPitch, kY), 0);
  EXPECT_EQ(fanned({a1_, a2_}), (std::vector<bool>{false, false}));
}

TEST_F(Fanout, APickedPointInLineGetsAOneBendEscapeAndOneOffTheAxisAnLWithACornerVia) {
  struct Case {
    Point target;
    bool cornerVia;
  };
  const int32_t x = kRightX + kPitch;
  for (const Case& c : {Case{{x + 800000, kY + 50000}, false}, Case{{x + 300000, kY + 1500000}, true}}) {
    lrt::Engine& e = E();
    if (e.nodes[b2_].fanoutPath) lrt::RemoveFanoutPath(e, b2_);
    ASSERT_TRUE(lrt::FanoutPinTowardPoint(e, b2_, {x, kY}, c.target));
    const int32_t first = e.nodes[b2_].fanoutPath;
    ASSERT_NE(first, 0) << c.cornerVia;
    const int32_t last = LastVertex(first);
    EXPECT_EQ(lrt::PointOf(e.vertices[last]), c.target);
    EXPECT_NE(e.vertices[last].viaType, 0);
    EXPECT_EQ(e.vertices[first].layer, 2);
    bool innerVia = false, onOtherLayer = false;
    for (int32_t v = e.vertices.NextLiveVertex(first); v != last; v = e.vertices.NextLiveVertex(v))
      innerVia = innerVia || e.vertices[v].viaType != 0;
    for (int32_t v = first; v; v = e.vertices.NextLiveVertex(v))
      onOtherLayer = onOtherLayer || (v != last && e.vertices[v].layer == 29);
    EXPECT_EQ(innerVia, c.cornerVia);
    EXPECT_EQ(onOtherLayer, c.cornerVia);
    EXPECT_EQ(lrt_test::Violations(kClearance, "fanout toward a point"), 0);
  }
}

TEST_F(Fanout, TheNetFanoutRemovalPicksOnlyPadsNearThePoint) {
  lrt::Engine& e = E();
  e.work.FreeRouteWorkBuffers();
  e.conflicts.FreeConflictBuffers();
  // Left of the left part, off the end of its ratsnest line: the pad's box
  // 20000 away is picked, 30000 or 60000 away is not.
  for (const auto& [gap, removed] :
       std::vector<std::pair<int32_t, bool>>{{60000, false}, {30000, false}, {20000, true}}) {
    e.params.selectedNet = e.nodes[a1_].net;
    ASSERT_EQ(LRT_PrerouteFanNet(kLeftX, kY), 1);
    ASSERT_NE(e.nodes[a1_].fanoutPath, 0);
    EXPECT_EQ(LRT_DeleteNetFanOut(kLeftX - kPadRadius - gap, kY), 0);
    EXPECT_EQ(e.nodes[a1_].fanoutPath == 0, removed) << gap;
  }
}

// A click on the selected net's ratsnest line 30000 beside another net's pad
// removes the selected net's fanouts, not those of the pad's net.
TEST_F(Fanout, TheNetFanoutRemovalOnARatsnestLineBesideAnotherNetsPad) {
  lrt::Engine& e = E();
  e.work.FreeRouteWorkBuffers();
  e.conflicts.FreeConflictBuffers();
  for (const int32_t pin : {a2_, a1_}) {
    e.params.selectedNet = e.nodes[pin].net;
    ASSERT_EQ(LRT_PrerouteFanNet(e.nodes[pin].x, kY), 1);
  }
  for (const int32_t pin : {a1_, b1_, a2_, b2_}) ASSERT_NE(e.nodes[pin].fanoutPath, 0) << pin;
  // N1's ratsnest runs along kY through the right pad of the left part.
  EXPECT_EQ(LRT_DeleteNetFanOut(kLeftX + kPitch + kPadRadius + 30000, kY), 0);
  EXPECT_EQ(e.nodes[a1_].fanoutPath, 0);
  EXPECT_EQ(e.nodes[b1_].fanoutPath, 0);
  EXPECT_NE(e.nodes[a2_].fanoutPath, 0);
  EXPECT_NE(e.nodes[b2_].fanoutPath, 0);
}

TEST_F(Fanout, EndsWithoutEscapeJoinOnlyOnTheirLegLayers) {
  struct Case {
    int32_t pinLayer, partnerLayer;
    Point to;
    int32_t joined;
  };
  const Point from{1000000, 1000000}, inLine{3000000, 1000000}, offAxis{3000000, 3500000};
  E().router.currentNet = E().nodes[a1_].net;
  E().router.currentPin = a1_;
  for (const Case& c : {Case{2, 29, inLine, 0}, Case{2, 2, inLine, 1}, Case{2, 2, offAxis, 0},
                        Case{2, 29, offAxis, 1}, Case{0, 2, inLine, 1}}) {
    lrt::Polyline points;
    int64_t cost = 0;
    EXPECT_EQ(lrt::JoinEscapePoints(E(), a1_, from, c.to, c.pinLayer, c.partnerLayer, points, cost), c.joined)
        << c.pinLayer << "/" << c.partnerLayer << " to " << c.to.y;
    if (!c.joined) continue;
    EXPECT_EQ(points.front().layer, c.pinLayer ? c.pinLayer : c.partnerLayer);
    EXPECT_EQ((Point{points.back().x, points.back().y}), c.to);
  }
}

// A board of one connection between two SMD pads of net N1, the first
// pad's pin linked to the second; the parts are placed by the test.
class OneConnection : public EngineBoard {
 protected:
  virtual void Place() = 0;

  void SetUp() override {
    EngineBoard::SetUp();
    Place();
    Outline(0, 0, 8000000, 4000000);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    lrt::Engine& e = E();
    lrt_test::TwoLayerFanoutBoard(e, kClearance, kWidth, kVia, true);
    int32_t found = 0;
    for (int32_t node = 1; node <= e.nodeCount; ++node)
      if (e.nodes[node].net == 1 && found < 2) pins_[found++] = node;
    ASSERT_EQ(found, 2);
    e.nodes[pins_[0]].partner = pins_[1];
    e.nodes[pins_[1]].partner = 0;
    ASSERT_TRUE(e.work.AllocRouteWorkBuffers());
    ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
  }
  int32_t pins_[2] = {};
};

// One part whose two pads belong to one net: with shared fanouts on and the
// pads within the shared distance they are joined directly, else the pin is
// fanned out.
class SharedFanout : public OneConnection {
 protected:
  void Place() override {
    Package(1, {{0, 0}, {kPitch, 0}}, {RoundPadStack(0, {2}, kPadRadius)});
    Component(1, 1, kLeftX, kY);
    Net(1, "N1", {{1, 1}, {1, 2}});
  }
};

TEST_F(SharedFanout, PadsWithinTheSharedDistanceAreJoinedInsteadOfFannedOut) {
  struct Case {
    int32_t distance, flags;
    bool joined;
  };
  for (const Case& c :
       {Case{kPitch, 15 | lrt::kFanShared, true}, Case{kPitch - 1, 15 | lrt::kFanShared, false},
        Case{kPitch, 15 & ~lrt::kFanShared, false}}) {
    lrt::Engine& e = E();
    e.params.fan.sharedDistance = c.distance;
    e.params.fan.flags = c.flags;
    // Either pad of the pair asks: the pin itself, or the pin whose partner
    // it is.
    for (int32_t asking : {pins_[0], pins_[1]}) {
      if (e.nodes[pins_[0]].routedPath) {
        lrt::RemovePathFromGrid(e, pins_[0]);
        e.vertices.FreePinPath(e.nodes[pins_[0]]);
      }
      for (int32_t p : {pins_[0], pins_[1]})
        if (e.nodes[p].fanoutPath) lrt::RemoveFanoutPath(e, p);
      ASSERT_TRUE(lrt::FanoutSmdPin(e, asking, 0));
      const int32_t path = e.nodes[pins_[0]].routedPath;
      EXPECT_EQ(path != 0, c.joined) << c.distance << " " << asking;
      if (c.joined) {
        EXPECT_EQ(lrt::PointOf(e.vertices[LastVertexOf(e, path)]), lrt::NodePoint(e.nodes[pins_[1]]));
        EXPECT_EQ(e.nodes[asking].fanoutPath, 0);
      } else {
        EXPECT_NE(e.nodes[asking].fanoutPath, 0);
      }
      EXPECT_EQ(lrt_test::Violations(kClearance, "shared fanout"), 0);
    }
  }
}

// One connection between an SMD pad of a part on the solder side (its pad
// on layer 29) and one of a part on the component side.
class MirroredFanout : public OneConnection {
 protected:
  void Place() override {
    Package(1, {{0, 0}}, {RoundPadStack(0, {2}, kPadRadius)});
    Component(1, 1, kLeftX, kY, 0, true);
    Component(2, 1, kRightX, kY);
    Net(1, "N1", {{1, 1}, {2, 1}});
  }
};

TEST_F(MirroredFanout, AViaFanoutStartsAtThePadEdgeOnThePadsOwnLayer) {
  lrt::Engine& e = E();
  struct Case {
    int32_t pin, layer;
  };
  for (const Case& c : {Case{pins_[0], 29}, Case{pins_[1], 2}}) {
    ASSERT_TRUE(lrt::FanoutPinTowardPartner(e, c.pin, 127000, 0)) << c.layer;
    const int32_t first = e.nodes[c.pin].fanoutPath;
    ASSERT_NE(first, 0);
    EXPECT_EQ(e.vertices[first].layer, c.layer);
    const int32_t escape = e.vertices.NextLiveVertex(first);
    ASSERT_NE(escape, 0);
    EXPECT_EQ(lrt::Manhattan(lrt::PointOf(e.vertices[escape]), lrt::NodePoint(e.nodes[c.pin])),
              kPadRadius + 127000)
        << c.layer;
    EXPECT_EQ(lrt_test::Violations(kClearance, "mirrored via fanout"), 0);
  }
}

}  // namespace
