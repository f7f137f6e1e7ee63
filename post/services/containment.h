// Crossing, clipping and containment tests of the pour writers: segment
// intersection, the crossing values of a pour's edges collected into sorted
// coordinate lists, the cell corner and side tests against the pour's
// triangles and edges, and whether a shape touches a copper pour area.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "layout/automation/copper_areas.h"
#include "post/services/polygon_fill.h"

namespace layps {

struct EdgeSegmentRecord {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// Elements 1..n are edges; element 0 holds none.
using EdgeList = std::vector<EdgeSegmentRecord>;
// Elements 1..k ascending without duplicates; element 0 holds no value.
using CoordinateList = std::vector<double>;

struct EdgeEquationRecord {
  int32_t inUse = 0;           // 1 for an edge of a clipping outline
  double a = 0, b = 0, c = 0;  // a*x + b*y + c = 0 on the line
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct SegmentOutlineRecord {
  int32_t factor = 0;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0, gap = 0;
  std::array<double, 8> corners{};  // x, y of four corners in order around the outline
};

// A cell's corners lower-left, upper-left, upper-right, lower-right.
struct CellCorners {
  double x1, y1, x2, y2, x3, y3, x4, y4;
};

// The pour areas of the artwork being written or displayed, prepared before
// the touch tests and the heat-relief classification run.
layed::CopperAreaTables& PreparedCopperAreas();

void SetEdgeEquation(EdgeEquationRecord& e, double x1, double y1, double x2, double y2);
// The segment widened by width / 2 + factor * gap to each side and lengthened
// by as much at each end.
void GetSegmentOutline(SegmentOutlineRecord& s);
void IntersectSegments(int32_t& found, const EdgeSegmentRecord& a, const EdgeSegmentRecord& b, int32_t& x,
                       int32_t& y);
// Where `scan` crosses `edge`, rounded to whole units: false for parallel
// lines, a crossing outside either segment's box or at an end of `edge`.
bool EdgeCrossingPoint(const EdgeSegmentRecord& edge, const EdgeSegmentRecord& scan, int32_t& x, int32_t& y);
// Axis 0 inserts the crossings' y values, axis 1 their x values.
void CollectEdgeCrossings(int32_t& added, const EdgeSegmentRecord& scan, const EdgeList& edges,
                          CoordinateList& list, int32_t axis);
void SortUniqueReals(CoordinateList& values);
// True when no corner of the cell shrunk by the margin lies in a triangle;
// `mask` gets 1, 2, 4, 8 for the corners that do.
bool TestQuadCornersInArea(const CellCorners& cell, TriangleList& triangles, int32_t& mask, double margin,
                           bool resolve);
bool IsRectCrossingEdges(int32_t& result, const CellCorners& cell, int32_t margin, const EdgeList& edges);
bool IsQuadTouchingCopperAreas(const SegmentOutlineRecord& quad, const layed::CopperAreaTables& tables);

}  // namespace layps
