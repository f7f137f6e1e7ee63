/*
 * Places pad-stack items on the board as shapes and decides whether two shapes touch or a shape
 * lies inside a polygon. ShapesIntersect picks a test by the two kinds and turns radii and half
 * line widths into one tolerance, so the tests below it see bare points and edges. The polygon and
 * quad tests go from coarse to fine: bounding boxes first, then edges, then containment, which
 * edges alone can miss. They come down to PointNearEdge and EdgesIntersect, which use ClassifyEdge
 * to give each edge direction its own formula. No state is kept between calls.
 */
#include "router/engine/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "router/engine/geometry.h"

namespace lrt {

namespace {

int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

// A crossing computed in floating point, truncated toward zero; nearly
// parallel lines can put it far beyond any board, where it is held.
int64_t Truncate(double v) {
  // The limit stays below the int64_t maximum of about 9.2e18, because casting a double outside
  // the integer's range is undefined.
  constexpr double kFar = 4.0e18;
  return static_cast<int64_t>(std::clamp(v, -kFar, kFar));
}

// Boxes whose gap along x or y exceeds `gap` are apart. A tolerance is the
// largest gap between the two shapes, so the boxes are compared with it once,
// not each grown by it.
bool BoxesWithin(const BoundingBox& a, const BoundingBox& b, int64_t gap) {
  // The comparison is inclusive and made per axis: with a.x1 = 100 and b.x0 = 110 a gap of 10
  // passes and 9 does not. The sums are widened to 64 bits, since a coordinate near the int32_t
  // limit would overflow when the gap is added.
  return int64_t{a.x1} + gap >= b.x0 && int64_t{b.x1} + gap >= a.x0 && int64_t{a.y1} + gap >= b.y0 &&
         int64_t{b.y1} + gap >= a.y0;
}

// (b - a) x (c - a), exactly.
__int128 Cross(Point a, Point b, Point c) {
  // Each difference of two coordinates can need 33 bits, so the products can exceed 64 bits. Being
  // exact, the result is zero only when the three points really are collinear.
  return __int128{int64_t{b.x} - a.x} * (int64_t{c.y} - a.y) -
         __int128{int64_t{b.y} - a.y} * (int64_t{c.x} - a.x);
}

// These three classes fill their bounding box completely, so for them a box comparison is already
// the full answer.
bool AxisLike(int32_t c) { return c == kEdgePoint || c == kEdgeVertical || c == kEdgeHorizontal; }
bool Diagonal45(int32_t c) { return c == kEdgeRising45 || c == kEdgeFalling45; }

struct Crossing {
  int64_t x, y;
};

// Where a vertical or horizontal edge (a1, a2) meets the line of the 45-degree
// edge b (b1 its left end), following the diagonal.
Crossing AxisAgainst45(Point a1, int32_t ca, Point b1, int32_t cb) {
  // Along a 45-degree line y changes by one for each unit of x. With b starting at (0, 0), a
  // vertical edge at x = 30 meets a rising line at (30, 30) and a falling one at (30, -30). Point
  // edges must be handled before this call, as anything not vertical is taken as horizontal.
  const int64_t slope = cb == kEdgeRising45 ? 1 : -1;
  if (ca == kEdgeVertical) return {a1.x, b1.y + (int64_t{a1.x} - b1.x) * slope};
  return {b1.x + (int64_t{a1.y} - b1.y) * slope, a1.y};
}

// Where a vertical or horizontal edge meets the line of a general edge.
Crossing AxisAgainstGeneral(Point a1, int32_t ca, Point b1, Point b2) {
  // Neither dx nor dy is zero here: a general edge is by its class neither vertical nor
  // horizontal, so both divisions are defined.
  const double dx = double(b2.x) - b1.x, dy = double(b2.y) - b1.y;
  if (ca == kEdgeVertical) return {a1.x, Truncate(b1.y + (double(a1.x) - b1.x) * dy / dx)};
  return {Truncate(b1.x + (double(a1.y) - b1.y) * dx / dy), a1.y};
}

// The crossing belongs to the endless lines, so it counts only if it falls on both edges. As it
// already lies on each line, being within the edge's box, grown by d, is enough to show that.
bool CrossingNearBoth(Crossing x, const BoundingBox& a, const BoundingBox& b, int64_t d) {
  auto near = [&](const BoundingBox& box) {
    return x.x >= box.x0 - d && x.x <= box.x1 + d && x.y >= box.y0 - d && x.y <= box.y1 + d;
  };
  return near(a) && near(b);
}

template <class F>
bool AnyEdge(PointsView polygon, F f) {
  // The modulo closes the outline by joining the last point to the first. The walk stops at the
  // first edge for which f returns true, so a callback that must see every edge has to return
  // false.
  for (int32_t i = 0; i < polygon.count; ++i)
    if (f(polygon.points[i], polygon.points[(i + 1) % polygon.count])) return true;
  return false;
}

template <class F>
bool AnyPoint(PointsView polygon, F f) {
  return std::any_of(polygon.points, polygon.points + polygon.count, f);
}

PointsView QuadView(Quad quad) { return PointsView{4, quad.data()}; }

}  // namespace

BoundingBox PointsBox(Point p, Point q) {
  return BoundingBox{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

// The optional is dereferenced unchecked because PolygonBox gives none only for an empty outline,
// and a quad view has four points.
BoundingBox QuadBox(Quad quad) { return *PolygonBox(QuadView(quad)); }

std::optional<BoundingBox> PolygonBox(PointsView polygon) {
  if (polygon.count <= 0) return std::nullopt;
  BoundingBox box = PointsBox(polygon.points[0], polygon.points[0]);
  for (int32_t i = 1; i < polygon.count; ++i) {
    const Point& p = polygon.points[i];
    box = BoundingBox{std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x),
                      std::max(box.y1, p.y)};
  }
  return box;
}

bool PointInBoxTol(Point p, const BoundingBox& box, int64_t d) {
  return box.x0 - d <= p.x && p.x <= box.x1 + d && box.y0 - d <= p.y && p.y <= box.y1 + d;
}

// Orders the ends as well as naming the direction: vertical edges run from low to high y, others
// from left to right, so the sign of dy alone tells rising from falling. (10, 0)-(0, 10) comes
// back as (0, 10)-(10, 0), falling at 45 degrees. Callers must go on with the returned ends, since
// the class holds for that order.
OrderedEdge ClassifyEdge(Point p, Point q) {
  if (p == q) return {p, q, kEdgePoint};
  if (p.x == q.x) {
    if (q.y < p.y) std::swap(p, q);
    return {p, q, kEdgeVertical};
  }
  if (q.x < p.x) std::swap(p, q);
  if (p.y == q.y) return {p, q, kEdgeHorizontal};
  const int64_t dx = int64_t{q.x} - p.x, dy = int64_t{q.y} - p.y;
  if (dy > 0) return {p, q, dx == dy ? kEdgeRising45 : kEdgeRising};
  return {p, q, dx == -dy ? kEdgeFalling45 : kEdgeFalling};
}

// Points sharing a coordinate are compared in integers, others by straight distance. A distance
// equal to d is near: offsets of 3 and 4 pass with d = 5.
bool PointsNear(Point p, Point q, int64_t d) {
  if (p.x == q.x) return d >= Abs(int64_t{p.y} - q.y);
  if (p.y == q.y) return d >= Abs(int64_t{p.x} - q.x);
  return double(d) >= std::hypot(double(p.x) - q.x, double(p.y) - q.y);
}

bool PointNearEdge(Point p, Point e1, Point e2, int64_t d) {
  const OrderedEdge edge = ClassifyEdge(e1, e2);
  e1 = edge.p;
  e2 = edge.q;
  const int32_t c = edge.edgeClass;
  // This settles point, vertical and horizontal edges, which reach the default case below. Their
  // reach is therefore a box with square corners: for (0, 0)-(100, 0) and d = 10, the point (110,
  // 10) is still near.
  if (!PointInBoxTol(p, PointsBox(e1, e2), d)) return false;
  switch (c) {
    case kEdgeRising45:
    case kEdgeFalling45: {
      // The edge's x at the point's height, on the edge's own line (also just
      // beyond its ends, within the tolerance).
      const int64_t rise = int64_t{p.y} - e1.y;
      // The sideways offset times 1/sqrt(2) is the perpendicular distance. For an edge from (0, 0)
      // to (100, 100) and the point (20, 5), lineX is 5, the offset 15 and the distance 10.6, cut
      // to 10, so d = 10 is a hit.
      const int64_t lineX = e1.x + (c == kEdgeRising45 ? rise : -rise);
      return d >= static_cast<int64_t>(double(Abs(p.x - lineX)) * 0.7071067811865);
    }
    case kEdgeRising:
    case kEdgeFalling: {
      // n is the cross product of the edge and the vector from e1 to p. Divided by the edge's
      // length it gives the perpendicular distance. The products are summed in 128 bits because
      // they nearly cancel when p is close to the line.
      const __int128 n = __int128{e2.y} * e1.x - __int128{e2.x} * e1.y +
                         __int128{int64_t{e2.x} - e1.x} * p.y + __int128{int64_t{e1.y} - e2.y} * p.x;
      const double dx = double(e2.x) - e1.x, dy = double(e1.y) - e2.y;
      const double distance = std::fabs(static_cast<double>(n)) / std::sqrt(dx * dx + dy * dy);
      // The fraction is dropped, so a distance of 10.9 still counts as near with d = 10.
      return double(d) >= std::trunc(distance);
    }
    default: return true;
  }
}

bool EdgesIntersect(Point a1, Point a2, Point b1, Point b2, int64_t d) {
  const BoundingBox boxA = PointsBox(a1, a2), boxB = PointsBox(b1, b2);
  if (!BoxesWithin(boxA, boxB, d)) return false;
  // A shared end point is a touch whatever the directions, so no crossing needs to be computed.
  if (a1 == b1 || a1 == b2 || a2 == b1 || a2 == b2) return true;
  const OrderedEdge a = ClassifyEdge(a1, a2), b = ClassifyEdge(b1, b2);
  a1 = a.p;
  a2 = a.q;
  b1 = b.p;
  b2 = b.q;
  const int32_t ca = a.edgeClass, cb = b.edgeClass;
  // Both edges equal their bounding boxes, and BoxesWithin has already found those close enough.
  if (AxisLike(ca) && AxisLike(cb)) return true;
  // A point edge (two equal outline points) against a slanted edge.
  if (ca == kEdgePoint) return PointNearEdge(a1, b1, b2, d);
  // Point edges must leave before the crossing formulas, which need a direction for each edge.
  if (cb == kEdgePoint) return PointNearEdge(b1, a1, a2, d);

  Crossing x{};
  if ((AxisLike(ca) || Diagonal45(ca)) && (AxisLike(cb) || Diagonal45(cb))) {
    if (AxisLike(ca)) {
      x = AxisAgainst45(a1, ca, b1, cb);
    } else if (AxisLike(cb)) {
      x = AxisAgainst45(b1, cb, a1, ca);
    } else if (ca == cb && ca == kEdgeRising45) {
      return d >= Abs((int64_t{b1.x} - b1.y) - (int64_t{a1.x} - a1.y));
    } else if (ca == cb) {
      return d >= Abs((int64_t{b1.x} + b1.y) - (int64_t{a1.x} + a1.y));
    } else if (ca == kEdgeRising45) {
      // x + y is constant along the falling edge and grows by two per step along the rising one,
      // hence the half. For a from (0, 0) and b from (0, 10), w is 5 and the crossing (5, 5). The
      // other order below does the same with x - y.
      const int64_t w = ((int64_t{b1.x} + b1.y) - (int64_t{a1.x} + a1.y)) / 2;
      x = {a1.x + w, a1.y + w};
    } else {
      const int64_t w = ((int64_t{b1.x} - b1.y) - (int64_t{a1.x} - a1.y)) / 2;
      x = {a1.x + w, a1.y - w};
    }
  } else if (AxisLike(ca)) {
    x = AxisAgainstGeneral(a1, ca, b1, b2);
  } else if (AxisLike(cb)) {
    x = AxisAgainstGeneral(b1, cb, a1, a2);
  } else {
    // Each line as xFactor x + yFactor y = constant.
    const double xFactorA = double(a2.y) - a1.y, yFactorA = double(a1.x) - a2.x;
    const double constantA = xFactorA * a1.x + yFactorA * a1.y;
    const double xFactorB = double(b2.y) - b1.y, yFactorB = double(b1.x) - b2.x;
    const double constantB = xFactorB * b1.x + yFactorB * b1.y;
    const double det = xFactorA * yFactorB - xFactorB * yFactorA;
    // Cramer's rule gives the crossing unless the determinant is zero, which means parallel edges.
    // Cross then separates edges on one line from edges side by side.
    if (det != 0) {
      x = {Truncate((yFactorB * constantA - yFactorA * constantB) / det),
           Truncate((xFactorA * constantB - xFactorB * constantA) / det)};
    } else if (Cross(a1, a2, b1) == 0) {
      // Collinear: the later start lies on both when they overlap.
      x = a1.x >= b1.x ? Crossing{a1.x, a1.y} : Crossing{b1.x, b1.y};
    } else {
      // Parallel lines never cross, but two edges side by side can lie within
      // the tolerance; parallel edges come nearest at an end point of one.
      return PointNearEdge(a1, b1, b2, d) || PointNearEdge(a2, b1, b2, d) || PointNearEdge(b1, a1, a2, d) ||
             PointNearEdge(b2, a1, a2, d);
    }
  }
  return CrossingNearBoth(x, boxA, boxB, d);
}

bool PointInPolygon(Point p, PointsView polygon, int64_t d) {
  const std::optional<BoundingBox> box = PolygonBox(polygon);
  if (!box || !PointInBoxTol(p, *box, d)) return false;
  // Testing the edges first makes a point on the outline, or outside it by no more than d, count
  // as inside. The ray count below then only has to settle points clear of every edge.
  if (AnyEdge(polygon, [&](Point a, Point b) { return PointNearEdge(p, a, b, d); })) return true;
  // Crossings of the ray to the right of p, each edge taken half-open in y so
  // that a ray through a corner counts it once, and a corner it only touches
  // zero or two times.
  bool inside = false;
  AnyEdge(polygon, [&](Point a, Point b) {
    if ((a.y > p.y) != (b.y > p.y)) {
      const __int128 lhs = __int128{int64_t{p.y} - a.y} * (int64_t{b.x} - a.x);
      const __int128 rhs = __int128{int64_t{p.x} - a.x} * (int64_t{b.y} - a.y);
      // Compares the edge's x at the height of p with p.x without dividing. Multiplying by b.y -
      // a.y turns the comparison round when the edge runs downward. For p = (4, 5) and the edge
      // (10, 0)-(10, 10), lhs is 0 and rhs -60, so the edge lies to the right and flips the state.
      if (b.y > a.y ? lhs > rhs : lhs < rhs) inside = !inside;
    }
    return false;
  });
  return inside;
}

bool PointInQuad(Point p, Quad quad, int64_t d) { return PointInPolygon(p, QuadView(quad), d); }

bool PolygonTouchesLine(Point l1, Point l2, PointsView polygon, int64_t d) {
  const std::optional<BoundingBox> box = PolygonBox(polygon);
  if (!box || !BoxesWithin(PointsBox(l1, l2), *box, d)) return false;
  // Finds a line wholly inside the polygon, which meets no edge. A line passing through with both
  // ends outside is left to the edge test.
  if (PointInPolygon(l1, polygon, d) || PointInPolygon(l2, polygon, d)) return true;
  return AnyEdge(polygon, [&](Point a, Point b) { return EdgesIntersect(l1, l2, a, b, d); });
}

bool QuadTouchesLine(Point l1, Point l2, Quad quad, int64_t d) {
  return PolygonTouchesLine(l1, l2, QuadView(quad), d);
}

bool PolygonsTouch(PointsView p, PointsView q) {
  const std::optional<BoundingBox> bp = PolygonBox(p), bq = PolygonBox(q);
  // Polygon pairs use a fixed tolerance of one unit in all steps, so outlines one unit apart still
  // touch.
  if (!bp || !bq || !BoxesWithin(*bp, *bq, 1)) return false;
  if (AnyEdge(p, [&](Point a1, Point a2) {
        return AnyEdge(q, [&](Point b1, Point b2) { return EdgesIntersect(a1, a2, b1, b2, 1); });
      }))
    return true;
  // Either may lie wholly inside the other.
  return AnyPoint(q, [&](Point x) { return PointInPolygon(x, p, 1); }) ||
         AnyPoint(p, [&](Point x) { return PointInPolygon(x, q, 1); });
}

bool PolygonTouchesQuad(PointsView polygon, Quad quad, int64_t d) {
  const std::optional<BoundingBox> box = PolygonBox(polygon);
  if (!box || !BoxesWithin(*box, QuadBox(quad), d)) return false;
  if (AnyEdge(polygon, [&](Point a, Point b) { return QuadTouchesLine(a, b, quad, d); })) return true;
  if (AnyPoint(polygon, [&](Point x) { return PointInQuad(x, quad, 0); })) return true;
  // A quad wholly inside the polygon may come near none of its edges, so its corners are tested
  // against the polygon's area.
  return AnyPoint(QuadView(quad), [&](Point x) { return PointInPolygon(x, polygon, 0); });
}

bool QuadsTouch(Quad a, Quad b, int64_t d) {
  if (!BoxesWithin(QuadBox(a), QuadBox(b), d)) return false;
  if (AnyEdge(QuadView(a), [&](Point p, Point q) { return QuadTouchesLine(p, q, b, d); })) return true;
  return AnyPoint(QuadView(a), [&](Point x) { return PointInQuad(x, b, 0); }) ||
         AnyPoint(QuadView(b), [&](Point x) { return PointInQuad(x, a, 0); });
}

// The item's fields change meaning with its shape: a, b is the centre of a circle or square, with
// c the radius or half side. For a rectangle a, b and c, d are opposite corners and e its own
// angle. For a line they are the ends and e the width. Other shapes give none.
std::optional<Shape> MakeItemShape(const PadStackItemEntry& item, int32_t angle, bool mirror, Point node) {
  auto place = [&](int64_t x, int64_t y) {
    const Point p = RotateOffset(Point{static_cast<int32_t>(x), static_cast<int32_t>(y)}, angle, mirror);
    return Point{static_cast<int32_t>(int64_t{p.x} + node.x), static_cast<int32_t>(int64_t{p.y} + node.y)};
  };
  Shape out{};
  switch (item.shape) {
    case kShapeCircle:
      out.kind = kKindCircle;
      out.p[0] = place(item.a, item.b);
      out.radius = item.c;
      return out;
    case kShapeRectangle: {
      // The rectangle turned about its first corner by its own angle.
      auto corner = [&](int32_t dx, int32_t dy) {
        // The item's own turn comes first and is never mirrored. Then place applies the angle and
        // mirroring passed in and moves the corner to the node.
        const Point turned = RotateOffset(Point{dx, dy}, item.e, false);
        return place(int64_t{item.a} + turned.x, int64_t{item.b} + turned.y);
      };
      const int32_t w = item.c - item.a, h = item.d - item.b;
      out.kind = kKindQuadFromRectangle;
      out.p[0] = corner(0, 0);
      out.p[1] = corner(w, 0);
      out.p[2] = corner(w, h);
      out.p[3] = corner(0, h);
      return out;
    }
    case kShapeSquare: {
      // With a = b = 0 and c = 50 the corners before placing run from (-50, -50) to (50, 50), a
      // side of 100. The sums are made in 64 bits and narrowed in place.
      const int64_t a = item.a, b = item.b, c = item.c;
      out.kind = kKindQuadFromSquare;
      out.p[0] = place(a - c, b - c);
      out.p[1] = place(a + c, b - c);
      out.p[2] = place(a + c, b + c);
      out.p[3] = place(a - c, b + c);
      return out;
    }
    case kShapeLine:
      out.kind = kKindLine;
      out.p[0] = place(item.a, item.b);
      out.p[1] = place(item.c, item.d);
      out.width = item.e;
      return out;
    default: return std::nullopt;
  }
}

bool ShapesIntersect(const Shape& s, const Shape& t) {
  auto isQuad = [](const Shape& x) {
    return x.kind == kKindQuadFromRectangle || x.kind == kKindQuadFromSquare;
  };
  auto group = [&](const Shape& x) {
    if (x.kind == kKindCircle) return 0;
    if (x.kind == kKindLine) return 1;
    if (x.kind == kKindPolygon) return 2;
    return isQuad(x) ? 3 : -1;
  };
  const int32_t gs = group(s), gt = group(t);
  // A circle is its centre and a line its middle axis, so their extent goes into the tolerance:
  // radius 30 against a line of width 20 gives 30 + 10 = 40. An odd width loses its half unit.
  const int64_t rs = s.radius, rt = t.radius, hs = s.width / 2, ht = t.width / 2;
  // The two groups form one number, first shape times four plus second: a line (1) against a quad
  // (3) is case 7. The mirrored pair is case 13, which calls the same test with the shapes
  // swapped, so a new group needs both orders.
  switch (gs * 4 + gt) {
    case 0: return PointsNear(s.p[0], t.p[0], rs + rt);
    case 1: return PointNearEdge(s.p[0], t.p[0], t.p[1], rs + ht);
    case 2: return PointInPolygon(s.p[0], t.polygon, rs);
    case 3: return PointInQuad(s.p[0], t.p, rs);
    case 4: return PointNearEdge(t.p[0], s.p[0], s.p[1], hs + rt);
    case 5: return EdgesIntersect(s.p[0], s.p[1], t.p[0], t.p[1], hs + ht);
    case 6: return PolygonTouchesLine(s.p[0], s.p[1], t.polygon, hs);
    case 7: return QuadTouchesLine(s.p[0], s.p[1], t.p, hs);
    case 8: return PointInPolygon(t.p[0], s.polygon, rt);
    case 9: return PolygonTouchesLine(t.p[0], t.p[1], s.polygon, ht);
    case 10: return PolygonsTouch(s.polygon, t.polygon);
    case 11: return PolygonTouchesQuad(s.polygon, t.p, 0);
    case 12: return PointInQuad(t.p[0], s.p, rt);
    case 13: return QuadTouchesLine(t.p[0], t.p[1], s.p, ht);
    case 14: return PolygonTouchesQuad(t.polygon, s.p, 0);
    case 15: return QuadsTouch(s.p, t.p, 0);
    default: return false;
  }
}

// Checks chosen points of the shape, not its whole area. With tolerance 0 a point on the polygon's
// outline still counts as inside.
bool ShapeInsidePolygon(const Shape& s, PointsView polygon) {
  auto inside = [&](std::initializer_list<Point> points) {
    return std::all_of(points.begin(), points.end(), [&](Point p) { return PointInPolygon(p, polygon, 0); });
  };
  switch (s.kind) {
    case kKindCircle: {
      // The circle is stood for by eight points just outside it: for a radius of 30, t is 10 and
      // each lies at offsets of 10 and 30, about 31.6 from the centre.
      const int32_t x = s.p[0].x, y = s.p[0].y, r = s.radius, t = s.radius / 3;
      return inside({{x - t, y - r},
                     {x - r, y - t},
                     {x - r, y + t},
                     {x - t, y + r},
                     {x + t, y + r},
                     {x + r, y + t},
                     {x + r, y - t},
                     {x + t, y - r}});
    }
    case kKindLine: return inside({s.p[0], s.p[1]});
    case kKindQuadFromRectangle:
    case kKindQuadFromSquare: return inside({s.p[0], s.p[1], s.p[2], s.p[3]});
    // Kinds not listed above, polygons among them, are accepted without a test.
    default: return true;
  }
}

}  // namespace lrt
