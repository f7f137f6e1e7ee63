// The smoothing of SMD ends on a board of two pins of one net and two traces
// of another net: a sideways jog right at the pad, at either end of the
// path, moves along the path up to the other net's trace, keeping exactly
// the clearance from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "router/algorithms/path_cleanup.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/grid_paths.h"
#include "tests/router/algorithms/clearance_check.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt::Point;
using Path = std::vector<Point>;

constexpr int32_t kClearance = 1000, kWidth = 2000;
constexpr int32_t M = 1000000;

class SmdEnds : public lrt_test::EngineBoard {
 protected:
  void SetUp() override {
    EngineBoard::SetUp();
    const int32_t pad = RoundPadStack(20000, {2, 29}, 5000);
    Package(1, {{0, 0}}, {pad});
    Component(1, 1, 2 * M, 2 * M);
    Component(2, 1, 6 * M, 3 * M);
    Component(3, 1, 9 * M, 9 * M);
    Component(4, 1, 9 * M + M / 2, 9 * M);
    Net(1, "N1", {{1, 1}, {2, 1}});
    Net(2, "N2", {{3, 1}, {4, 1}});
    Outline(0, 0, 10 * M, 10 * M);
    EnableLayers({2, 29});
    ASSERT_TRUE(Load());
    lrt::Engine& e = E();
    for (int32_t node = 1; node <= e.nodeCount; ++node) {
      if (e.nodes[node].component == 1) pin_ = node;
      if (e.nodes[node].component == 2) partner_ = node;
      if (e.nodes[node].component == 3) other_ = node;
      if (e.nodes[node].component == 4) beside_ = node;
    }
    e.nodes[pin_].partner = partner_;
    e.nodes[partner_].partner = pin_;
    e.params.clearance = kClearance;
    ASSERT_TRUE(e.work.AllocRouteWorkBuffers());
    ASSERT_TRUE(e.conflicts.AllocConflictBuffers(e.error));
  }

  void Lay(int32_t pin, const Path& points) {
    lrt::Engine& e = E();
    if (e.nodes[pin].routedPath) {
      lrt::RemovePathFromGrid(e, pin);
      e.vertices.FreePinPath(e.nodes[pin]);
    }
    LayPath(pin, points, 2, kWidth);
  }

  Path PathOf(int32_t pin) const {
    Path points;
    for (int32_t v = E().nodes[pin].routedPath; v; v = E().vertices.NextLiveVertex(v))
      points.push_back({E().vertices[v].x, E().vertices[v].y});
    return points;
  }

  int32_t pin_ = 0, partner_ = 0, other_ = 0, beside_ = 0;
};

TEST_F(SmdEnds, AJogAtThePadMovesUpToTheClearanceOfTheNextObstacle) {
  const Point p{2 * M, 2 * M}, a{6 * M, 3 * M}, far{5 * M, 2050000}, corner{5 * M, 3 * M};
  // The other net's trace starts at x = 3000000 with a round end: its copper
  // begins 1000 earlier, the jog's copper ends 1000 after its axis.
  const Path moved = {p, {2997000, 2 * M}, {2997000, 2050000}, far, corner, a};
  const struct {
    const char* name;
    Path path, after;
    int32_t obstacleX;  // where the other net's trace starts
    bool fixed;
    bool reversed;  // laid from the partner: the jog is at the path's far end
  } cases[] = {
      {"the jog is the first leg", {p, {2 * M, 2050000}, far, corner, a}, moved, 3 * M, false, false},
      {"the jog is the last leg", {p, {2 * M, 2050000}, far, corner, a}, moved, 3 * M, false, true},
      {"the jog follows a short first leg",
       {p, {2500000, 2 * M}, {2500000, 2050000}, far, corner, a},
       moved,
       3 * M,
       false,
       false},
      {"the jog comes before a short last leg",
       {p, {2500000, 2 * M}, {2500000, 2050000}, far, corner, a},
       moved,
       3 * M,
       false,
       true},
      {"an obstacle nearer than the jog is long",
       {p, {2 * M, 2050000}, far, corner, a},
       {},
       2040000,
       false,
       false},
      {"a path of four vertices", {p, {2 * M, 2050000}, {6 * M, 2050000}, a}, {}, 3 * M, false, false},
      {"a fixed pin", {p, {2 * M, 2050000}, far, corner, a}, {}, 3 * M, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lay(other_, {{c.obstacleX, 2020000}, {c.obstacleX + M / 2, 2020000}});
    // Beside the corner's leg: it leaves no room for the step at the
    // partner's end, whose search would otherwise find that side empty and
    // end the smoothing of both ends.
    Lay(beside_, {{4900000, 2500000}, {4900000, 2600000}});
    const int32_t pin = c.reversed ? partner_ : pin_;
    const auto laid = [&](Path path) {
      if (c.reversed) std::reverse(path.begin(), path.end());
      return path;
    };
    Lay(pin, laid(c.path));
    if (c.fixed) E().nodes[pin].flags |= lrt::kNodeFixed;
    EXPECT_EQ(lrt::SmoothSmdEnds(E(), pin), 1);
    EXPECT_EQ(PathOf(pin), laid(c.after.empty() ? c.path : c.after));
    EXPECT_EQ(lrt_test::Violations(kClearance, c.name), 0);
    E().nodes[pin].flags &= ~lrt::kNodeFixed;
    lrt::RemovePathFromGrid(E(), pin);
    E().vertices.FreePinPath(E().nodes[pin]);
  }
}

}  // namespace
