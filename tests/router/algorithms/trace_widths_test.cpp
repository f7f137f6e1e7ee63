// Widening of routed traces on a small board of SMD parts: a segment whose
// axis is not free for the new width moves away from the obstacle (not at
// the path's ends unless shifting is on), a segment with room along only
// part of it is widened in stepped stretches, one segment picked on the board
// is widened alone, and the clearance holds after each widening; narrowing
// keeps a path axis-parallel.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "router/algorithms/trace_widths.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/exports.h"
#include "router/engine/grid_paths.h"
#include "router/engine/path_steps.h"
#include "tests/router/algorithms/clearance_check.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt_test::EngineBoard;

constexpr int32_t kClearance = 10000, kWidth = 10000, kPadRadius = 20000, kPitch = 200000;
constexpr int32_t kLeftX = 2000000, kRightX = 6000000, kY = 2000000;
// Two pads of a third net sit above and below the lower route, a gate
// narrower than a widened trace.
constexpr int32_t kGateX = 4000000, kGateY = 1000000, kGateHalf = 60000;

// One stretch of a routed path: its start, its end and its width.
struct Stretch {
  int32_t x0, y0, x1, y1, width;
  bool operator==(const Stretch&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Stretch& s) {
    return out << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ") w" << s.width;
  }
};

class TraceWidths : public EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    Package(1, {{0, 0}, {kPitch, 0}}, {RoundPadStack(0, {2}, kPadRadius)});
    Package(2, {{0, kGateHalf}, {0, -kGateHalf}}, {RoundPadStack(0, {2}, kPadRadius)});
    Component(1, 1, kLeftX, kY);
    Component(2, 1, kRightX, kY);
    Component(3, 2, kGateX, kGateY);
    Net(1, "N1", {{1, 1}, {2, 1}});
    Net(2, "N2", {{1, 2}, {2, 2}});
    Net(3, "N3", {{3, 1}, {3, 2}});
    Outline(0, 0, 8000000, 4000000);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    lrt::Engine& e = E();
    e.params.clearance = kClearance;
    for (int32_t node = 1; node <= e.nodeCount; ++node) {
      const lrt::NodeEntry& n = e.nodes[node];
      if (e.nets.Has(n.net)) e.nets[n.net].width = kWidth;
      if (n.component == 1) (n.pinNumber == 1 ? a1_ : a2_) = node;
    }
    ASSERT_TRUE(a1_ && a2_);
    ASSERT_TRUE(e.work.AllocRouteWorkBuffers());
    ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
  }

  // A routed path of the pin through the points on the top layer.
  void Lay(int32_t pin, const std::vector<lrt::Point>& points) {
    lrt::Engine& e = E();
    int32_t v = e.vertices.StartPinPath(e.nodes[pin], points[0].x, points[0].y, 0, kWidth, 2);
    for (std::size_t i = 1; i < points.size(); ++i)
      v = e.vertices.InsertVertexAfter(v, points[i].x, points[i].y, 0, kWidth, 2);
    ASSERT_NE(v, 0);
    ASSERT_TRUE(e.vertices.CommitPinPaths(e.nodes[pin]));
    ASSERT_TRUE(lrt::InsertPathIntoGrid(e, pin));
  }

  std::vector<Stretch> Stretches(int32_t pin) const {
    const lrt::VertexStore& s = E().vertices;
    std::vector<Stretch> stretches;
    for (int32_t v = E().nodes[pin].routedPath, n = s.NextLiveVertex(v); n; v = n, n = s.NextLiveVertex(n))
      stretches.push_back({s[v].x, s[v].y, s[n].x, s[n].y, s[v].width});
    return stretches;
  }

  int32_t a1_ = 0, a2_ = 0;
};

// The upper route of net 1 runs 100000 above a stub of net 2, which also
// runs beside its first leg; the legs end at the pins, beside the pads of
// net 2.
TEST_F(TraceWidths, ASegmentWhoseAxisIsNotFreeMovesAwayFromTheObstacle) {
  constexpr int32_t kTop = 3000000, kStubY = 2900000, kStep = 400000, kWide = kWidth + kStep;
  // The middle segment's near edge ends up at the clearance from the stub.
  constexpr int32_t kMoved = kStubY + kWidth / 2 + kClearance + kWide / 2;
  // With shifting on, the legs also move, each away from the pad of net 2
  // beside its pin until it keeps the clearance, after a narrow jog from the
  // pin; with it off they keep their width.
  constexpr int32_t kSide = kWide / 2 + kClearance + kPadRadius - kPitch;
  constexpr int32_t kLeft = kLeftX - kSide, kRight = kRightX - kSide;
  struct Case {
    int32_t shift;
    std::vector<Stretch> path;
  };
  const std::vector<Case> cases{
      {0,
       {{kLeftX, kY, kLeftX, kMoved, kWidth},
        {kLeftX, kMoved, kRightX, kMoved, kWide},
        {kRightX, kMoved, kRightX, kY, kWidth}}},
      {1,
       {{kLeftX, kY, kLeft, kY, kWidth},
        {kLeft, kY, kLeft, kMoved, kWide},
        {kLeft, kMoved, kRight, kMoved, kWide},
        {kRight, kMoved, kRight, kY, kWide},
        {kRight, kY, kRightX, kY, kWidth}}},
  };
  lrt::Engine& e = E();
  Lay(a2_, {{kLeftX + kPitch, kY}, {kLeftX + kPitch, kStubY}, {kGateX, kStubY}});
  for (const Case& c : cases) {
    Lay(a1_, {{kLeftX, kY}, {kLeftX, kTop}, {kRightX, kTop}, {kRightX, kY}});
    LRT_LoadExpandStep(0, kStep, 0);
    e.params.shiftSwitch = c.shift;
    ASSERT_TRUE(lrt::ExpandPathWidth(e, a1_, 0));
    EXPECT_EQ(Stretches(a1_), c.path) << c.shift;
    EXPECT_EQ(lrt_test::Violations(kClearance, "shifted widening"), 0) << c.shift;
    lrt::RemovePathFromGrid(e, a1_);
    e.vertices.FreePinPath(e.nodes[a1_]);
  }
}

// The lower route of net 1 passes between the two pads of net 3: only the
// stretches away from them have room for the new width.
TEST_F(TraceWidths, ASegmentWithRoomAlongPartOfItIsWidenedInSteppedStretches) {
  constexpr int32_t kStep = 100000, kWide = kWidth + kStep;
  constexpr int32_t kReach = kGateHalf - kPadRadius;  // the gate pads' near edges from the axis
  static_assert(kWide + 2 * kClearance > 2 * kReach);
  constexpr int32_t kBand = kWide / 2 + kClearance;
  lrt::Engine& e = E();
  LRT_LoadExpandStep(0, kStep, 0);
  for (int32_t segmentation : {0, 1}) {
    Lay(a1_, {{kLeftX, kY}, {kLeftX, kGateY}, {kRightX, kGateY}, {kRightX, kY}});
    e.params.segmentationSwitch = segmentation;
    ASSERT_TRUE(lrt::ExpandPathWidth(e, a1_, 0));
    const std::vector<Stretch> stretches = Stretches(a1_);
    EXPECT_EQ(lrt_test::Violations(kClearance, "stepped widening"), 0) << segmentation;
    ASSERT_FALSE(stretches.empty());
    EXPECT_EQ(stretches.front(), (Stretch{kLeftX, kY, kLeftX, kGateY, kWide}));
    EXPECT_EQ(stretches.back(), (Stretch{kRightX, kGateY, kRightX, kY, kWide}));
    if (!segmentation) {
      EXPECT_EQ(stretches[1], (Stretch{kLeftX, kGateY, kRightX, kGateY, kWidth}));
    } else {
      // Wide up to a band's reach before the gate, narrow through it, wide
      // again after it; every stretch on the axis.
      const std::vector<Stretch> middle(stretches.begin() + 1, stretches.end() - 1);
      const std::vector<Stretch> expected{
          {kLeftX, kGateY, kGateX - kPadRadius - kBand, kGateY, kWide},
          {kGateX - kPadRadius - kBand, kGateY, kGateX + kPadRadius + kBand, kGateY, kWidth},
          {kGateX + kPadRadius + kBand, kGateY, kRightX, kGateY, kWide}};
      EXPECT_EQ(middle, expected);
    }
    lrt::RemovePathFromGrid(e, a1_);
    e.vertices.FreePinPath(e.nodes[a1_]);
  }
  // One segment picked on the board: only the last leg, the others keep
  // their widths.
  Lay(a1_, {{kLeftX, kY}, {kLeftX, kGateY}, {kRightX, kGateY}, {kRightX, kY}});
  e.work.FreeRouteWorkBuffers();
  e.conflicts.FreeConflictBuffers();
  EXPECT_EQ(LRT_ExpandSingleSegment(kRightX, (kY + kGateY) / 2), 1);
  EXPECT_EQ(Stretches(a1_), (std::vector<Stretch>{{kLeftX, kY, kLeftX, kGateY, kWidth},
                                                  {kLeftX, kGateY, kRightX, kGateY, kWidth},
                                                  {kRightX, kGateY, kRightX, kY, kWide}}));
  EXPECT_EQ(lrt_test::Violations(kClearance, "one segment"), 0);
}

// A widening leaves a bend point on a straight run where the width changes;
// the wide stretch then climbs a step. Narrowing tidies the path: the step's
// flip took that bend point for a corner and removed it, and the pin's
// narrow leg ran slanted to the new corner, across whatever lay beside it.
TEST_F(TraceWidths, NarrowingAPathWideFromAStraightRunKeepsItAxisParallel) {
  constexpr int32_t kWide = 3 * kWidth, kRun = kY + 300000, kRise = kY + 400000, kTop = kY + 600000;
  lrt::Engine& e = E();
  Lay(a1_, {{kLeftX, kY},
            {kLeftX, kRun},
            {kLeftX, kRise},
            {kGateX, kRise},
            {kGateX, kTop},
            {kRightX, kTop},
            {kRightX, kY}});
  for (int32_t v = e.vertices.NextLiveVertex(e.nodes[a1_].routedPath); v; v = e.vertices.NextLiveVertex(v))
    e.vertices[v].width = kWide;
  LRT_LoadExpandStep(0, 0, 0);
  lrt::ShrinkPathWidth(e, a1_, 0);
  // The steps collapse into one corner; every segment stays axis-parallel.
  EXPECT_EQ(Stretches(a1_), (std::vector<Stretch>{{kLeftX, kY, kLeftX, kTop, kWidth},
                                                  {kLeftX, kTop, kRightX, kTop, kWide},
                                                  {kRightX, kTop, kRightX, kY, kWide}}));
  EXPECT_EQ(lrt_test::Violations(kClearance, "narrowing"), 0);
}

}  // namespace
