// Shape tests of copper areas: edges, points in polygons, touching shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "router/engine/shapes.h"

namespace {

using namespace lrt;

// The view borrows the vector's storage, so the vector must outlive it and must not be resized
// while it is in use.
PointsView View(const std::vector<Point>& p) { return PointsView{static_cast<int32_t>(p.size()), p.data()}; }

// ClassifyEdge puts the end with the smaller x first, and the smaller y first when both x are
// equal. The class tells a point, the two axis directions, the two exact diagonals and the two
// general slopes apart by one bit each. So (10,0)-(0,10) comes back starting at (0,10) with 16,
// the falling diagonal.
TEST(Shapes, EdgeClasses) {
  struct Case {
    Point p, q;
    int32_t cls;
    Point first;
  };
  const Case cases[] = {
      {{5, 5}, {5, 5}, 1, {5, 5}},    {{5, 9}, {5, 1}, 2, {5, 1}},   {{9, 5}, {1, 5}, 4, {1, 5}},
      {{9, 9}, {1, 1}, 8, {1, 1}},    {{0, 0}, {10, 3}, 32, {0, 0}}, {{10, 0}, {0, 10}, 16, {0, 10}},
      {{0, 10}, {3, 0}, 64, {0, 10}},
  };
  for (const Case& c : cases) {
    const OrderedEdge e = ClassifyEdge(c.p, c.q);
    EXPECT_EQ(e.edgeClass, c.cls);
    EXPECT_EQ(e.p, c.first);
  }
}

TEST(Shapes, PointsNearEdges) {
  struct Case {
    Point p, e1, e2;
    int64_t d;
    bool near;
  };
  // The limit is inclusive, and slanted distances are truncated before the comparison: 7.07 passes
  // at 7 and fails at 6. Past an end the reach is not round: (-3,-3) lies 4.24 from the end (0,0),
  // yet passes at 3 because neither axis is off by more than 3.
  const Case cases[] = {
      {{5, 3}, {0, 0}, {10, 0}, 3, true},
      {{5, 4}, {0, 0}, {10, 0}, 3, false},
      {{13, 0}, {0, 0}, {10, 0}, 3, true},
      {{14, 0}, {0, 0}, {10, 0}, 3, false},
      {{10, 0}, {0, 0}, {10, 10}, 7, true},
      {{10, 0}, {0, 0}, {10, 10}, 6, false},  // 10 x 0.7071
      {{0, 0}, {0, 10}, {10, 0}, 7, true},
      {{-3, -3}, {0, 0}, {10, 10}, 3, true},  // beyond the end, on the line
      {{0, 10}, {0, 0}, {30, 10}, 9, true},
      {{0, 10}, {0, 0}, {30, 10}, 8, false},  // 9.48 truncated to 9
  };
  for (const Case& c : cases)
    EXPECT_EQ(PointNearEdge(c.p, c.e1, c.e2, c.d), c.near) << c.p.x << "," << c.p.y << " d " << c.d;
  // The 3-4-5 triangle shows a straight-line distance with an inclusive limit. The last of the
  // three checks has a negative difference, which must count by its size.
  EXPECT_TRUE(PointsNear({0, 0}, {3, 4}, 5));
  EXPECT_FALSE(PointsNear({0, 0}, {3, 4}, 4));
  EXPECT_TRUE(PointsNear({0, 0}, {0, -4}, 4));
}

TEST(Shapes, EdgesMeeting) {
  struct Case {
    Point a1, a2, b1, b2;
    int64_t d;
    bool meet;
  };
  // Parallel exact diagonals are compared by their offset along x: those 2 apart fail at 1,
  // although their perpendicular distance of 1.41 would truncate to 1. The last two cases span
  // 4,000,000,000 units, more than an int32_t holds, and the product of two such spans exceeds an
  // int64_t as well, so narrower arithmetic in EdgesIntersect would break them.
  const Case cases[] = {
      {{0, 0}, {10, 0}, {5, 0}, {20, 0}, 0, true},  // collinear horizontal
      {{0, 0}, {10, 0}, {11, 0}, {20, 0}, 0, false},
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 0, true},   // crossing diagonals
      {{0, 0}, {10, 10}, {20, 0}, {15, 5}, 0, false},  // lines cross beyond both
      {{0, 0}, {10, 10}, {1, 0}, {11, 10}, 1, true},   // parallel rising, 1 apart along x
      {{0, 0}, {10, 10}, {2, 0}, {12, 10}, 1, false},
      {{5, -5}, {5, 5}, {0, 0}, {10, 10}, 0, true},      // vertical against a rising diagonal
      {{5, -5}, {5, 5}, {0, 10}, {10, 0}, 0, true},      // ... and a falling one
      {{5, -5}, {5, 5}, {0, 1}, {30, 11}, 0, true},      // vertical against a general slope
      {{0, 0}, {30, 10}, {0, 10}, {30, 0}, 0, true},     // two general slopes crossing
      {{0, 0}, {30, 10}, {60, 20}, {90, 30}, 0, false},  // collinear, apart
      {{0, 0}, {30, 10}, {15, 5}, {90, 30}, 0, true},    // collinear, overlapping
      {{0, 0}, {30, 10}, {0, 5}, {30, 15}, 0, false},    // parallel, 4.74 apart
      {{0, 0}, {30, 10}, {0, 5}, {30, 15}, 5, true},
      {{0, 0}, {30, 10}, {0, 5}, {30, 15}, 3, false},
      {{0, 0}, {30, 10}, {36, 16}, {66, 26}, 5, false},  // 3.79 apart, but beyond each other's ends
      {{7, 8}, {7, 8}, {0, 0}, {10, 10}, 0, true},       // a point edge 0.71 from a diagonal
      {{7, 9}, {7, 9}, {0, 0}, {10, 10}, 0, false},      // 1.41 away
      {{3, 3}, {8, 2}, {8, 2}, {20, 20}, 0, true},       // shared end point
      {{-2000000000, 0}, {2000000000, 1}, {-2000000000, 1}, {2000000000, 3}, 0, false},  // crossing far away
      {{-5, -2000000000}, {5, 2000000000}, {-2000000000, 0}, {2000000000, 1}, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EdgesIntersect(c.a1, c.a2, c.b1, c.b2, c.d), c.meet)
        << "(" << c.a1.x << "," << c.a1.y << ")-(" << c.a2.x << "," << c.a2.y << ") against (" << c.b1.x
        << "," << c.b1.y << ")-(" << c.b2.x << "," << c.b2.y << ")";
    // The same pair with its edges exchanged must give the same answer. The table lists mixed
    // pairs, such as a vertical against a slope, in one order only, so this call covers the other.
    EXPECT_EQ(EdgesIntersect(c.b1, c.b2, c.a1, c.a2, c.d), c.meet);
  }
}

TEST(Shapes, PointsInPolygons) {
  const std::vector<Point> diamond = {{0, 10}, {10, 0}, {20, 10}, {10, 20}};
  // A U shape whose gap runs from x 10 to 20 above y 10. A ray at y 10 meets the gap's floor
  // lengthwise, which must not upset the count of crossings.
  const std::vector<Point> notch = {{0, 0},   {30, 0},  {30, 30}, {20, 30},
                                    {20, 10}, {10, 10}, {10, 30}, {0, 30}};
  struct Case {
    const std::vector<Point>* polygon;
    Point p;
    int64_t d;
    bool inside;
  };
  // Being within d of an edge is enough to count as inside. The point (3,4) is outside the
  // diamond, 2.12 from the edge x + y = 10, and still passes at 3.
  const Case cases[] = {
      {&diamond, {5, 10}, 0, true},  // the ray runs through a corner
      {&diamond, {10, 10}, 0, true},  {&diamond, {1, 1}, 0, false},
      {&diamond, {3, 4}, 3, true},                                   // near an edge: inside without counting
      {&diamond, {25, 10}, 0, false}, {&notch, {15, 20}, 0, false},  // in the notch
      {&notch, {5, 20}, 0, true},     {&notch, {5, 10}, 0, true},    // the ray runs along a horizontal edge
      {&notch, {15, 10}, 0, true},                                   // on the edge
      {&notch, {-1, 10}, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PointInPolygon(c.p, View(*c.polygon), c.d), c.inside) << c.p.x << "," << c.p.y;
  // A polygon of no points contains nothing, however large the tolerance, and its null pointer
  // must not be read.
  EXPECT_FALSE(PointInPolygon({0, 0}, PointsView{0, nullptr}, 100));
  const Point quad[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // The quad's top edge is at y 10, so (5,12) is 2 outside: refused at 1, accepted at 2.
  EXPECT_TRUE(PointInQuad({5, 10}, quad, 0));
  EXPECT_FALSE(PointInQuad({5, 12}, quad, 1));
  EXPECT_TRUE(PointInQuad({5, 12}, quad, 2));
}

TEST(Shapes, PointInPolygonAgreesWithTheWindingNumber) {
  // Random star-shaped polygons with corners on a coarse grid, so that rays
  // often pass through corners and along edges; points off the boundary,
  // against the winding number.
  std::mt19937 g(7);
  std::uniform_int_distribution<int32_t> radius(2, 10), coord(-12, 12);
  for (int32_t round = 0; round < 300; ++round) {
    std::vector<Point> poly;
    // The corner count cycles through 3 to 11 as the rounds go on.
    const int32_t n = 3 + round % 9;
    for (int32_t i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / n;
      const int32_t r = radius(g);
      poly.push_back({static_cast<int32_t>(std::lround(r * std::cos(a))) * 10,
                      static_cast<int32_t>(std::lround(r * std::sin(a))) * 10});
    }
    for (int32_t k = 0; k < 40; ++k) {
      const Point p{coord(g) * 10, coord(g) * 10};
      bool onEdge = false;
      for (int32_t i = 0; i < n; ++i) {
        const Point a = poly[i], b = poly[(i + 1) % n];
        // Distances are truncated: a point less than 1 from an edge is on it.
        const double len = std::hypot(double(b.x - a.x), double(b.y - a.y));
        // t is the place on the edge nearest to p, held between its two ends. For the edge
        // (0,0)-(20,0) and p (30,0) the raw value is 1.5, cut to 1, so the distance is taken to
        // the end (20,0) and is 10.
        const double t = std::clamp(
            ((p.x - a.x) * double(b.x - a.x) + (p.y - a.y) * double(b.y - a.y)) / (len * len), 0.0, 1.0);
        if (std::hypot(a.x + t * (b.x - a.x) - p.x, a.y + t * (b.y - a.y) - p.y) < 1) onEdge = true;
      }
      // On the boundary the winding number gives no clear answer, while PointInPolygon counts such
      // points as inside even at tolerance 0, so the two can't be compared there.
      if (onEdge) continue;
      double turn = 0;
      for (int32_t i = 0; i < n; ++i) {
        const Point a = poly[i], b = poly[(i + 1) % n];
        // The remainder brings each angle step into -pi to pi. Going from 170 to -170 degrees is
        // then a step of 20 rather than -340, which would spoil the sum by a full turn.
        turn += std::remainder(std::atan2(double(b.y - p.y), double(b.x - p.x)) -
                                   std::atan2(double(a.y - p.y), double(a.x - p.x)),
                               2 * M_PI);
      }
      // Rounding absorbs the floating-point error of the sum. An odd number of turns means inside,
      // as with counted crossings; comparing with 0 rather than 1 also accepts -1, since -1 % 2 is
      // -1.
      const bool inside = std::lround(turn / (2 * M_PI)) % 2 != 0;
      ASSERT_EQ(PointInPolygon(p, View(poly), 0), inside)
          << "round " << round << " point " << p.x << "," << p.y;
    }
  }
}

TEST(Shapes, PolygonsAndQuadrilateralsTouching) {
  const std::vector<Point> outer = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const std::vector<Point> inner = {{40, 40}, {60, 40}, {60, 60}};
  const std::vector<Point> beside = {{101, 0}, {150, 0}, {150, 50}};
  const std::vector<Point> apart = {{102, 0}, {150, 0}, {150, 50}};
  // The triangle lies wholly within the square and no edges meet, so containment must be found
  // separately, whichever polygon is passed first.
  EXPECT_TRUE(PolygonsTouch(View(outer), View(inner)));
  EXPECT_TRUE(PolygonsTouch(View(inner), View(outer)));
  EXPECT_TRUE(PolygonsTouch(View(outer), View(beside)));  // the tolerance is 1
  EXPECT_FALSE(PolygonsTouch(View(outer), View(apart)));
  EXPECT_FALSE(PolygonsTouch(View(outer), PointsView{0, nullptr}));

  const Point small[4] = {{45, 45}, {55, 45}, {55, 55}, {45, 55}};
  const Point big[4] = {{-10, -10}, {110, -10}, {110, 110}, {-10, 110}};
  const Point away[4] = {{120, 0}, {130, 0}, {130, 10}, {120, 10}};
  EXPECT_TRUE(PolygonTouchesQuad(View(outer), small, 0));
  EXPECT_TRUE(PolygonTouchesQuad(View(inner), big, 0));
  EXPECT_FALSE(PolygonTouchesQuad(View(outer), away, 0));
  // The quad starts at x 120 and the square ends at x 100, so a tolerance of exactly 20 bridges
  // the gap.
  EXPECT_TRUE(PolygonTouchesQuad(View(outer), away, 20));
  EXPECT_TRUE(QuadsTouch(small, big, 0));
  EXPECT_FALSE(QuadsTouch(small, away, 0));
  EXPECT_TRUE(PolygonTouchesLine({-50, 50}, {150, 50}, View(outer), 0));
  // Both ends of the line lie beyond the square's sides, so the answer rests on the distance
  // between edges: 5, from y 105 to the side at y 100.
  EXPECT_FALSE(PolygonTouchesLine({-50, 105}, {150, 105}, View(outer), 4));
  EXPECT_TRUE(PolygonTouchesLine({-50, 105}, {150, 105}, View(outer), 5));
}

TEST(Shapes, ItemShapesPlacedAtNodes) {
  // A 100 x 20 rectangle at the pad origin, turned 90 degrees by the node,
  // mirrored, at (1000, 2000).
  std::optional<Shape> s =
      MakeItemShape(PadStackItemEntry{0, 0, 100, 20, 0, kShapeRectangle, 0}, 90, true, Point{1000, 2000});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->kind, kKindQuadFromRectangle);
  const std::vector<Point> corners(s->p, s->p + 4);
  // The corner (100,20) turns to (-20,100), mirroring negates x to give (20,100), and the node's
  // position makes it (1020,2100). Mirroring before the same turn would send (100,0) to
  // (1000,1900) instead of (1000,2100).
  EXPECT_EQ(corners, (std::vector<Point>{{1000, 2000}, {1000, 2100}, {1020, 2100}, {1020, 2000}}));
  // Its own angle turns it about its first corner.
  s = MakeItemShape(PadStackItemEntry{10, 10, 110, 30, 90, kShapeRectangle, 0}, 0, false, Point{0, 0});
  ASSERT_TRUE(s);
  // Relative to the first corner (10,10), the opposite one is (100,20). It turns to (-20,100) and
  // so lands on (-10,110), while (10,10) stays put.
  EXPECT_EQ(std::vector<Point>(s->p, s->p + 4),
            (std::vector<Point>{{10, 10}, {10, 110}, {-10, 110}, {-10, 10}}));
  s = MakeItemShape(PadStackItemEntry{0, 0, 5, 0, 0, kShapeSquare, 0}, 0, false, Point{100, 100});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->kind, kKindQuadFromSquare);
  EXPECT_EQ(s->p[2], (Point{105, 105}));
  // The fifth number is a line's width, whereas for the rectangles above it is the angle.
  s = MakeItemShape(PadStackItemEntry{-50, 0, 50, 0, 8, kShapeLine, 0}, 0, false, Point{0, 0});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width, 8);
  s = MakeItemShape(PadStackItemEntry{3, 4, 7, 0, 0, kShapeCircle, 0}, 0, true, Point{0, 0});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->p[0], (Point{-3, 4}));
  // A shape code of 3 yields no shape, so callers must test the result before using it.
  EXPECT_FALSE(MakeItemShape(PadStackItemEntry{0, 0, 1, 1, 0, 3, 0}, 0, false, Point{0, 0}));
}

TEST(Shapes, ShapesIntersectByKind) {
  const std::vector<Point> area = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  Shape circle{kKindCircle, {{150, 50}}, 49, 0, {}};
  Shape line{kKindLine, {{102, 200}, {102, -200}}, 0, 3, {}};
  Shape polygon{kKindPolygon, {}, 0, 10, View(area)};
  Shape quad{kKindQuadFromSquare, {{90, 90}, {110, 90}, {110, 110}, {90, 110}}, 0, 0, {}};
  // The circle's centre is 50 from the side at x 100, so radius 49 falls short and 50 touches. The
  // polygon's own width of 10 adds no reach, or 49 would be enough.
  EXPECT_FALSE(ShapesIntersect(circle, polygon));
  circle.radius = 50;
  EXPECT_TRUE(ShapesIntersect(circle, polygon));
  EXPECT_TRUE(ShapesIntersect(polygon, circle));
  EXPECT_FALSE(ShapesIntersect(line, polygon));  // 2 away, half width 1
  // Half of 3 truncates to 1, short of the gap of 2 between x 100 and 102; a width of 4 gives
  // exactly 2.
  line.width = 4;
  EXPECT_TRUE(ShapesIntersect(line, polygon));
  EXPECT_TRUE(ShapesIntersect(circle, line));
  EXPECT_TRUE(ShapesIntersect(quad, polygon));
  EXPECT_TRUE(ShapesIntersect(quad, line));
  // A shape of kind 3 intersects nothing, yet the last check below counts it as inside the
  // polygon, so the two answers are not opposites.
  Shape other{3, {}, 0, 0, {}};
  EXPECT_FALSE(ShapesIntersect(other, polygon));

  Shape pad{kKindCircle, {{50, 50}}, 30, 0, {}};
  EXPECT_TRUE(ShapeInsidePolygon(pad, View(area)));
  // The centre is still inside, but only 20 from the side at x 100, so the radius of 30 sticks
  // out. The whole shape has to fit, not just its centre.
  pad.p[0] = {80, 50};
  EXPECT_FALSE(ShapeInsidePolygon(pad, View(area)));
  EXPECT_FALSE(ShapeInsidePolygon(quad, View(area)));
  EXPECT_TRUE(ShapeInsidePolygon(other, View(area)));
}

}  // namespace
