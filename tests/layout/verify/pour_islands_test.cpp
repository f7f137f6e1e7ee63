// The pieces a square pour of 10 mm falls into under openings: a bar across
// it, even one far narrower than a cell and slanting, parts it in two, each
// side its own island; a bar ending short of the far edge, or a row of
// discs with a gap between two of them, leaves it one piece. Outlines of
// one net are one piece where they share more than a point.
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

// Two outlines of one net laid as one union: squares of 10 mm, the second
// shifted by (dx, dy). Overlapping, sharing a side, or one inside the other
// they are one piece, which a bar across both parts in two; touching at a
// corner alone, or a hair apart, they are two.
TEST(PourIslands, OutlinesOfOneNetAreCutAsTheirUnion) {
  std::vector<layed::PolygonVertexRecord> v;
  const auto square = [&v](double x, double y, double side) {
    const auto first = int32_t(v.size());
    for (const auto& [cx, cy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}) {
      v.emplace_back();
      v.back().x = (x + cx * side) * kMm;
      v.back().y = (y + cy * side) * kMm;
    }
    return std::pair{first, first + 4};
  };
  struct Case {
    const char* name;
    double dx, dy, side;
    std::vector<PinCopper::Shape> openings;
    int32_t islands;
  };
  const Case cases[] = {
      {"overlapping", 6, 3, 10, {}, 1},
      {"overlapping, a bar across both", 6, 3, 10, {Shape({{-1, 8}, {17, 8}}, 0.5 * kMm)}, 2},
      {"sharing a side", 10, 0, 10, {}, 1},
      {"sharing part of a side", 10, 5, 10, {}, 1},
      {"one inside the other", 2, 2, 5, {}, 1},
      {"touching at a corner", 10, 10, 10, {}, 2},
      {"a small square against a side", 10, 5, 3, {}, 1},
      {"a hair apart", 10.005, 0, 10, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v.clear();
    const auto a = square(0, 0, 10), b = square(c.dx, c.dy, c.side);
    const PourIslands pour(v, {a, b}, c.openings);
    EXPECT_EQ(pour.Count(), c.islands);
    const PourIslands swapped(v, {b, a}, c.openings);
    EXPECT_EQ(swapped.Count(), c.islands);
  }
}

}  // namespace
