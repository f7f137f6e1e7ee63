// Ear clipping of pour outlines, the triangle tests and the check of a pour
// boundary closed in the copper editor.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/services/polygon_fill.h"
#include "post/services/post_messages.h"

namespace layps {
namespace {

struct Xy {
  double x, y;
};

// Element 0 the zero translation, then the vertices; with `closed` the
// closing point repeats the first.
PointArray Points(const std::vector<Xy>& xy, bool closed) {
  // Vertices start at index 1, so a closed square has six elements: 0, its corners at 1 to 4 and
  // the first corner again at 5. Closing reads p[1], so the outline must have a vertex.
  PointArray p(1);
  for (const Xy& v : xy) p.push_back({0, v.x, v.y});
  if (closed) p.push_back(p[1]);
  return p;
}

// Half the absolute cross product of two sides, so winding does not matter and areas add up
// without cancelling: overlapping triangles make a sum too large, gaps one too small.
double TriangleArea(const TriangleRecord& t) {
  return std::abs((t.x2 - t.x1) * (t.y3 - t.y1) - (t.x3 - t.x1) * (t.y2 - t.y1)) / 2;
}

// The modulo joins the last vertex to the first, so the outline is passed without its closing
// point. The signed terms suit only outlines that do not cross themselves: the bow-tie below gives
// -10000 + 10000 = 0.
double ShoelaceArea(const std::vector<Xy>& xy) {
  double s = 0;
  for (size_t i = 0; i < xy.size(); ++i) {
    const Xy& a = xy[i];
    const Xy& b = xy[(i + 1) % xy.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return std::abs(s) / 2;
}

TriangleList Triangulate(const std::vector<Xy>& xy) {
  PointArray normal;
  NormalisePolygon(normal, Points(xy, true));
  // Element 0 is a placeholder the tests skip, so n triangles make a list of n + 1.
  TriangleList list(1);
  TriangulatePolygon(normal, list);
  return list;
}

TEST(PolygonFill, NormaliseStartsLeftAndTurnsClockwise) {
  PointArray out;
  // Counter-clockwise: the source order reversed.
  NormalisePolygon(out, Points({{10, 0}, {10, 10}, {0, 10}, {0, 0}}, true));
  // Six elements went in; the closing point is dropped and element 0 stays.
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[1].x, 0);
  EXPECT_EQ(out[1].y, 0);
  EXPECT_EQ(out[2].y, 10);
  EXPECT_EQ(out[3].x, 10);
  // Clockwise: rotated to the first of the two left corners.
  NormalisePolygon(out, Points({{10, 10}, {10, 0}, {0, 0}, {0, 10}}, true));
  EXPECT_EQ(out[1].x, 0);
  EXPECT_EQ(out[1].y, 0);
  EXPECT_EQ(out[2].y, 10);
  EXPECT_EQ(out[4].x, 10);
  EXPECT_EQ(out[4].y, 0);
  // Counter-clockwise with the first corner again as the last: reversed all
  // the same, so that its ears cover it.
  const std::vector<Xy> twice = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  NormalisePolygon(out, Points(twice, true));
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[2].x, 0);
  EXPECT_EQ(out[2].y, 10);
  double sum = 0;
  const TriangleList list = Triangulate(twice);
  for (size_t k = 1; k < list.size(); ++k) sum += TriangleArea(list[k]);
  EXPECT_EQ(sum, 100);
}

TEST(PolygonFill, EarsOfSquaresCollinearPointsAndTheL) {
  const std::vector<Xy> square = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  const TriangleList plain = Triangulate(square);
  ASSERT_EQ(plain.size(), 3u);
  const TriangleList collinear = Triangulate({{0, 0}, {0, 50}, {0, 100}, {100, 100}, {100, 0}});
  // Five vertices, yet still two triangles: (0, 50) lies on a straight side and yields no ear.
  ASSERT_EQ(collinear.size(), 3u);
  // Whichever diagonal is cut, both halves of the square have area 5000, so the order of the ears
  // does not matter.
  for (size_t k = 1; k < 3; ++k) EXPECT_EQ(TriangleArea(collinear[k]), TriangleArea(plain[k]));

  const std::vector<Xy> l = {{0, 0}, {0, 200}, {100, 200}, {100, 100}, {200, 100}, {200, 0}};
  const TriangleList ell = Triangulate(l);
  ASSERT_EQ(ell.size(), 5u);
  double sum = 0;
  for (size_t k = 1; k < ell.size(); ++k) sum += TriangleArea(ell[k]);
  EXPECT_EQ(sum, ShoelaceArea(l));
  // This point lies in the notch; an ear cut across the inner corner would cover it.
  EXPECT_FALSE(IsPointInTriangleList(150, 150, ell));
  EXPECT_TRUE(IsPointInTriangleList(150, 50, ell));
  EXPECT_TRUE(IsPointInTriangleList(100, 100, ell));  // the notch corner is on the border
}

TEST(PolygonFill, TriangleAreasSumToTheOutlineOnRandomSimplePolygons) {
  std::mt19937 random(30);
  std::uniform_real_distribution<double> radius(1000, 50000);
  for (int32_t round = 0; round < 40; ++round) {
    const int32_t n = 3 + round * 2;
    std::vector<Xy> xy;
    for (int32_t k = 0; k < n; ++k) {
      // Angles rise in even steps round the origin, with one radius each, so the sides do not
      // cross. With 81 vertices at the least radius, neighbours are still some 77 units apart, so
      // rounding by half a unit keeps their order.
      const double a = 2 * M_PI * k / n;
      const double r = radius(random);
      xy.push_back({std::round(r * std::cos(a)), std::round(r * std::sin(a))});
    }
    const TriangleList list = Triangulate(xy);
    double sum = 0;
    for (size_t k = 1; k < list.size(); ++k) sum += TriangleArea(list[k]);
    EXPECT_NEAR(sum, ShoelaceArea(xy), 1e-6 * ShoelaceArea(xy)) << "vertices " << n;
  }
}

TEST(PolygonFill, OutlinesThatCrossOrTouchThemselvesAreCutIntoTheirLoops) {
  struct Case {
    const char* name;
    std::vector<Xy> xy;
    // The loops' areas added without sign. The loop on a side makes 10000 + 40 * 40 / 2 = 10800.
    // The winged bow-tie crosses itself at about (45.45, 54.55), which would give 7545; with the
    // crossing at the whole point (45, 55) its loops are 2250 and 5275, the 7525 expected.
    double area;
  };
  const Case cases[] = {
      {"bow-tie", {{0, 0}, {0, 100}, {100, 0}, {100, 100}}, 5000},
      {"figure eight", {{50, 50}, {0, 0}, {0, 100}, {50, 50}, {100, 100}, {100, 0}}, 5000},
      {"loop on a side",
       {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {50, 0}, {70, -40}, {30, -40}, {50, 0}},
       10800},
      // A point on each wing of a bow-tie: no pass of the whole could take
      // every ear.
      {"winged bow-tie", {{0, 0}, {0, 100}, {100, 0}, {150, 50}, {100, 100}, {50, 60}}, 7525},
  };
  for (const Case& c : cases) {
    const TriangleList list = Triangulate(c.xy);
    double area = 0;
    for (size_t k = 1; k < list.size(); ++k) {
      EXPECT_GT(TriangleArea(list[k]), 0) << c.name;
      area += TriangleArea(list[k]);
    }
    EXPECT_NEAR(area, c.area, 1) << c.name;
  }
}

TEST(PolygonFill, PointInTriangleCountsBorderAndCorners) {
  struct Case {
    int32_t x, y;
    bool inside;
  };
  const Case cases[] = {{10, 10, true},  {0, 0, true},    {50, 0, true}, {50, 50, true},
                        {101, 0, false}, {60, 50, false}, {-1, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsPointInTriangle(c.x, c.y, 0, 0, 100, 0, 0, 100), c.inside) << c.x << "," << c.y;
    // The same triangle with its corners in the opposite winding must give the same answers.
    EXPECT_EQ(IsPointInTriangle(c.x, c.y, 0, 100, 100, 0, 0, 0), c.inside) << c.x << "," << c.y;
  }
}

TEST(PolygonFill, PourBoundaryCheck) {
  rt::testing::Fixture fixture;
  PostTitles() = PostTitleTexts{"Postprocessing", ""};
  struct Case {
    std::vector<Xy> xy;
    bool valid;
  };
  const Case cases[] = {
      {{{0, 0}, {0, 100}, {100, 0}}, true},
      {{{0, 0}, {50, 50}, {100, 100}}, false},                                // collinear
      {{{0, 0}, {0, 100}, {100, 0}, {100, 100}}, false},                      // bow-tie
      {{{0, 0}, {0, 100}, {50, 50}, {100, 100}, {100, 0}, {50, 50}}, false},  // a point visited twice
      {{{0, 0}, {0, 50}, {0, 100}, {100, 100}, {100, 0}}, true},
  };
  // The boxes pile up over the cases, so this is a running total: an invalid outline adds exactly
  // one, a valid one none.
  size_t boxes = 0;
  for (const Case& c : cases) {
    PointArray p = Points(c.xy, true);
    EXPECT_EQ(ValidatePourBoundary(p), c.valid) << c.xy.size();
    if (!c.valid) ++boxes;
    ASSERT_EQ(rt::TheUser().Boxes().size(), boxes);
    if (!c.valid) {
      EXPECT_EQ(rt::TheUser().Boxes().back().prompt,
                "Intersecting or Invalid boundaries of Copper Pour Area ");
    }
  }
}

TEST(PolygonFill, InsertedVertexKeepsTheFieldsOfTheOneItMoves) {
  PointArray p = Points({{0, 0}, {0, 100}, {100, 0}}, true);
  p[2].width = 7;
  InsertPolygonVertex(p, 2, 0, 50);
  // Element 0, three corners, the closing point and the new vertex. The vertex put in at 2 carries
  // the width 7 set there, and the old one moves on to 3.
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[2].y, 50);
  EXPECT_EQ(p[2].width, 7);
  EXPECT_EQ(p[3].y, 100);
}

}  // namespace
}  // namespace layps
