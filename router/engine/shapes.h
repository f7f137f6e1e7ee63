// Shape tests for copper areas: points, edges, quadrilaterals and polygons
// compared with a tolerance d that widens every test; comparisons include
// equality. Pure functions.
#pragma once

#include <cstdint>

#include "router/engine/tables.h"

namespace lrt {

struct Pt {
  int32_t x, y;
  bool operator==(const Pt&) const = default;
};

// A counted point list.
struct PointsView {
  int32_t count;
  const Pt* points;
};

enum ShapeKind : int32_t {
  kKindCircle = 1,
  kKindLine = 2,
  kKindPolygon = 4,
  kKindQuadFromRectangle = 8,
  kKindQuadFromSquare = 16,
};

struct Shape {
  int32_t kind;
  Pt p[4];             // circle: centre; line: two end points; quadrilateral: corners in order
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

BoxRecord PointsBox(Pt p, Pt q);
BoxRecord QuadBox(const Pt* quad);
bool PolygonBox(PointsView polygon, BoxRecord& box);
bool PointInBoxTol(Pt p, const BoxRecord& box, int64_t d);
// Orders the end points (vertical by y, others by x) and returns the class.
int32_t ClassifyEdge(Pt& p, Pt& q);
bool PointsNear(Pt p, Pt q, int64_t d);
bool PointNearEdge(Pt p, Pt e1, Pt e2, int64_t d);
bool EdgesIntersect(Pt a1, Pt a2, Pt b1, Pt b2, int64_t d);
bool PointInPolygon(Pt p, PointsView polygon, int64_t d);
bool PointInQuad(Pt p, const Pt* quad, int64_t d);
bool PolygonTouchesLine(Pt l1, Pt l2, PointsView polygon, int64_t d);
bool QuadTouchesLine(Pt l1, Pt l2, const Pt* quad, int64_t d);
bool PolygonsTouch(PointsView p, PointsView q);
bool PolygonTouchesQuad(PointsView polygon, const Pt* quad, int64_t d);
bool QuadsTouch(const Pt* a, const Pt* b, int64_t d);

// The shape of a pad-stack item placed at a node; false for an item of
// another shape, which callers skip.
bool MakeItemShape(Shape& out, const PadStackItemEntry& item, int32_t mirror, int32_t nodeX, int32_t nodeY,
                   int32_t nodeAngle);
bool ShapesIntersect(const Shape& s, const Shape& t);
bool ShapeInsidePolygon(const Shape& s, PointsView polygon);

}  // namespace lrt
