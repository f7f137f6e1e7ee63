// The density grid on small frames: how segments are laid over the cells
// (straight runs, the staircase of a diagonal, boards away from the origin,
// pieces outside the grid), the classes, the bar values, and the inputs it
// refuses; the theoretical graph's pin chain and its L-shaped connections.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "layout/verify/density_grid.h"
#include "layout/verify/theoretical_density.h"

namespace {

using layed::DensityGrid;
using layed::DensitySegment;

DensityGrid Grid(double cell, int32_t layers = 1, double clearance = 0) {
  DensityGrid g;
  g.cellSize = cell;
  g.layerCount = layers;
  g.clearance = clearance;
  return g;
}

TEST(DensityGrid, StraightRunsFillEachCellFromTheRunningCoordinate) {
  struct Case {
    int32_t xMin;  // the board's left edge
    int32_t from, to;
    std::vector<int64_t> columns;
  };
  const Case cases[] = {
      {0, 100000, 1200000, {408000, 508000, 508000}},
      {0, 1200000, 100000, {692000, 508000, 508000}},
      // A board at positive coordinates: cells count from its own edge.
      {3000000, 3100000, 4200000, {408000, 508000, 508000}},
      {-2000000, -1900000, -800000, {408000, 508000, 508000}},
  };
  for (const Case& c : cases) {
    DensityGrid g = Grid(508000);
    ASSERT_EQ(g.Compute({{1, 10000, c.from, 50000, c.to, 50000}}, {c.xMin, 0, c.xMin + 5080000, 5080000}),
              DensityGrid::Outcome::Computed);
    for (int32_t col = 0; col < 3; ++col)
      EXPECT_EQ(g.LengthAt(col, 0), c.columns[static_cast<size_t>(col)])
          << c.xMin << " " << c.from << " " << col;
    EXPECT_EQ(g.LengthAt(3, 0), 0);
    EXPECT_EQ(g.WidthAt(1, 0), 10000);
  }
}

TEST(DensityGrid, ADiagonalWalksAStaircaseWithGrowingTotals) {
  DensityGrid g = Grid(100);
  ASSERT_EQ(g.Compute({{1, 5, 50, 50, 450, 150}}, {0, 0, 1000, 1000}), DensityGrid::Outcome::Computed);
  const std::vector<std::array<int64_t, 3>> expected{
      {0, 0, 100}, {1, 0, 200}, {2, 0, 300}, {3, 0, 400}, {4, 1, 200}};
  int64_t total = 0;
  for (const auto& [c, r, length] : expected) {
    EXPECT_EQ(g.LengthAt(static_cast<int32_t>(c), static_cast<int32_t>(r)), length) << c << "," << r;
    EXPECT_EQ(g.WidthAt(static_cast<int32_t>(c), static_cast<int32_t>(r)), 5);
    total += length;
  }
  for (int32_t c = 0; c <= 12; ++c)
    for (int32_t r = 0; r <= 12; ++r) total -= g.LengthAt(c, r);
  EXPECT_EQ(total, 0) << "no other cell gathers anything";
}

TEST(DensityGrid, PercentagesSortIntoFiveClasses) {
  const std::pair<int64_t, int32_t> cases[] = {{0, -1}, {24, 0}, {25, 1},  {49, 1},  {50, 2},
                                               {74, 2}, {75, 3}, {100, 3}, {101, 4}, {-3, -1}};
  for (const auto& [percentage, cls] : cases) EXPECT_EQ(layed::DensityClassOf(percentage), cls) << percentage;
}

TEST(DensityGrid, ACellsClassComesFromItsTracksShareOfTheAreaPerLayer) {
  // One track of 250 across most of a cell of 1,000: 25 % on one layer,
  // 12.5 % (12 to even) on two, and the clearance counts along the length.
  struct Case {
    int32_t layers;
    double clearance;
    int32_t cls;
  };
  for (const Case& c : {Case{1, 0, 1}, Case{2, 0, 0}, Case{1, 500, 3}, Case{1, 1000, 4}}) {
    DensityGrid g = Grid(1000, c.layers, c.clearance);
    ASSERT_EQ(g.Compute({{1, 250, 0, 500, 999, 500}}, {0, 0, 10000, 10000}), DensityGrid::Outcome::Computed);
    EXPECT_EQ(g.ClassAt(0, 0), c.cls) << c.layers << " " << c.clearance;
    EXPECT_EQ(g.ClassAt(1, 0), layed::kEmptyCell);
  }
}

TEST(DensityGrid, BarsAverageTheClassCodesAndSpareCellsNeverCount) {
  // Frame 1,050 wide: columns 0..10 (the last partial), 11 and 12 spare.
  DensityGrid g = Grid(100);
  ASSERT_EQ(g.Compute({{1, 100, 1120, 10, 1180, 10}, {1, 100, 10, 20, 10, 80}}, {0, 0, 1050, 1050}),
            DensityGrid::Outcome::Computed);
  EXPECT_GT(g.LengthAt(11, 0), 0) << "the spare column gathers";
  EXPECT_EQ(g.ClassAt(11, 0), layed::kEmptyCell);
  const int32_t nx = g.Columns(), ny = g.Rows();
  ASSERT_EQ(nx, 10);
  ASSERT_EQ(ny, 10);
  const int32_t cls = g.ClassAt(0, 0);
  ASSERT_GE(cls, 0);
  // Row 0: one classified cell, ten empty ones; the divisor is 3 × nx.
  EXPECT_EQ(g.RowValue(0), static_cast<int32_t>(std::nearbyint((cls - 10) / 30.0 * 100)));
  EXPECT_EQ(g.RowValue(5), static_cast<int32_t>(std::nearbyint(-(nx + 1) / (3.0 * nx) * 100)));
  EXPECT_EQ(g.ColumnValue(0), static_cast<int32_t>(std::nearbyint((cls - 10) / 30.0 * 100)));
}

TEST(DensityGrid, InputsWithoutAGraphGiveAnEmptyOneAndHugeGridsAreRefused) {
  const std::vector<DensitySegment> one{{1, 100, 0, 0, 900, 900}};
  struct Case {
    double cell;
    int32_t layers;
    std::array<int32_t, 4> frame;
    DensityGrid::Outcome outcome;
  };
  const Case cases[] = {
      {100, 0, {0, 0, 1000, 1000}, DensityGrid::Outcome::Empty},   // no layer
      {2000, 1, {0, 0, 1000, 1000}, DensityGrid::Outcome::Empty},  // frame narrower than a cell
      {100, 1, {0, 0, 0, 0}, DensityGrid::Outcome::Empty},         // no outline
      {0, 1, {0, 0, 1000, 1000}, DensityGrid::Outcome::Empty},     // no cell
      {25, 1, {0, 0, 200000000, 200000000}, DensityGrid::Outcome::TooManyCells},
      {25, 1, {0, 0, 110000, 110000}, DensityGrid::Outcome::Computed},
  };
  for (const Case& c : cases) {
    DensityGrid g = Grid(c.cell, c.layers);
    EXPECT_EQ(g.Compute(one, c.frame), c.outcome) << c.cell << " " << c.layers << " " << c.frame[2];
    if (c.outcome != DensityGrid::Outcome::Computed) {
      EXPECT_FALSE(g.HasGraph());
      EXPECT_EQ(g.ClassAt(0, 0), layed::kEmptyCell);
      EXPECT_EQ(g.RowValue(0), 0);
    }
  }
}

TEST(DensityGrid, PiecesOutsideTheGridAreSkipped) {
  DensityGrid g = Grid(100);
  // From far left of the board into column 2, and a segment wholly outside.
  ASSERT_EQ(
      g.Compute({{1, 10, -200000000, 50, 250, 50}, {2, 10, -5000, -5000, -4000, -3000}}, {0, 0, 1000, 1000}),
      DensityGrid::Outcome::Computed);
  EXPECT_EQ(g.LengthAt(0, 0), 100);
  EXPECT_EQ(g.LengthAt(1, 0), 100);
  EXPECT_EQ(g.LengthAt(2, 0), 100);
  EXPECT_EQ(g.LengthAt(0, 1), 0);
}

TEST(TheoreticalConnections, APinCloserThan64000MovesNextToItsPredecessor) {
  // The third pin 50,000 (Manhattan) from the first moves up; at 80,000 the
  // kernel's order stays.
  for (const auto& [x3, order] : {std::pair{30000, std::vector<int32_t>{0, 30000, 1000000}},
                                  std::pair{60000, std::vector<int32_t>{0, 1000000, 60000}}}) {
    std::vector<layed::DensityNode> nodes{{1, 0, 0}, {1, 1000000, 0}, {1, x3, 20000}};
    layed::OrderNodesByProximity(nodes, 0, 2);
    EXPECT_EQ((std::vector<int32_t>{nodes[0].x, nodes[1].x, nodes[2].x}), order) << x3;
  }
}

TEST(TheoreticalConnections, LShapedConnectionsAlternateTheirCorner) {
  // L, straight, L: corners (A.x, B.y) then (B'.x, A'.y).
  const std::vector<layed::DensityNode> nodes{{7, 0, 0}, {7, 100, 200}, {7, 100, 500}, {7, 400, 900}};
  std::vector<DensitySegment> out;
  layed::ConnectNodesRectangular(nodes, 0, 3, out);
  ASSERT_EQ(out.size(), 5U);
  const std::vector<std::array<int32_t, 4>> expected{
      {0, 0, 0, 200}, {0, 200, 100, 200}, {100, 200, 100, 500}, {100, 500, 400, 500}, {400, 500, 400, 900}};
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ((std::array<int32_t, 4>{out[i].x1, out[i].y1, out[i].x2, out[i].y2}), expected[i]) << i;
    EXPECT_EQ(out[i].netId, 7);
    EXPECT_EQ(out[i].width, 0);
  }
}

}  // namespace
