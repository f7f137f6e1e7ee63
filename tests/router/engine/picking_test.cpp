// Picking at a board point: the growing radius finds a pad 5000 from its box
// at the second radius, after a path within the first; the ratsnest
// distance holds for coordinates whose products pass 32 bits.
#include <gtest/gtest.h>

#include <string>

#include "router/engine/exports.h"
#include "router/engine/grid_paths.h"
#include "router/engine/picking.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt_test::EngineBoard;

class Picking : public EngineBoard {};

TEST_F(Picking, APadBesideThePointIsPickedAtTheSecondRadius) {
  Outline(0, 0, 3000000, 3000000);
  Package(1, {{0, 0}}, {RoundPadStack(0, {2}, 30000)});
  Component(1, 1, 1000000, 1000000);
  Component(2, 1, 2000000, 1000000);
  EnableLayers({2});
  ASSERT_TRUE(Load());
  // The point lies 5000 right of pad 1's box; a path of pin 2 runs upright
  // 2000 (inside the first radius) or 20000 (beyond the second) from it.
  const int32_t x = 1035000, y = 1000000;
  for (auto [gap, picked] : {std::pair{2000, "U2"}, std::pair{20000, "U1"}}) {
    SCOPED_TRACE(gap);
    lrt::NodeEntry& pin2 = E().nodes[2];
    if (pin2.routedPath) {
      lrt::RemovePathFromGrid(E(), 2);
      E().vertices.FreePinPath(pin2);
    }
    const int32_t v = E().vertices.StartPinPath(pin2, x + gap + 500, y - 100000, 0, 1000, 2);
    ASSERT_NE(E().vertices.InsertVertexAfter(v, x + gap + 500, y + 100000, 0, 1000, 2), 0);
    E().vertices.CommitPinPaths(pin2);
    ASSERT_TRUE(lrt::InsertPathIntoGrid(E(), 2));
    char text[lrt::kObjectTextBytes];
    ASSERT_EQ(LRT_GetObject(x, y, text), 1);
    EXPECT_NE(std::string(text).find(std::string("Component = \"") + picked + "\""), std::string::npos)
        << text;
  }
}

TEST(RatsnestLineDistance, HoldsWherePartialProductsPass32Bits) {
  struct Case {
    int32_t x0, y0, x1, y1, px, py, tolerance;
    int64_t distance;  // -1: no hit
  } cases[] = {
      {0, 0, 100000000, 50000000, 50000000, 25000000, 1000, 0},
      {0, 0, 100000000, 50000000, 50000000, 25000000 + 200000, 1000, -1},
      {0, 0, 1000000, 1000000, 500000, 501000, 1000, 720},  // 45 degrees: about 0.72 of the offset
      {0, 0, 0, 1000, 3, 500, 5, 3},
      {0, 0, 0, 1000, 3, 1001, 5, -1},
  };
  for (const Case& c : cases) {
    const auto d = lrt::RatsnestLineDistance(c.x0, c.y0, c.x1, c.y1, c.px, c.py, c.tolerance);
    EXPECT_EQ(d.value_or(-1), c.distance) << c.px << "," << c.py;
  }
}

}  // namespace
