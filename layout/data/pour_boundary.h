// The corners of a copper pour outline being drawn: inserting and removing
// points, and the check that a closed outline is a simple polygon.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/data/items.h"

namespace layed {

// Points 1..n, element 0 unused; a closed outline repeats its first point.
using PointArray = std::vector<PolygonVertexRecord>;

// The point at `index` gets x and y and keeps the other fields of the point
// that was there; one past the end appends a point with those fields 0.
void InsertPointAt(PointArray& points, int32_t index, double x, double y);
void RemovePointAt(PointArray& points, int32_t index);
// Drops collinear corners, then true when the outline is a simple polygon;
// otherwise reports message 15518 and returns false.
bool CheckPourBoundary(PointArray& points);
// found 1 when the segment (x1, y1)-(x2, y2) meets one of the segments from
// point e to e + step, e = first, first + step, ... while e <= end - 1; a
// meeting only at the segment's end that is the other's start does not count.
void FindSegmentCrossing(int32_t& found, double x1, double y1, double x2, double y2, const PointArray& points,
                         int32_t first, int32_t end, int32_t step);

}  // namespace layed
