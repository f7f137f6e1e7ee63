// Pour areas cut into filled rectangles and triangles: the shapes of simple
// outlines, and the raster of the shapes against the exact polygon.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "post/services/pour_cells.h"

namespace layps {
namespace {

using Kind = PourFillShape::Kind;
using Xy = std::array<double, 2>;

PointArray Outline(const std::vector<Xy>& xy) {
  PointArray p(1);
  for (const Xy& v : xy) p.push_back({0, v[0], v[1]});
  p.push_back(p[1]);
  return p;
}

// The shapes of a cut, in order; `polls` counts the sink's polls, and a
// limit makes the sink say stop at that poll.
struct Collected : PourFillSink {
  std::vector<PourFillShape> shapes;
  int32_t polls = 0, stopAt = -1;
  bool Put(const PourFillShape& s) override {
    shapes.push_back(s);
    return true;
  }
  bool Poll() override { return ++polls != stopAt; }
};

std::vector<PourFillShape> Inside(const PointArray& outline) {
  Collected c;
  EXPECT_EQ(DecomposePourArea(outline, c), PourCut::kDone);
  return c.shapes;
}

std::vector<PourFillShape> Outside(const std::vector<PointArray>& outlines, const std::array<int32_t, 4>& box,
                                   const std::array<int32_t, 4>& frame) {
  Collected c;
  EXPECT_EQ(DecomposeOutsideAreas(outlines, box, frame, c), PourCut::kDone);
  return c.shapes;
}

size_t Count(const std::vector<PourFillShape>& shapes, Kind kind) {
  size_t n = 0;
  for (const PourFillShape& s : shapes) n += s.kind == kind ? 1 : 0;
  return n;
}

bool InPolygon(double x, double y, const std::vector<Xy>& xy) {
  bool in = false;
  for (size_t i = 0, j = xy.size() - 1; i < xy.size(); j = i++) {
    if ((xy[i][1] > y) != (xy[j][1] > y) &&
        x < (xy[j][0] - xy[i][0]) * (y - xy[i][1]) / (xy[j][1] - xy[i][1]) + xy[i][0]) {
      in = !in;
    }
  }
  return in;
}

double Cross(double ax, double ay, double bx, double by, double px, double py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

bool InShapes(double x, double y, const std::vector<PourFillShape>& shapes) {
  for (const PourFillShape& s : shapes) {
    const int32_t* v = s.v;
    if (s.kind == Kind::kRectangle) {
      if (x >= v[0] && x <= v[0] + v[2] && y >= v[1] && y <= v[1] + v[3]) return true;
      continue;
    }
    const double ax = v[0], ay = v[1], bx = ax + v[2], by = ay + v[3], cx = ax + v[4], cy = ay + v[5];
    const double d1 = Cross(ax, ay, bx, by, x, y), d2 = Cross(bx, by, cx, cy, x, y),
                 d3 = Cross(cx, cy, ax, ay, x, y);
    if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
  }
  return false;
}

// The share of the polygon's raster that the shapes get wrong, either way;
// the sample points never fall on an edge of the outlines here.
double RasterMismatch(const std::vector<Xy>& xy, const std::vector<PourFillShape>& shapes, double size) {
  const int32_t n = 200;
  int32_t inside = 0, wrong = 0;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      const double x = (i + 0.37) * size / n, y = (j + 0.37) * size / n;
      const bool exact = InPolygon(x, y, xy);
      inside += exact ? 1 : 0;
      wrong += exact != InShapes(x, y, shapes) ? 1 : 0;
    }
  }
  return static_cast<double>(wrong) / inside;
}

TEST(PourCells, SimpleOutlines) {
  struct Case {
    const char* name;
    std::vector<Xy> xy;
    size_t rectangles, triangles;
  };
  const Case cases[] = {
      {"triangle", {{0, 0}, {0, 100000}, {100000, 0}}, 0, 1},
      {"rectangle", {{0, 0}, {0, 50000}, {0, 100000}, {200000, 100000}, {200000, 0}, {100000, 0}}, 1, 0},
      {"L", {{0, 0}, {0, 200000}, {100000, 200000}, {100000, 100000}, {200000, 100000}, {200000, 0}}, 3, 0},
  };
  for (const Case& c : cases) {
    const std::vector<PourFillShape> shapes = Inside(Outline(c.xy));
    EXPECT_EQ(Count(shapes, Kind::kRectangle), c.rectangles) << c.name;
    EXPECT_EQ(Count(shapes, Kind::kTriangle), c.triangles) << c.name;
    EXPECT_EQ(RasterMismatch(c.xy, shapes, 200000), 0) << c.name;
    EXPECT_EQ(SharedTriangles().size(), 1u);
  }
  const std::vector<PourFillShape> rectangle = Inside(Outline(cases[1].xy));
  ASSERT_EQ(rectangle.size(), 1u);
  EXPECT_EQ(
      (std::array<int32_t, 4>{rectangle[0].v[0], rectangle[0].v[1], rectangle[0].v[2], rectangle[0].v[3]}),
      (std::array<int32_t, 4>{0, 0, 200000, 100000}));
  EXPECT_TRUE(Inside(Outline({{0, 0}, {0, 100}})).empty());
}

TEST(PourCells, DiagonalEdgesBecomeHalfCellTriangles) {
  const std::vector<std::vector<Xy>> outlines = {
      // A rectangle with one corner cut off.
      {{0, 0}, {0, 100000}, {150000, 100000}, {200000, 50000}, {200000, 0}},
      // A pentagon of sloping edges.
      {{0, 40000}, {60000, 200000}, {190000, 150000}, {170000, 10000}, {50000, 0}},
      // A wedge pointing up and to the right, blunted before the cut.
      {{0, 0}, {0, 50000}, {180000, 190000}, {50000, 0}},
  };
  for (const std::vector<Xy>& xy : outlines) {
    const std::vector<PourFillShape> shapes = Inside(Outline(xy));
    EXPECT_GT(Count(shapes, Kind::kTriangle), 0u);
    EXPECT_LT(RasterMismatch(xy, shapes, 200000), 0.03) << xy.size();
  }
}

TEST(PourCells, FillOutsideTheAreas) {
  const std::vector<Xy> rectangle = {{100000, 100000}, {100000, 200000}, {300000, 200000}, {300000, 100000}};
  const std::vector<PourFillShape> margins =
      Outside({Outline(rectangle)}, {100000, 100000, 300000, 200000}, {0, 0, 400000, 300000});
  const int32_t expected[4][4] = {{0, 0, 100000, 300000},
                                  {300000, 0, 100000, 300000},
                                  {100000, 0, 200000, 100000},
                                  {100000, 200000, 200000, 100000}};
  ASSERT_EQ(margins.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(margins[k].kind, Kind::kRectangle);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(margins[k].v[i], expected[k][i]) << k;
  }
  // Without an area of any size the whole box lies outside.
  for (const std::vector<PointArray>& none : {std::vector<PointArray>{},
                                              {Outline({{0, 0}, {100000, 100000}})},
                                              {Outline({{0, 0}, {100000, 100000}, {200000, 200000}})}}) {
    const std::vector<PourFillShape> all =
        Outside(none, {220000000, 220000000, -220000000, -220000000}, {0, 0, 400000, 300000});
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ((std::array<int32_t, 4>{all[0].v[0], all[0].v[1], all[0].v[2], all[0].v[3]}),
              (std::array<int32_t, 4>{0, 0, 400000, 300000}));
  }

  // A sloping area: the fill and the area together cover the box, hardly overlapping.
  const std::vector<Xy> pentagon = {
      {0, 40000}, {60000, 200000}, {190000, 150000}, {170000, 10000}, {50000, 0}};
  const std::vector<PourFillShape> shapes =
      Outside({Outline(pentagon)}, {0, 0, 190000, 200000}, {0, 0, 200000, 200000});
  int32_t wrong = 0;
  const int32_t n = 200;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      const double x = (i + 0.5) * 1000, y = (j + 0.5) * 1000;
      wrong += InPolygon(x, y, pentagon) == InShapes(x, y, shapes) ? 1 : 0;
    }
  }
  EXPECT_LT(wrong, n * n * 3 / 100);
}

TEST(PourCells, CutsTooLargeToFinishAreRefusedWithNothingCut) {
  // Small outlines at coordinates of their own: 2,100 distinct x and y give
  // a grid of 4.4 million cells; 1,700 of them, 5,100 corners. Simple
  // triangles are cut near their sides only; bow ties, which cross
  // themselves, would have every cell of the grid tested and are refused.
  std::vector<PointArray> triangles, bowTies;
  for (int32_t k = 0; k < 1700; ++k) {
    const double x = k * 1000.0, y = k * 1000.0;
    triangles.push_back(Outline({{x, y}, {x + 100, y + 300}, {x + 300, y + 100}}));
    bowTies.push_back(Outline({{x, y}, {x + 300, y + 300}, {x + 300, y}, {x, y + 300}}));
  }
  const std::array<int32_t, 4> box{0, 0, 1700000, 1700000};
  Collected cut;
  EXPECT_EQ(DecomposeOutsideAreas(triangles, box, box, cut), PourCut::kDone);
  EXPECT_FALSE(cut.shapes.empty());
  for (const size_t count : {size_t{700}, size_t{1700}}) {
    const std::vector<PointArray> some(bowTies.begin(), bowTies.begin() + static_cast<std::ptrdiff_t>(count));
    Collected c;
    EXPECT_EQ(DecomposeOutsideAreas(some, box, box, c), PourCut::kTooComplex) << count;
    EXPECT_TRUE(c.shapes.empty());
    EXPECT_EQ(SharedTriangles().size(), 1u);
  }
}

TEST(PourCells, ASinkThatSaysStopEndsTheCut) {
  std::vector<Xy> star;
  for (int32_t k = 0; k < 48; ++k) {
    const double a = k * std::numbers::pi / 24, r = k % 2 == 0 ? 2000000 : 300000;
    star.push_back({std::round(2100000 + r * std::cos(a)), std::round(2100000 + r * std::sin(a))});
  }
  Collected all;
  ASSERT_EQ(DecomposePourArea(Outline(star), all), PourCut::kDone);
  // The blunted points add slivers no wider than 2,540 units.
  EXPECT_LT(RasterMismatch(star, all.shapes, 4200000), 0.03);
  for (const int32_t at : {1, 5, all.polls / 2}) {
    Collected some;
    some.stopAt = at;
    EXPECT_EQ(DecomposePourArea(Outline(star), some), PourCut::kStopped) << at;
    EXPECT_EQ(some.polls, at);
    EXPECT_EQ(SharedTriangles().size(), 1u);
  }
}

}  // namespace
}  // namespace layps

namespace layps {
namespace {

// Random star-shaped outlines (simple by construction), some with corners
// on a coarse grid so that many share an x or a y and sides run level or
// upright, and random pads and trace outlines that overlap each other.
class RandomOutlines {
 public:
  explicit RandomOutlines(uint32_t seed) : random_(seed) {}

  PointArray Star(int32_t corners, double radius, double snap) {
    std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi), r(0.2 * radius, radius);
    std::vector<double> angles(static_cast<size_t>(corners));
    for (double& a : angles) a = angle(random_);
    std::sort(angles.begin(), angles.end());
    std::vector<Xy> xy;
    for (double a : angles) {
      const double d = r(random_);
      xy.push_back({Snap(d * std::cos(a), snap), Snap(d * std::sin(a), snap)});
    }
    return Outline(xy);
  }
  // Pads (squares, octagons) and traces (turned rectangles) over a square.
  std::vector<PointArray> Holes(int32_t count, double side) {
    std::uniform_real_distribution<double> at(0, side), size(side / 200, side / 20),
        turn(0, std::numbers::pi);
    std::vector<PointArray> holes;
    for (int32_t k = 0; k < count; ++k) {
      const double cx = std::round(at(random_)), cy = std::round(at(random_)), h = std::round(size(random_));
      std::vector<Xy> xy;
      switch (k % 3) {
        case 0: xy = {{cx - h, cy - h}, {cx + h, cy - h}, {cx + h, cy + h}, {cx - h, cy + h}}; break;
        case 1:
          for (int32_t c = 0; c < 8; ++c) {
            const double a = std::numbers::pi / 8 + c * std::numbers::pi / 4;
            xy.push_back({std::round(cx + h * std::cos(a)), std::round(cy + h * std::sin(a))});
          }
          break;
        default: {
          const double a = turn(random_), l = 6 * h, w = h / 2;
          const double ux = std::cos(a), uy = std::sin(a);
          xy = {{std::round(cx - l * ux + w * uy), std::round(cy - l * uy - w * ux)},
                {std::round(cx + l * ux + w * uy), std::round(cy + l * uy - w * ux)},
                {std::round(cx + l * ux - w * uy), std::round(cy + l * uy + w * ux)},
                {std::round(cx - l * ux - w * uy), std::round(cy - l * uy + w * ux)}};
        }
      }
      holes.push_back(Outline(xy));
    }
    return holes;
  }

 private:
  static double Snap(double v, double step) { return step * std::round(v / step); }
  std::mt19937 random_;
};

bool SameShapes(const std::vector<PourFillShape>& a, const std::vector<PourFillShape>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& p, const auto& q) {
           return p.kind == q.kind && std::equal(std::begin(p.v), std::end(p.v), std::begin(q.v));
         });
}

// Testing only the cells near the sides gives the very shapes, in the very
// order, that testing every cell of the grid gives.
TEST(PourCells, CellsNearTheSidesCutAsEveryCellTested) {
  RandomOutlines random(11);
  for (int32_t corners : {10, 25, 60, 150, 300}) {
    for (double snap : {1.0, 127000.0, 500000.0}) {
      const PointArray star = random.Star(corners, 5000000, snap);
      Collected near, every;
      const PourCut a = DecomposePourArea(star, near, PourCellTests::kNearSides);
      const PourCut b = DecomposePourArea(star, every, PourCellTests::kEveryCell);
      EXPECT_EQ(a, b) << corners << " corners on " << snap;
      EXPECT_TRUE(SameShapes(near.shapes, every.shapes)) << corners << " corners on " << snap;
    }
  }
  for (int32_t holes : {3, 20, 60}) {
    const std::vector<PointArray> outlines = random.Holes(holes, 3000000);
    const std::array<int32_t, 4> box{0, 0, 3000000, 3000000}, frame{-100000, -100000, 3100000, 3100000};
    Collected near, every;
    EXPECT_EQ(DecomposeOutsideAreas(outlines, box, frame, near, PourCellTests::kNearSides),
              DecomposeOutsideAreas(outlines, box, frame, every, PourCellTests::kEveryCell));
    EXPECT_TRUE(SameShapes(near.shapes, every.shapes)) << holes << " holes";
  }
}

}  // namespace
}  // namespace layps
