// Filled polygons from triangles: ear clipping of a simple outline, drawn at
// once or collected into a triangle list that the pour writers and the
// containment tests search; the check of a pour boundary just closed in the
// copper editor and the vertex insert of the pour editor.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "layout/data/items.h"
#include "post/services/artworks.h"

namespace layps {

using layed::PolygonVertexRecord;

// Element 0 of a point array is no vertex: it holds a translation added to
// every vertex when the polygon is drawn. Vertices are elements 1..n.
using PointArray = std::vector<PolygonVertexRecord>;

struct TriangleRecord {
  int32_t flag = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};
// Elements 1..n are triangles; element 0 holds none.
using TriangleList = std::vector<TriangleRecord>;

// The triangle list of the pour area being written, searched by the cell
// corner tests.
TriangleList& SharedTriangles();

// `out` gets source elements 0..m (m = the source's last index - 1, the
// closing point left out), starting at the left-most vertex and walking so
// that a convex corner turns +1.
void NormalisePolygon(PointArray& out, const PointArray& source);
void RotatePolygonStart(PointArray& points, int32_t& index);
// Points 1..n with the closing point n; the translation of element 0 applied.
void FillPolygonByEars(const PointArray& points, int32_t style);
// A normalised array without closing point; the triangles appended.
void TriangulatePolygon(const PointArray& points, TriangleList& list);
bool IsTriangleEmpty(const PointArray& points, double x1, double y1, double x2, double y2, double x3,
                     double y3, int32_t a, int32_t b, int32_t c);
// Inside or on the border.
bool IsPointInTriangle(int32_t x, int32_t y, double x1, double y1, double x2, double y2, double x3,
                       double y3);
bool IsPointInTriangleList(double x, double y, const TriangleList& list);
void AddTriangleRecord(TriangleList& list, double x1, double y1, double x2, double y2, double x3, double y3);
void DrawFilledTriangle(double x1, double y1, double x2, double y2, double x3, double y3, int32_t style);
// Both bounds inclusive.
bool IsBetween(double low, double value, double high);
double MinDouble(double a, double b);
double MaxDouble(double a, double b);

// Points 1..n with the closing point n; the array loses its collinear points.
// An unusable boundary shows message 101 and gives false.
bool ValidatePourBoundary(PointArray& points);
void SegmentCrossesPolyline(int32_t& crossing, double x1, double y1, double x2, double y2,
                            const PointArray& points, int32_t first, int32_t last, int32_t step);
void InsertPolygonVertex(PointArray& points, int32_t position, int32_t x, int32_t y);

// Every pour area of the symbol on the layer (every layer for -1) whose
// outline reads, in item order: its points (element 0 a zero translation,
// then the vertices and the closing point) and its item range.
void ForEachPourOutline(int32_t symbolId, int32_t layer,
                        const std::function<void(PointArray& outline, int32_t first, int32_t last)>& f);

// The copper pour areas of the symbol on the artwork's layer (every layer for
// layer -1), each filled in the style.
void FillPourAreas(int32_t symbolId, const ArtworkRecord& artwork, int32_t style);

}  // namespace layps
