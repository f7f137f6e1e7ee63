// Path acceptance on a small board: a straight candidate between two pins
// of one net, with a lone pad below its axis and another above it further
// along. A band exactly the width plus twice the clearance is shifted into;
// one unit narrower, the path steps aside; a trial leaves nothing behind,
// the pin's parked routed path kept in the grid.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "router/algorithms/path_acceptance.h"
#include "router/algorithms/smd_ends.h"
#include "router/engine/candidate_path.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt_test::EngineBoard;

constexpr int32_t kX = 2000000, kY = 2000000;  // pin A; pin B lies 100000 to its right
constexpr int32_t kRadius = 5000;
constexpr int32_t kWidth = 2000, kClearance = 1000;

class Acceptance : public EngineBoard {
 protected:
  // The pad below the axis ends `below` under it, the one above starts
  // `above` over it.
  void Build(int32_t below, int32_t above) {
    const int32_t pad = RoundPadStack(20000, {2, 29}, kRadius);
    Package(1, {{0, 0}}, {pad});
    Component(1, 1, kX, kY);
    Component(2, 1, kX + 100000, kY);
    Component(3, 1, kX + 30000, kY - below - kRadius);
    Component(4, 1, kX + 70000, kY + above + kRadius);
    Net(1, "N1", {{1, 1}, {2, 1}});
    Outline(0, 0, 4000000, 4000000);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    lrt::Engine& e = E();
    e.params.clearance = kClearance;
    for (int32_t node = 1; node <= e.nodeCount; ++node) {
      if (e.nodes[node].component == 1) a_ = node;
      if (e.nodes[node].component == 2) b_ = node;
    }
    ASSERT_NE(a_, 0);
    e.nets[e.nodes[a_].net].width = kWidth;
    e.nodes[a_].partner = b_;
    ASSERT_TRUE(e.work.AllocRouteWorkBuffers());
    ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
  }

  // The straight candidate from A to B on layer 2, offered to acceptance.
  int32_t Offer(bool commit) {
    lrt::Engine& e = E();
    lrt::PointList list(e.work.LargePointLists()[0].Data());
    list[1] = {kX, kY, 2};
    list[2] = {kX + 100000, kY, 2};
    list.SetCount(2);
    EXPECT_TRUE(lrt::StoreCandidatePath(e, a_, list));
    e.router.commitMode = commit;
    e.router.testMode = false;
    int32_t accepted = -1;
    EXPECT_TRUE(lrt::AcceptPath(e, a_, accepted));
    return accepted;
  }

  // Every node each cell of the grid lists, as cell * 100000 + node.
  std::vector<int32_t> GridEntries() const {
    const lrt::Engine& e = E();
    std::vector<int32_t> nodes;
    for (int32_t c = 0; c < e.grid.CellCount(); ++c)
      for (int32_t i = e.grid.Cell(c).pathHead; i; i = e.grid.BItem(i).next)
        nodes.push_back(c * 100000 + e.grid.BItem(i).node);
    return nodes;
  }

  std::set<int32_t> PathYs() const {
    std::set<int32_t> ys;
    for (int32_t v = E().nodes[a_].routedPath; v; v = E().vertices[v].next) ys.insert(E().vertices[v].y);
    return ys;
  }

  int32_t a_ = 0, b_ = 0;
};

TEST_F(Acceptance, ABandOfWidthPlusTwiceTheClearanceIsShiftedInto) {
  Build(2000, 2000);
  EXPECT_EQ(Offer(true), 1);
  EXPECT_EQ(PathYs(), (std::set<int32_t>{kY}));
}

TEST_F(Acceptance, OneUnitNarrowerTakesAStepAwayFromTheSecondPad) {
  Build(2000, 1999);
  EXPECT_EQ(Offer(true), 1);
  EXPECT_EQ(PathYs(), (std::set<int32_t>{kY - 1, kY}));
}

TEST_F(Acceptance, ATrialLeavesGridStoreAndMovedPathsAsTheyWere) {
  Build(2000, 1999);
  const lrt::Engine& e = E();
  const auto freeVertices = [&] {
    int32_t n = 0;
    for (int32_t v = e.vertices.FreeHead(); v; v = e.vertices[v].next) ++n;
    return n;
  };
  const std::vector<int32_t> before = GridEntries();
  const int32_t free = freeVertices();
  EXPECT_EQ(Offer(false), 1);
  EXPECT_EQ(e.nodes[a_].routedPath, 0);
  EXPECT_EQ(GridEntries(), before);
  EXPECT_EQ(freeVertices(), free);
  EXPECT_EQ(e.vertices.MovedCount(), 0);
}

// A pin's candidates are tried with its routed path parked, still in the
// grid, which holds a pin once per cell for all its copper: a candidate
// taken out again took the path's cells along, and pushes no longer saw the
// path there. During OPTIMIZE on a 40-part four-layer board a push then put
// a trace of N79 through a via of N56.
TEST_F(Acceptance, ATrialWithThePinsPathParkedLeavesThatPathInTheGrid) {
  Build(2000, 2000);
  ASSERT_EQ(Offer(true), 1);
  const std::vector<int32_t> before = GridEntries();
  ASSERT_FALSE(before.empty());
  {
    const lrt::ParkedRoutedPath parked(E(), a_);
    EXPECT_EQ(Offer(false), 1);
  }
  EXPECT_EQ(GridEntries(), before);
}

// A full vertex store ends acceptance with reason 300 and the candidate
// discarded: the pin is as it was before.
TEST_F(Acceptance, AFullVertexStoreFailsAndLeavesThePinWithoutAPath) {
  Build(2000, 2000);
  lrt::Engine& e = E();
  lrt::PointList list(e.work.LargePointLists()[0].Data());
  list[1] = {kX, kY, 2};
  list[2] = {kX + 100000, kY, 2};
  list.SetCount(2);
  ASSERT_TRUE(lrt::StoreCandidatePath(e, a_, list));
  std::vector<int32_t> taken;
  for (int32_t v; (v = e.vertices.AllocVertex()) != 0;) taken.push_back(v);
  ASSERT_EQ(e.error.reason, lrt::kReasonVertexStoreFull);
  e.error = {};
  e.router.commitMode = true;
  e.router.testMode = false;
  int32_t accepted = -1;
  EXPECT_FALSE(lrt::AcceptPath(e, a_, accepted));
  EXPECT_EQ(accepted, 0);
  EXPECT_EQ(e.error.reason, lrt::kReasonVertexStoreFull);
  EXPECT_EQ(e.nodes[a_].routedPath, 0);
  EXPECT_EQ(e.nodes[a_].flags & lrt::kNodeCandidate, 0);
  EXPECT_EQ(e.vertices.MovedCount(), 0);
  for (int32_t v : taken) e.vertices.FreeVertex(v);
}

}  // namespace
