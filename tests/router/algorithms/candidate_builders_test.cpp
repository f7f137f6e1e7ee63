// Candidate builders on small boards: the obstacles of a corridor, the
// straightening of candidate polylines where the new lines are free, and the
// board outline that a candidate may not cross an odd number of times.
#include <gtest/gtest.h>

#include <vector>

#include "router/algorithms/candidate_builders.h"
#include "router/algorithms/candidate_straightening.h"
#include "router/algorithms/obstacle_outline.h"
#include "router/algorithms/path_acceptance.h"
#include "router/engine/candidate_path.h"
#include "router/engine/outline_path.h"
#include "tests/router/algorithms/clearance_check.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt::Point;
using lrt::Polyline;

constexpr int32_t kRadius = 50;  // pad discs: box centre +- 50

// Pins of one-pad components on layer 2 (and 29): net 1 holds components 1
// and 2, net 2 holds 3; component 4 is in no net.
class Corridor : public lrt_test::EngineBoard {
 protected:
  void Build(std::vector<Point> at) {
    Package(1, {{0, 0}}, {RoundPadStack(20, {2, 29}, kRadius)});
    for (std::size_t k = 0; k < at.size(); ++k) Component(static_cast<int32_t>(k) + 1, 1, at[k].x, at[k].y);
    Net(1, "N1", {{1, 1}, {2, 1}});
    Net(2, "N2", {{3, 1}});
    Outline(0, 0, 400000, 400000, 20000);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    ASSERT_TRUE(lrt::BuildOutlinePath(E()));
    E().router.preferSide = false;  // a shape routine sets it; the detours here take the shorter side
    for (int32_t node = 1; node <= E().nodeCount; ++node)
      if (E().nodes[node].component) pins_[E().nodes[node].component] = node;
  }
  int32_t NetOf(int32_t component) const { return E().nodes[pins_[component]].net; }
  // The detour round the first obstacle of the corridor A-B on layer 2 for
  // net 1, before the candidate is tidied.
  std::vector<Point> Detour(Point a, Point b, int32_t side) {
    std::vector<lrt::Obstacle> list;
    EXPECT_TRUE(lrt::ScanPadObstacles(E(), a, b, 2, NetOf(1), list));
    Polyline leg;
    bool made = false;
    if (!list.empty()) {
      EXPECT_TRUE(lrt::DetourAroundOutline(E(), list[0], list[0].exit, 2, side, leg, made));
    }
    EXPECT_TRUE(made);
    std::vector<Point> out;
    for (const lrt::PointEntry& p : leg) out.push_back({p.x, p.y});
    return out;
  }

  struct Interval {
    int32_t entry, exit;
    bool operator==(const Interval&) const = default;
  };
  std::vector<Interval> Scan(Point a, Point b, int32_t net) {
    std::vector<lrt::Obstacle> list;
    EXPECT_TRUE(lrt::ScanPadObstacles(E(), a, b, 2, net, list));
    std::vector<Interval> out;
    for (const lrt::Obstacle& o : list)
      out.push_back(a.x == b.x ? Interval{o.entry.y, o.exit.y} : Interval{o.entry.x, o.exit.x});
    return out;
  }
  int32_t pins_[8] = {};
};

TEST_F(Corridor, ObstaclesAreOrderedAlongTheTravelAndMergedWhereTheyTouch) {
  // Components 1 and 3 touch (exit of one = entry of the other); 4 stands
  // apart.
  Build({{100000, 100000}, {300000, 300000}, {100102, 100000}, {101000, 100000}});
  const int32_t y = 100000;
  const struct {
    Point a, b;
    int32_t net;
    std::vector<Interval> expected;
  } cases[] = {
      {{90000, y}, {110000, y}, 0, {{99949, 100153}, {100949, 101051}}},
      {{110000, y}, {90000, y}, 0, {{101051, 100949}, {100153, 99949}}},
      {{90000, y}, {110000, y}, NetOf(1), {{100051, 100153}, {100949, 101051}}},  // own pads not listed
      {{100000, 90000}, {100000, 110000}, 0, {{99949, 100051}}},                  // across: x 100000 only
      {{100000, y}, {100000, y}, 0, {{99949, 100051}}},                           // A = B: what covers A
      {{90000, y + 51}, {110000, y + 51}, 0, {}},                                 // beside the pads
  };
  for (const auto& c : cases) EXPECT_EQ(Scan(c.a, c.b, c.net), c.expected) << c.a.x << "," << c.a.y;
}

TEST_F(Corridor, ALineIsFreeOfItsOwnNetButNotOfAnother) {
  Build({{100000, 100000}, {300000, 300000}, {200000, 100000}});
  const struct {
    Point a, b;
    bool ofNet1;
    bool free;
  } cases[] = {
      {{90000, 100000}, {110000, 100000}, false, false},
      {{90000, 100000}, {110000, 100000}, true, true},    // net 1's own pad
      {{90000, 100051}, {110000, 100051}, false, true},   // just beside it
      {{100050, 90000}, {100050, 110000}, false, false},  // its edge
      {{150000, 100000}, {250000, 100000}, true, false},  // net 2's pad
  };
  for (const auto& c : cases) {
    bool free = !c.free;
    ASSERT_TRUE(lrt::LineIsFree(E(), c.a, c.b, 2, c.ofNet1 ? NetOf(1) : 0, free));
    EXPECT_EQ(free, c.free) << c.a.x << "," << c.a.y;
  }
}

Polyline Points(std::vector<Point> points) {
  Polyline out;
  for (Point p : points) out.push_back({p.x, p.y, 2});
  return out;
}

std::vector<Point> Coordinates(const Polyline& points) {
  std::vector<Point> out;
  for (const lrt::PointEntry& p : points) out.push_back({p.x, p.y});
  return out;
}

TEST_F(Corridor, HairpinsAreCutAtTheShorterLegWhereTheCutIsFree) {
  // A pin of net 2 at (250000, 100000) can block the cut lines.
  Build({{10000, 10000}, {20000, 10000}, {250000, 100000}});
  const struct {
    std::vector<Point> in, out;
  } cases[] = {
      // Equal legs: the hairpin vanishes with its four points.
      {{{0, 100000}, {100000, 100000}, {100000, 50000}, {200000, 50000}, {200000, 100000}, {300000, 100000}},
       {{0, 100000}, {300000, 100000}}},
      // Shorter first leg: the cut runs from its top across to the second.
      {{{0, 150000},
        {100000, 150000},
        {100000, 120000},
        {200000, 120000},
        {200000, 180000},
        {300000, 180000}},
       {{0, 150000}, {200000, 150000}, {200000, 180000}, {300000, 180000}}},
      // Shorter second leg.
      {{{0, 180000},
        {100000, 180000},
        {100000, 120000},
        {200000, 120000},
        {200000, 150000},
        {300000, 150000}},
       {{0, 180000}, {100000, 180000}, {100000, 150000}, {300000, 150000}}},
      // The cut line would cross the pad of net 2: left as it is.
      {{{0, 100000}, {200000, 100000}, {200000, 50000}, {300000, 50000}, {300000, 100000}, {390000, 100000}},
       {{0, 100000}, {200000, 100000}, {200000, 50000}, {300000, 50000}, {300000, 100000}, {390000, 100000}}},
      // A hairpin at the polyline's start keeps the start point.
      {{{100000, 300000}, {100000, 250000}, {200000, 250000}, {200000, 320000}},
       {{100000, 300000}, {200000, 300000}, {200000, 320000}}},
  };
  for (const auto& c : cases) {
    Polyline p = Points(c.in);
    ASSERT_TRUE(lrt::CutHairpins(E(), p, NetOf(1), 2));
    lrt::RemoveCollinearPoints(p);
    EXPECT_EQ(Coordinates(p), c.out) << c.in[1].x << "," << c.in[1].y;
  }
}

TEST_F(Corridor, AJogMovesToTheStartOfItsRunOnlyWhereBothNewLegsAreFree) {
  // Net 2's pin at (30000, 150000) blocks the new leg of the second
  // polyline.
  Build({{10000, 10000}, {20000, 10000}, {30000, 150000}, {200000, 380000}});
  const struct {
    std::vector<Point> in, out;
  } cases[] = {
      {{{100000, 50000}, {200000, 50000}, {200000, 80000}, {300000, 80000}},
       {{100000, 50000}, {100000, 80000}, {300000, 80000}}},
      // The new vertical leg (30000, 100000)..(30000, 200000) crosses the pad.
      {{{30000, 100000}, {200000, 100000}, {200000, 200000}, {300000, 200000}},
       {{30000, 100000}, {200000, 100000}, {200000, 200000}, {300000, 200000}}},
      // Vertical runs: the jog moves to the first run's start.
      {{{350000, 100000}, {350000, 200000}, {320000, 200000}, {320000, 300000}},
       {{350000, 100000}, {320000, 100000}, {320000, 300000}}},
      // Three collinear points keep their ends.
      {{{0, 10000}, {50000, 10000}, {90000, 10000}}, {{0, 10000}, {90000, 10000}}},
      // A spike back onto its run, then a run turning back: no turn-back is
      // left for the jog step to refuse.
      {{{0, 10000}, {50000, 10000}, {50000, 20000}, {50000, 10000}, {20000, 10000}, {20000, 30000}},
       {{0, 10000}, {20000, 10000}, {20000, 30000}}},
  };
  for (const auto& c : cases) {
    Polyline p = Points(c.in);
    lrt::RemoveCollinearPoints(p);
    ASSERT_TRUE(lrt::MoveJogsToRunStart(E(), p, NetOf(1)));
    lrt::RemoveCollinearPoints(p);
    EXPECT_EQ(Coordinates(p), c.out) << c.in[0].x << "," << c.in[0].y;
  }
  Polyline back = Points({{0, 0}, {100, 0}, {50, 0}, {50, 100}});
  EXPECT_FALSE(lrt::MoveJogsToRunStart(E(), back, NetOf(1)));
  EXPECT_EQ(Codes(), std::make_pair(411, 200u));
}

TEST_F(Corridor, ACandidateCrossingTheBoardOutlineOnceIsNoCandidate) {
  Build({{100000, 100000}, {300000, 100000}, {200000, 100000}});
  Polyline out;
  ASSERT_TRUE(lrt::BuildStraightCandidate(E(), {20000, 200000}, {380000, 200000}, 2, pins_[1], out, 0));
  EXPECT_EQ(Coordinates(out), (std::vector<Point>{{20000, 200000}, {380000, 200000}}));
  EXPECT_FALSE(lrt::BuildStraightCandidate(E(), {20000, 200000}, {480000, 200000}, 2, pins_[1], out, 0));
  EXPECT_EQ(Codes(), std::make_pair(1001, 206u));
  E().error = {};
  EXPECT_FALSE(lrt::BuildOneBendCandidate(E(), {20000, 200000}, {20000, 450000}, {300000, 450000}, 2,
                                          pins_[1], out, 0));
  EXPECT_EQ(Codes(), std::make_pair(1000, 206u));
}

// Pins 1 and 2 of net 1 (2 partnered to 1) sit on the corridor apart: the
// leg passes both in one detour, on side 6 (left of travel) when both sides
// are equally long, and never returns to the corridor between them.
TEST_F(Corridor, TwoCrossingsOfOneCopperArePassedInOneDetour) {
  Build({{150000, 200000}, {250000, 200000}, {100000, 390000}, {20000, 320000}});
  E().nodes[pins_[2]].partner = pins_[1];
  Polyline out;
  ASSERT_TRUE(lrt::BuildStraightCandidate(E(), {50000, 200000}, {350000, 200000}, 2, pins_[4], out, 0));
  EXPECT_EQ(Coordinates(out),
            (std::vector<Point>{{50000, 200000}, {50000, 200051}, {350000, 200051}, {350000, 200000}}));
}

// A pad of another net on the corner of a one-bend candidate: the legs'
// detours and the hairpin cuts turn the candidate into the other L, round
// the pad.
TEST_F(Corridor, ACoveredCornerTurnsTheCandidateRoundThePad) {
  Build({{10000, 10000}, {20000, 10000}, {300000, 200000}});
  const struct {
    Point start, corner, end;
    std::vector<Point> candidate;
  } cases[] = {
      {{100000, 200000},
       {300000, 200000},
       {300000, 100000},
       {{100000, 200000}, {100000, 100000}, {300000, 100000}}},
      {{300000, 380000},
       {300000, 200000},
       {100000, 200000},
       {{300000, 380000}, {100000, 380000}, {100000, 200000}}},
  };
  for (const auto& c : cases) {
    Polyline out;
    ASSERT_TRUE(lrt::BuildOneBendCandidate(E(), c.start, c.corner, c.end, 2, pins_[1], out, 0));
    EXPECT_EQ(Coordinates(out), c.candidate);
  }
}

// A pad of net 2 on a straight corridor: the detour keeps 1 unit outside
// its edges (pad 199950..200050), on the shorter side, ties and a preferred
// side as the router asks.
TEST_F(Corridor, ADetourRunsOneUnitOutsideThePadOnTheChosenSide) {
  Build({{10000, 10000}, {20000, 10000}, {200000, 200000}});
  const struct {
    int32_t y;
    bool preferSide;
    int32_t variant;
    int32_t detourY;
  } cases[] = {
      {200010, false, 2, 200051},  // nearer the top
      {199990, false, 6, 199949},  // nearer the bottom
      {200000, false, 2, 200051},  // tie: side 6, left of travel
      {200010, true, 2, 199949},   // side 2 (right of travel) preferred
      {199990, true, 6, 200051},
  };
  for (const auto& c : cases) {
    E().router.preferSide = c.preferSide;
    EXPECT_EQ(Detour({100000, c.y}, {300000, c.y}, c.variant),
              (std::vector<Point>{{199949, c.y}, {199949, c.detourY}, {200051, c.detourY}, {200051, c.y}}))
        << c.y << " " << c.preferSide;
  }
  // The candidate keeps the detour's level (its jogs move to the corridor's
  // start and end, where the lines are free).
  E().router.preferSide = false;
  Polyline out;
  ASSERT_TRUE(lrt::BuildStraightCandidate(E(), {100000, 200010}, {300000, 200010}, 2, pins_[1], out, 2));
  EXPECT_EQ(Coordinates(out),
            (std::vector<Point>{{100000, 200010}, {100000, 200051}, {300000, 200051}, {300000, 200010}}));
}

// A trace of net 2 crossing the corridor from its pad below: the detour
// passes the trace's free end 1 unit beyond it, whatever the trace's width,
// rather than going round the pad.
TEST_F(Corridor, ADetourPassesACrossedTraceOneUnitBeyondItsEnd) {
  Build({{10000, 10000}, {20000, 10000}, {200000, 150000}});
  LayPath(pins_[3], {{200000, 150000}, {200000, 220000}}, 2, 2540);
  EXPECT_EQ(Detour({100000, 200000}, {300000, 200000}, 2),
            (std::vector<Point>{{199999, 200000}, {199999, 220001}, {200001, 220001}, {200001, 200000}}));
}

// Pins 1 and 2 of net 1 on the corridor, 2 partnered to 1, with a trace of
// pin 2 over the top: reaching pin 1 it joins their copper and one detour
// passes both; stopping short, the outline of pin 1's copper closes before
// pin 2's exit and no group detour is made (the builder then passes each
// pad on its own).
TEST_F(Corridor, ACrossingOfJoinedCopperIsPassedInOneDetourOnlyWhenTheOutlineReachesIt) {
  const struct {
    std::vector<Point> trace;
    bool grouped;
  } cases[] = {
      {{{250000, 200000}, {250000, 300000}, {150000, 300000}, {150000, 200000}}, true},
      {{{250000, 200000}, {250000, 300000}, {200000, 300000}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grouped);
    TearDown();
    SetUp();
    Build({{150000, 200000}, {250000, 200000}, {100000, 390000}, {20000, 320000}});
    E().nodes[pins_[2]].partner = pins_[1];
    LayPath(pins_[2], c.trace, 2, 2540);
    std::vector<lrt::Obstacle> list;
    ASSERT_TRUE(lrt::ScanPadObstacles(E(), {50000, 200000}, {350000, 200000}, 2, 0, list));
    ASSERT_EQ(list.size(), 2u);
    Polyline leg;
    bool made = !c.grouped;
    ASSERT_TRUE(lrt::DetourAroundOutline(E(), list[0], list[1].exit, 2, 6, leg, made));
    EXPECT_EQ(made, c.grouped);
    if (c.grouped) {
      EXPECT_EQ(Coordinates(leg), (std::vector<Point>{{149949, 200000},
                                                      {149949, 200051},
                                                      {149999, 200051},
                                                      {149999, 300001},
                                                      {250001, 300001},
                                                      {250001, 200051},
                                                      {250051, 200051},
                                                      {250051, 200000}}));
    } else {
      EXPECT_TRUE(leg.empty());
    }
  }
}

// A pad of net 2 on the corner of an L whose other L is blocked by a pad of
// no net: both legs cross the corner pad, so the candidate goes round it in
// one detour from the first leg's entry to the second leg's, on the first
// leg's side (the inside of the corner for type 0, the outside for type 3),
// never looping round the pad leg by leg; acceptance then moves it clear.
TEST_F(Corridor, APadOnTheCornerIsPassedInOneDetourFromLegToLeg) {
  Build({{100000, 200000}, {300000, 100000}, {300000, 200000}, {100000, 100000}});
  E().router.preferSide = true;
  const struct {
    int32_t type;
    std::vector<Point> candidate;
  } cases[] = {
      {0, {{100000, 200000}, {100000, 199949}, {300000, 199949}, {300000, 100000}}},
      {3, {{100000, 200000}, {100000, 200051}, {300051, 200051}, {300051, 100000}, {300000, 100000}}},
  };
  Polyline out;
  for (const auto& c : cases) {
    ASSERT_TRUE(lrt::BuildOneBendCandidate(E(), {100000, 200000}, {300000, 200000}, {300000, 100000}, 2,
                                           pins_[1], out, c.type));
    EXPECT_EQ(Coordinates(out), c.candidate) << c.type;
  }
  // Accepted with a clearance, the path keeps it from the corner pad by the
  // routing tests' own check.
  lrt::Engine& e = E();
  constexpr int32_t kClearance = 100;
  e.params.clearance = kClearance;
  e.nets[NetOf(1)].width = 100;
  e.nodes[pins_[1]].partner = pins_[2];
  ASSERT_TRUE(e.work.AllocRouteWorkBuffers());
  ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
  lrt::PointList list(e.work.LargePointLists()[0].Data());
  for (std::size_t k = 0; k < out.size(); ++k) list[static_cast<int32_t>(k) + 1] = out[k];
  list.SetCount(static_cast<int32_t>(out.size()));
  ASSERT_TRUE(lrt::StoreCandidatePath(e, pins_[1], list));
  e.router.commitMode = true;
  e.router.testMode = false;
  int32_t accepted = -1;
  ASSERT_TRUE(lrt::AcceptPath(e, pins_[1], accepted));
  EXPECT_EQ(accepted, 1);
  EXPECT_NE(e.nodes[pins_[1]].routedPath, 0);
  EXPECT_EQ(lrt_test::Violations(kClearance, "corner detour"), 0);
}

}  // namespace
