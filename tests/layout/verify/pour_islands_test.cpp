// The pieces a square pour of 10 mm falls into under openings: a bar across
// it, even one far narrower than a cell and slanting, parts it in two, each
// side its own island; a bar ending short of the far edge, or a row of
// discs with a gap between two of them, leaves it one piece.
#include "layout/verify/pour_islands.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using layed::PinCopper;
using layed::PourIslands;
constexpr double kMm = 100000;

PinCopper::Shape Shape(std::vector<std::pair<double, double>> points, double rim) {
  PinCopper::Shape s;
  for (const auto& [x, y] : points) {
    s.x[s.count] = x * kMm;
    s.y[s.count] = y * kMm;
    ++s.count;
  }
  s.rim = rim;
  return s;
}

std::vector<PinCopper::Shape> DiscRow(double pitch) {
  std::vector<PinCopper::Shape> discs;
  for (double x = -1; x <= 11; x += pitch) discs.push_back(Shape({{x, 5}}, 0.5 * kMm));
  return discs;
}

TEST(PourIslands, OpeningsThatCrossThePourPartIt) {
  std::vector<layed::PolygonVertexRecord> square;
  for (const auto& [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}) {
    square.emplace_back();
    square.back().x = x * kMm;
    square.back().y = y * kMm;
  }
  struct Case {
    const char* name;
    std::vector<PinCopper::Shape> openings;
    int32_t islands;
  };
  const Case cases[] = {
      {"a bar across", {Shape({{-1, 5}, {11, 5}}, 0.5 * kMm)}, 2},
      {"a hair across, slanting", {Shape({{-1, 4}, {11, 6}}, 1)}, 2},
      {"a hair along a row of cells", {Shape({{-1, 5.0127}, {11, 5.0127}}, 0)}, 2},
      {"a bar ending short", {Shape({{-1, 5}, {9, 5}}, 0.5 * kMm)}, 1},
      {"discs that overlap", DiscRow(0.9), 2},
      {"discs with gaps between", DiscRow(1.2), 1},
      {"nothing", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PourIslands pour(square, 0, 4, c.openings);
    EXPECT_EQ(pour.Count(), c.islands);
    const int32_t below = pour.IslandAt(2 * kMm, 2 * kMm), above = pour.IslandAt(8 * kMm, 8 * kMm);
    EXPECT_NE(below, 0);
    EXPECT_NE(above, 0);
    EXPECT_EQ(below == above, c.islands == 1);
    // A point on the outline's edge finds the copper beside it.
    EXPECT_EQ(pour.IslandAt(0, 2 * kMm), below);
  }
}

}  // namespace
