// Distances from a point to the shapes the cover functions test: segments,
// arcs, polygons, circles and placed items, in doubles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/kernel/families/placement.h"
#include "platform/kernel/store/design_store.h"

namespace krn::cover {

constexpr double kFar = std::numeric_limits<double>::infinity();

struct P {
  double x = 0, y = 0;
};

double SegmentDistance(P p, P a, P b);
// The arc about c of radius r, counter-clockwise from start by sweep (radians, sweep >= 0).
double ArcDistance(P p, P c, double r, double start, double sweep);
// 0 inside the polygon, else the distance to its border.
double AreaDistance(P p, const std::vector<P>& polygon);
double BorderDistance(P p, const std::vector<P>& polygon);

// A trace segment's centre line from a to b, through the arc record when given.
double TraceSegmentDistance(P p, Point2 a, Point2 b, const TraceVertexRecord* arc);

// The drawn shape of an item placed by t: lines and outlines widened by half
// the width unless thin, filled shapes (and pads) as areas, a text as its box.
double ItemDistance(P p, const Item& item, const Placement& t, bool thin, bool pad);

// Calls f(start, end, arc) for each segment of a trace: the 0-based indexes
// of its two vertex records and the arc record between them (nullptr for a
// straight segment).
template <class F>
void ForEachSegment(const Trace& t, F&& f) {
  size_t prev = SIZE_MAX;
  const TraceVertexRecord* arc = nullptr;
  for (size_t i = 0; i < t.records.size(); ++i) {
    const TraceVertexRecord& r = t.records[i];
    if (r.IsArc()) {
      arc = &r;
      continue;
    }
    if (prev != SIZE_MAX) f(prev, i, arc);
    prev = i;
    arc = nullptr;
  }
}

// An axis-parallel box, growing.
struct Box {
  double x1 = kFar, y1 = kFar, x2 = -kFar, y2 = -kFar;
  bool Empty() const { return x1 > x2; }
  void Add(double x, double y);
  void Add(const Box& b);
  double Distance(P p) const;  // 0 inside
  // The box moved by (dx, dy); an empty box stays empty.
  Box Shifted(double dx, double dy) const {
    return Empty() ? *this : Box{x1 + dx, y1 + dy, x2 + dx, y2 + dy};
  }
};
// The frame of a placed item without widths.
Box ItemFrame(const Item& item, const Placement& t);

}  // namespace krn::cover
