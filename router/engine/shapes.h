// Shape tests for copper areas: points, edges, quadrilaterals and polygons
// compared with a tolerance d that widens every test; comparisons include
// equality. Pure functions, in the argument order of the geometry: the point
// or the smaller shape first, then the shape it is tested against, the
// tolerance last.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "router/engine/geometry.h"
#include "router/engine/tables.h"

namespace lrt {

// A counted point list.
struct PointsView {
  int32_t count;
  const Point* points;
};

// The four corners of a quadrilateral, in order.
using Quad = std::span<const Point, 4>;

enum ShapeKind : int32_t {
  kKindCircle = 1,
  kKindLine = 2,
  kKindPolygon = 4,
  kKindQuadFromRectangle = 8,
  kKindQuadFromSquare = 16,
};

struct Shape {
  int32_t kind;
  Point p[4];          // circle: centre; line: two end points; quadrilateral: corners in order
  int32_t radius;      // circle
  int32_t width;       // line width, polygon outline width
  PointsView polygon;  // polygon
};

enum EdgeClass : int32_t {
  kEdgePoint = 1,
  kEdgeVertical = 2,
  kEdgeHorizontal = 4,
  kEdgeRising45 = 8,
  kEdgeFalling45 = 16,
  kEdgeRising = 32,
  kEdgeFalling = 64,
};

// An edge with its end points ordered (vertical by y, others by x) and its
// class.
struct OrderedEdge {
  Point p, q;
  int32_t edgeClass;
};

BoundingBox PointsBox(Point p, Point q);
BoundingBox QuadBox(Quad quad);
// None for an empty list.
std::optional<BoundingBox> PolygonBox(PointsView polygon);
bool PointInBoxTol(Point p, const BoundingBox& box, int64_t d);
OrderedEdge ClassifyEdge(Point p, Point q);
bool PointsNear(Point p, Point q, int64_t d);
bool PointNearEdge(Point p, Point e1, Point e2, int64_t d);
bool EdgesIntersect(Point a1, Point a2, Point b1, Point b2, int64_t d);
bool PointInPolygon(Point p, PointsView polygon, int64_t d);
bool PointInQuad(Point p, Quad quad, int64_t d);
bool PolygonTouchesLine(Point l1, Point l2, PointsView polygon, int64_t d);
bool QuadTouchesLine(Point l1, Point l2, Quad quad, int64_t d);
bool PolygonsTouch(PointsView p, PointsView q);
bool PolygonTouchesQuad(PointsView polygon, Quad quad, int64_t d);
bool QuadsTouch(Quad a, Quad b, int64_t d);

// The shape of a pad-stack item placed at a node (turned by the node's angle,
// mirrored, moved to the node): where the item table's record becomes
// geometry. None for an item of another shape, which callers skip.
std::optional<Shape> MakeItemShape(const PadStackItemEntry& item, int32_t angle, bool mirror, Point node);
bool ShapesIntersect(const Shape& s, const Shape& t);
bool ShapeInsidePolygon(const Shape& s, PointsView polygon);

}  // namespace lrt
