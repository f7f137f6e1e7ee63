/*
 * Edits the corner list of a pour outline and tests that the closed outline does not touch or
 * cross itself. CheckPourBoundary first thins the caller's array, then looks for repeated corners,
 * and last compares pairs of segments through FindSegmentCrossing and SegmentsMeet. Coordinates
 * are rounded to whole units before each test, so the geometry is decided in integers without a
 * tolerance.
 */
#include "layout/data/pour_boundary.h"

#include <algorithm>
#include <cmath>

#include "frame/error_table.h"

namespace layed {

namespace {

// Outline corners are whole database units; the tests below are exact on
// them (products of two 32-bit differences fit in 64 bits).
struct Point {
  int64_t x = 0;
  int64_t y = 0;
  bool operator==(const Point&) const = default;
};

Point ToPoint(double x, double y) { return {std::llround(x), std::llround(y)}; }
Point ToPoint(const PolygonVertexRecord& p) { return ToPoint(p.x, p.y); }

// The sign of the cross product: 1 when c lies to the left of a-b, -1 to the right, 0 on its line.
int32_t Orientation(const Point& a, const Point& b, const Point& c) {
  const int64_t cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

// p lies within the box of a-b (p collinear with them).
bool WithinBox(const Point& a, const Point& b, const Point& p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Whether segments a-b and c-d share a point other than b when b is c.
bool SegmentsMeet(const Point& a, const Point& b, const Point& c, const Point& d) {
  const int32_t o1 = Orientation(a, b, c), o2 = Orientation(a, b, d);
  const int32_t o3 = Orientation(c, d, a), o4 = Orientation(c, d, b);
  const bool sharedCorner = b == c;
  if (o1 == 0 && o2 == 0) {
    // Collinear: the overlap of the two ranges along the line.
    const bool alongX = a.x != b.x || c.x != d.x;
    // The ranges are compared along y only when both segments are vertical; in x such ranges would
    // shrink to a single value.
    const int64_t a0 = alongX ? std::min(a.x, b.x) : std::min(a.y, b.y);
    const int64_t a1 = alongX ? std::max(a.x, b.x) : std::max(a.y, b.y);
    const int64_t c0 = alongX ? std::min(c.x, d.x) : std::min(c.y, d.y);
    const int64_t c1 = alongX ? std::max(c.x, d.x) : std::max(c.y, d.y);
    const int64_t lo = std::max(a0, c0), hi = std::min(a1, c1);
    if (lo > hi) return false;
    // With a-b from 0 to 10 and c at 10, d at 20 shares just the corner and is accepted, while d
    // at 5 folds back over 5 to 10 and counts as a meeting.
    return lo < hi || !sharedCorner;
  }
  // Opposite signs on both sides are a true crossing; the other terms catch an end of one segment
  // lying on the other.
  const bool meet = (o1 * o2 < 0 && o3 * o4 < 0) || (o1 == 0 && WithinBox(a, b, c)) ||
                    (o2 == 0 && WithinBox(a, b, d)) || (o3 == 0 && WithinBox(c, d, a)) ||
                    (o4 == 0 && WithinBox(c, d, b));
  // Not collinear, so a meeting is a single point: the shared corner or not.
  return meet && !sharedCorner;
}

}  // namespace

void InsertPointAt(PointArray& points, int32_t index, double x, double y) {
  const size_t at = static_cast<size_t>(index);
  // Copied before the insertion, which may move the vector's storage. The old point shifts up by
  // one, and its twin with the new x and y takes the index.
  PolygonVertexRecord p = at < points.size() ? points[at] : PolygonVertexRecord{};
  p.x = x;
  p.y = y;
  points.insert(points.begin() + static_cast<std::ptrdiff_t>(std::min(at, points.size())), p);
}

void RemovePointAt(PointArray& points, int32_t index) {
  // Element 0 is the unused slot of the 1-based array and must stay; an index out of range is
  // ignored.
  if (index >= 1 && static_cast<size_t>(index) < points.size())
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
}

void FindSegmentCrossing(int32_t& found, double x1, double y1, double x2, double y2, const PointArray& points,
                         int32_t first, int32_t end, int32_t step) {
  found = 0;
  const Point a = ToPoint(x1, y1), b = ToPoint(x2, y2);
  const int32_t last = static_cast<int32_t>(points.size()) - 1;
  for (int32_t e = first; step > 0 && e <= end - 1 && e >= 1 && e + step <= last; e += step) {
    if (SegmentsMeet(a, b, ToPoint(points[static_cast<size_t>(e)]),
                     ToPoint(points[static_cast<size_t>(e + step)]))) {
      found = 1;
      return;
    }
  }
}

bool CheckPourBoundary(PointArray& points) {
  auto n = [&points] { return static_cast<int32_t>(points.size()) - 1; };
  auto at = [&points](int32_t i) { return ToPoint(points[static_cast<size_t>(i)]); };
  // After a removal i stays, because the corner now at i has a new neighbour to be tested with. A
  // corner equal to the one before it also gives orientation 0 and goes.
  for (int32_t i = 2; i <= n() - 1;) {
    if (Orientation(at(i), at(i - 1), at(i + 1)) == 0)
      RemovePointAt(points, i);
    else
      ++i;
  }
  // A closed triangle takes four points, the last repeating the first. That repeat is why the
  // comparison below stops at n - 1.
  bool valid = n() > 3;
  for (int32_t i = 1; valid && i <= n() - 1; ++i)
    for (int32_t j = i + 1; valid && j <= n() - 1; ++j) valid = !(at(i) == at(j));
  if (valid && n() >= 5) {
    int32_t found = 0;
    const PolygonVertexRecord& p = points[static_cast<size_t>(n() - 1)];
    const PolygonVertexRecord& q = points[static_cast<size_t>(n())];
    // The closing segment is tested apart, against 2-3 up to the segment ending at n - 2. Its
    // neighbours are left out, since its end at point 1 would count as a meeting with 1-2.
    FindSegmentCrossing(found, p.x, p.y, q.x, q.y, points, 2, n() - 2, 1);
    for (int32_t j = 1; found == 0 && j <= n() - 1; ++j) {
      const PolygonVertexRecord& s = points[static_cast<size_t>(j)];
      const PolygonVertexRecord& t = points[static_cast<size_t>(j + 1)];
      // Each segment meets only later ones, short of the closing one. With n = 5, 1-2 is tested
      // against 2-3 and 3-4, and 2-3 against 3-4.
      FindSegmentCrossing(found, s.x, s.y, t.x, t.y, points, j + 1, n() - 1, 1);
    }
    valid = found == 0;
  }
  if (!valid) frame::ReportError(301, "");
  return valid;
}

}  // namespace layed
