// Path cost on a small board of three pins of one net: paths are laid by
// hand, far from the pads, and costed with the default weights (2540 along,
// 5080 across, 254000 per via).
#include <gtest/gtest.h>

#include <vector>

#include "router/algorithms/path_cost.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/grid_paths.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt_test::EngineBoard;

struct Bend {
  int32_t x, y, via, layer;
};

constexpr int32_t kAlong = 2540, kAcross = 5080, kVia = 254000;

class Cost : public EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    const int32_t pad = RoundPadStack(20000, {2, 29}, 5000);
    Package(1, {{0, 0}}, {pad});
    Component(1, 1, 100000, 100000);
    Component(2, 1, 3900000, 100000);
    Component(3, 1, 100000, 3900000);
    Net(1, "N1", {{1, 1}, {2, 1}, {3, 1}});
    Outline(0, 0, 4000000, 4000000);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    lrt::Engine& e = E();
    for (int32_t node = 1; node <= e.nodeCount; ++node)
      if (e.nodes[node].component >= 1 && e.nodes[node].component <= 3)
        pins_[e.nodes[node].component - 1] = node;
    e.params.clearance = 1000;
    e.params.weightAlong = kAlong;
    e.params.weightAcross = kAcross;
    e.params.weightVia = kVia;
    e.params.preferredAxis[2] = 1;
    e.params.preferredAxis[29] = 2;
    ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
  }

  // Pin k's routed path through the bends, width 2000, entered in the grid.
  void Lay(int32_t k, std::vector<Bend> bends) {
    lrt::Engine& e = E();
    lrt::NodeEntry& n = e.nodes[pins_[k]];
    int32_t v = e.vertices.StartPinPath(n, bends[0].x, bends[0].y, bends[0].via, 2000, bends[0].layer);
    for (std::size_t i = 1; i < bends.size(); ++i)
      v = e.vertices.InsertVertexAfter(v, bends[i].x, bends[i].y, bends[i].via, 2000, bends[i].layer);
    ASSERT_NE(v, 0);
    ASSERT_TRUE(lrt::InsertPathIntoGrid(e, pins_[k]));
  }

  int64_t CostOf(int32_t k) { return lrt::PathCost(E(), pins_[k]); }

  int32_t pins_[3] = {};
};

TEST_F(Cost, LengthIsWeighedByTheLayersAxisAndAViaByItsStartOnly) {
  struct Case {
    const char* name;
    std::vector<Bend> path;
    int64_t cost;
  };
  const std::vector<Case> cases = {
      {"horizontal on a horizontal layer",
       {{1000000, 2000000, 0, 2}, {1001000, 2000000, 0, 2}},
       1000 * kAlong},
      {"horizontal on a vertical layer",
       {{1000000, 2000000, 0, 29}, {1001000, 2000000, 0, 29}},
       1000 * kAcross},
      {"vertical on a vertical layer", {{1000000, 2000000, 0, 29}, {1000000, 2001000, 0, 29}}, 1000 * kAlong},
      {"a diagonal costs only its starting via", {{1000000, 2000000, 1, 2}, {1001000, 2001000, 0, 2}}, kVia},
      {"the last vertex is no charged via",
       {{1000000, 2000000, 0, 2}, {1001000, 2000000, 1, 2}},
       1000 * kAlong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lay(0, c.path);
    EXPECT_EQ(CostOf(0), c.cost);
    E().vertices.FreePinPath(E().nodes[pins_[0]]);
  }
}

TEST_F(Cost, APinWithoutAPathCostsNothing) { EXPECT_EQ(CostOf(1), 0); }

TEST_F(Cost, SharedLengthCountsHalfAndASharedViaHalvesItsCost) {
  // Pin 2 runs 3000 beside the first half of pin 1's segment.
  Lay(1, {{1000000, 2003000, 0, 2}, {1000500, 2003000, 0, 2}});
  Lay(0, {{1000000, 2000000, 0, 2}, {1001000, 2000000, 0, 2}});
  EXPECT_EQ(CostOf(0), (1000 - 500 + 250) * kAlong);
  // Pin 3 has a via where pin 1's path starts with one.
  Lay(2, {{2000000, 2000000, 1, 2}, {2000000, 2000500, 0, 2}});
  E().vertices.FreePinPath(E().nodes[pins_[0]]);
  Lay(0, {{2000000, 2000000, 1, 2}, {2001000, 2000000, 0, 2}});
  EXPECT_EQ(CostOf(0), 1000 * kAlong + kVia / 2);
}

TEST_F(Cost, ALongPathCostsItsWholeLengthBeyondTheInt32Range) {
  // Across then along on layer 29, along on layer 2 (a segment runs on the
  // layer of its first vertex): about 34.5e9, far past where a 32-bit sum
  // would wrap or stop, so longer paths still cost more.
  Lay(0, {{200000, 1000000, 0, 29},
          {3800000, 1000000, 0, 29},
          {3800000, 3800000, 0, 2},
          {200000, 3800000, 0, 2}});
  EXPECT_EQ(CostOf(0), int64_t{3600000} * kAcross + int64_t{2800000} * kAlong + int64_t{3600000} * kAlong);
  E().vertices.FreePinPath(E().nodes[pins_[0]]);
  Lay(0, {{200000, 1000000, 0, 29}, {3800000, 1000000, 0, 29}, {3800000, 3800000, 0, 2}});
  EXPECT_EQ(CostOf(0), int64_t{3600000} * kAcross + int64_t{2800000} * kAlong);
}

}  // namespace
