// The copper pour areas of one layer as plain tables (outline points and one
// record per area with its net and bounding box), and whether a point lies
// in an area or in any closed outline.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "layout/data/items.h"

namespace layed {

struct CopperAreaRecord {
  int32_t first = 0;  // the area's points in the vertex table, first..last
  int32_t last = 0;
  int32_t net = 0;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// Both tables numbered from 1; element 0 unused.
struct CopperAreaTables {
  std::vector<PolygonVertexRecord> vertices = std::vector<PolygonVertexRecord>(1);
  std::vector<CopperAreaRecord> areas = std::vector<CopperAreaRecord>(1);
};

// Inside or on the edge of the closed outline (its last point repeating the
// first).
bool IsPointInOutline(double x, double y, std::span<const PolygonVertexRecord> outline);
// The record's box (its minX, minY, maxX, maxY) made that of the points,
// which are not empty.
template <class Box>
void SetOutlineBounds(Box& box, const std::vector<PolygonVertexRecord>& points) {
  box.minX = box.maxX = points.front().x;
  box.minY = box.maxY = points.front().y;
  for (const PolygonVertexRecord& p : points) {
    box.minX = std::min(box.minX, p.x);
    box.minY = std::min(box.minY, p.y);
    box.maxX = std::max(box.maxX, p.x);
    box.maxY = std::max(box.maxY, p.y);
  }
}

// Rebuilds both tables from the pour areas of the design's copper pour
// symbol on the layer; outlines that cannot be read are passed over.
void CollectCopperAreaOutlines(CopperAreaTables& tables, int32_t layer);
// Inside or on the edge of an area of the net (0: of any net).
bool IsPointInNetCopperArea(int32_t x, int32_t y, int32_t net, const CopperAreaTables& tables);
// The tables with the areas of every net but `net`.
CopperAreaTables ForeignCopperAreas(const CopperAreaTables& tables, int32_t net);

}  // namespace layed
