/*
 * Works out where segments, cells and copper areas meet, computing in doubles and answering in
 * whole units. LineCrossing is the common base: IntersectSegments and EdgeCrossingPoint round its
 * point and check it against the segments' boxes, and IsRectCrossingEdges and CollectEdgeCrossings
 * run these two over an edge list. TestQuadCornersInArea looks at triangles instead.
 * PreparedCopperAreas holds one table for the whole program, to be filled before the touch tests
 * read it.
 */
#include "post/services/containment.h"

#include <algorithm>
#include <cmath>

#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layps {

namespace {

// Nearly parallel lines can cross far outside the 32-bit range. Crossings are held to this bound
// before ToLong casts them, because casting a double that does not fit is undefined.
constexpr double kFarAway = 220000000.0;

int32_t ToLong(double v) { return static_cast<int32_t>(rt::Round(v)); }

bool Near(double v) { return std::abs(v) < kFarAway; }

bool InSegmentBox(int32_t x, int32_t y, const EdgeSegmentRecord& s, int32_t reach) {
  return DB_CoverRectangle(x, y, reach, s.x1, s.y1, s.x2 - s.x1, s.y2 - s.y1) != 0;
}

// The crossing of the lines through the two segments; false for parallel
// lines.
bool LineCrossing(const EdgeSegmentRecord& a, const EdgeSegmentRecord& b, double& x, double& y) {
  EdgeEquationRecord ea, eb;
  SetEdgeEquation(ea, a.x1, a.y1, a.x2, a.y2);
  SetEdgeEquation(eb, b.x1, b.y1, b.x2, b.y2);
  const double det = ea.a * eb.b - eb.a * ea.b;
  if (det == 0) return false;
  // x is divided by ea.a below, so a horizontal first line changes places; det != 0 means the
  // other is not horizontal too. With a from (0,0) to (10,0) and b from (4,-5) to (4,5), ea
  // becomes 10, 0, -40, which gives y = 0 and x = 4.
  if (ea.a == 0) std::swap(ea, eb);
  y = (eb.a * ea.c - ea.a * eb.c) / (ea.a * eb.b - ea.b * eb.a);
  x = (-ea.b * y - ea.c) / ea.a;
  return true;
}

struct Shrunk {
  int32_t x1, y1, x2, y2, x3, y3, x4, y4;
};
// A cell narrower than 2 * m turns inside out: x from 0 to 10 with m = 6 gives x1 = 6 and x4 = 4.
Shrunk ShrinkCell(const CellCorners& c, double m) {
  return {ToLong(c.x1 + m), ToLong(c.y1 + m), ToLong(c.x2 + m), ToLong(c.y2 - m),
          ToLong(c.x3 - m), ToLong(c.y3 - m), ToLong(c.x4 - m), ToLong(c.y4 + m)};
}

}  // namespace

layed::CopperAreaTables& PreparedCopperAreas() {
  static layed::CopperAreaTables tables;
  return tables;
}

void SetEdgeEquation(EdgeEquationRecord& e, double x1, double y1, double x2, double y2) {
  e.a = y2 - y1;
  e.b = -(x2 - x1);
  // Makes (x2, y2) satisfy the equation. Two equal points give a = b = 0, which LineCrossing
  // treats as parallel to any line.
  e.c = (x2 - x1) * y2 - x2 * (y2 - y1);
  e.x1 = x1;
  e.y1 = y1;
  e.x2 = x2;
  e.y2 = y2;
}

void GetSegmentOutline(SegmentOutlineRecord& s) {
  // Width 10, gap 4 and factor 1 give 9; dividing by 2.0 keeps the half of an odd width.
  const double h = s.width / 2.0 + static_cast<double>(s.factor) * s.gap;
  s.corners = layed::SegmentOutlineCorners(s.x1, s.y1, s.x2, s.y2, h);
}

void IntersectSegments(int32_t& found, const EdgeSegmentRecord& a, const EdgeSegmentRecord& b, int32_t& x,
                       int32_t& y) {
  found = 0;
  double fx = 0, fy = 0;
  if (LineCrossing(a, b, fx, fy)) {
    if (!Near(fx) || !Near(fy)) return;
    const int32_t rx = ToLong(fx), ry = ToLong(fy);
    if (InSegmentBox(rx, ry, a, 1) && InSegmentBox(rx, ry, b, 1)) {
      found = 1;
      x = rx;
      y = ry;
    }
    return;
  }
  // Parallel lines have no single crossing, so an end of b within a unit of a's box serves, the
  // first end before the second. With neither, x and y keep the caller's values.
  if (InSegmentBox(b.x1, b.y1, a, 1)) {
    found = 1;
    x = b.x1;
    y = b.y1;
  } else if (InSegmentBox(b.x2, b.y2, a, 1)) {
    found = 1;
    x = b.x2;
    y = b.y2;
  }
}

bool EdgeCrossingPoint(const EdgeSegmentRecord& edge, const EdgeSegmentRecord& scan, int32_t& x, int32_t& y) {
  double fx = 0, fy = 0;
  if (!LineCrossing(edge, scan, fx, fy)) return false;
  if (!Near(fx) || !Near(fy)) return false;
  x = ToLong(fx);
  y = ToLong(fy);
  if (!InSegmentBox(x, y, edge, 0) || !InSegmentBox(x, y, scan, 0)) return false;
  // The unrounded point is compared, so a crossing at 4.3 on an edge ending at 4 still counts
  // although x is 4. On this refusal x and y are already overwritten.
  return !((fx == edge.x2 && fy == edge.y2) || (fx == edge.x1 && fy == edge.y1));
}

void CollectEdgeCrossings(int32_t& added, const EdgeSegmentRecord& scan, const EdgeList& edges,
                          CoordinateList& list, int32_t axis) {
  added = 0;
  for (size_t k = 1; k < edges.size(); ++k) {
    int32_t rx = 0, ry = 0;
    if (!EdgeCrossingPoint(edges[k], scan, rx, ry)) continue;
    const double value = axis == 0 ? ry : rx;
    if (list.empty()) list.push_back(0);
    // A value goes in before the first larger element, and an equal one ends the search. One above
    // the last element is left out, so the list must hold its upper limit beforehand: 10, 50 takes
    // 30 but not 60.
    for (size_t j = 1; j < list.size(); ++j) {
      if (list[j] == value) break;
      if (list[j] > value) {
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(j), value);
        added = 1;
        break;
      }
    }
  }
}

void SortUniqueReals(CoordinateList& values) {
  if (values.size() <= 1) {
    values.assign(1, 0);
    return;
  }
  std::sort(values.begin() + 1, values.end());
  CoordinateList kept(1, 0);
  kept.push_back(values[1]);
  for (size_t k = 2; k < values.size(); ++k) {
    if (values[k] > kept.back()) kept.push_back(values[k]);
  }
  values = std::move(kept);
}

bool TestQuadCornersInArea(const CellCorners& cell, TriangleList& triangles, int32_t& mask, double margin,
                           bool resolve) {
  Shrunk s = ShrinkCell(cell, margin);
  // Puts a cell that shrinking turned inside out back in order, since the box test below relies on
  // x1 <= x4 and y1 <= y3.
  if (s.x1 > s.x4) {
    std::swap(s.x1, s.x4);
    std::swap(s.x2, s.x3);
  }
  if (s.y1 > s.y2) {
    std::swap(s.y1, s.y2);
    std::swap(s.y4, s.y3);
  }
  mask = 0;
  for (size_t k = 1; k < triangles.size(); ++k) {
    TriangleRecord& t = triangles[k];
    t.flag = 0;
    if (!(s.x1 <= t.xmax && s.x4 >= t.xmin && s.y1 <= t.ymax && s.y3 >= t.ymin)) continue;
    auto in = [&](int32_t x, int32_t y) {
      return IsPointInTriangle(x, y, t.x1, t.y1, t.x2, t.y2, t.x3, t.y3);
    };
    if (in(s.x1, s.y1)) mask |= 1;
    if (in(s.x2, s.y2)) mask |= 2;
    if (in(s.x3, s.y3)) mask |= 4;
    if (in(s.x4, s.y4)) mask |= 8;
  }
  // Taken before the resolving below, which may change the mask but not the answer.
  const bool clear = mask == 0;
  if (!resolve) return clear;
  const TriangleList& shared = SharedTriangles();
  auto in = [&](double x, double y) { return IsPointInTriangleList(x, y, shared); };
  auto pick = [&](bool first, bool second, int32_t ifFirst, int32_t ifSecond) {
    if (first && !second) mask = ifFirst;
    if (second && !first) mask = ifSecond;
  };
  const double midBottom = (cell.x1 + cell.x4) / 2, midTop = (cell.x2 + cell.x3) / 2;
  const double midLeft = (cell.y1 + cell.y2) / 2, midRight = (cell.y4 + cell.y3) / 2;
  // Two neighbouring corners are reduced to one where the sides' middles tell them apart. Mask 3
  // is the left pair: if only the top middle lies in the shared triangles it becomes 2, if only
  // the bottom middle 1, and with both or neither it stays 3.
  switch (mask) {
    case 3: pick(in(midTop, s.y2), in(midBottom, s.y1), 2, 1); break;
    case 6: pick(in(s.x1, midLeft), in(s.x4, midRight), 2, 4); break;
    case 9: pick(in(s.x1, midLeft), in(s.x4, midRight), 1, 8); break;
    case 12: pick(in(midBottom, s.y4), in(midTop, s.y3), 8, 4); break;
    default: break;
  }
  return clear;
}

bool IsRectCrossingEdges(int32_t& result, const CellCorners& cell, int32_t margin, const EdgeList& edges) {
  const Shrunk s = ShrinkCell(cell, margin);
  const EdgeSegmentRecord sides[4] = {
      {s.x1, s.y1, s.x4, s.y4}, {s.x2, s.y2, s.x1, s.y1}, {s.x3, s.y3, s.x2, s.y2}, {s.x4, s.y4, s.x3, s.y3}};
  // A crossing lies within one unit of both boxes: an edge whose box keeps
  // more than two units from the cell's is passed over.
  const int32_t left = std::min({s.x1, s.x2, s.x3, s.x4}) - 2, right = std::max({s.x1, s.x2, s.x3, s.x4}) + 2;
  const int32_t bottom = std::min({s.y1, s.y2, s.y3, s.y4}) - 2, top = std::max({s.y1, s.y2, s.y3, s.y4}) + 2;
  result = 0;
  for (size_t k = 1; k < edges.size() && result == 0; ++k) {
    const EdgeSegmentRecord& e = edges[k];
    if (std::max(e.x1, e.x2) < left || std::min(e.x1, e.x2) > right || std::max(e.y1, e.y2) < bottom ||
        std::min(e.y1, e.y2) > top)
      continue;
    for (const EdgeSegmentRecord& side : sides) {
      int32_t found = 0, x = 0, y = 0;
      IntersectSegments(found, edges[k], side, x, y);
      if (found != 0) {
        result = 1;
        break;
      }
    }
  }
  return result != 0;
}

bool IsQuadTouchingCopperAreas(const SegmentOutlineRecord& quad, const layed::CopperAreaTables& tables) {
  return layed::IsQuadTouchingCopperAreas(quad.corners, tables);
}

}  // namespace layps
