// The routing tests' own clearance check over the engine's copper: pads as
// discs and rectangles, routed and fanout paths as round-ended segments of
// any direction, vias as discs on both outer layers. Distances are exact:
// two convex shapes that do not meet are nearest at a corner or end of one
// of them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "router/engine/engine.h"
#include "router/engine/pad_boxes.h"

namespace lrt_test {

// Copper of one net on one layer.
struct Copper {
  enum Kind { kSegment, kDisc, kRect } kind;
  int32_t net, layer;
  double x0, y0, x1, y1;  // segment ends, disc centre (x0, y0), rectangle corners
  double r;               // half width of a segment, radius of a disc
  bool routed;            // of a path, not a pad
};

inline double PointSegment(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0, l = dx * dx + dy * dy;
  double t = l > 0 ? ((px - x0) * dx + (py - y0) * dy) / l : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

inline double PointRect(double px, double py, const Copper& r) {
  const double dx = std::max({r.x0 - px, 0.0, px - r.x1}), dy = std::max({r.y0 - py, 0.0, py - r.y1});
  return std::hypot(dx, dy);
}

inline double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// True when the segments a-b and c-d meet (touching counts).
inline bool SegmentsMeet(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                         double dy) {
  const double d1 = Cross(cx, cy, dx, dy, ax, ay), d2 = Cross(cx, cy, dx, dy, bx, by);
  const double d3 = Cross(ax, ay, bx, by, cx, cy), d4 = Cross(ax, ay, bx, by, dx, dy);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return (d1 == 0 && PointSegment(ax, ay, cx, cy, dx, dy) == 0) ||
         (d2 == 0 && PointSegment(bx, by, cx, cy, dx, dy) == 0) ||
         (d3 == 0 && PointSegment(cx, cy, ax, ay, bx, by) == 0) ||
         (d4 == 0 && PointSegment(dx, dy, ax, ay, bx, by) == 0);
}

inline double SegmentSegment(const Copper& a, const Copper& b) {
  if (SegmentsMeet(a.x0, a.y0, a.x1, a.y1, b.x0, b.y0, b.x1, b.y1)) return 0;
  return std::min(
      {PointSegment(a.x0, a.y0, b.x0, b.y0, b.x1, b.y1), PointSegment(a.x1, a.y1, b.x0, b.y0, b.x1, b.y1),
       PointSegment(b.x0, b.y0, a.x0, a.y0, a.x1, a.y1), PointSegment(b.x1, b.y1, a.x0, a.y0, a.x1, a.y1)});
}

inline double SegmentRect(const Copper& s, const Copper& r) {
  if (PointRect(s.x0, s.y0, r) == 0 || PointRect(s.x1, s.y1, r) == 0) return 0;
  const double cx[4] = {r.x0, r.x1, r.x1, r.x0}, cy[4] = {r.y0, r.y0, r.y1, r.y1};
  double best = std::min(PointRect(s.x0, s.y0, r), PointRect(s.x1, s.y1, r));
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    if (SegmentsMeet(s.x0, s.y0, s.x1, s.y1, cx[i], cy[i], cx[j], cy[j])) return 0;
    best = std::min(best, PointSegment(cx[i], cy[i], s.x0, s.y0, s.x1, s.y1));
  }
  return best;
}

// Distance between the copper edges; negative when they overlap.
inline double Gap(const Copper& a, const Copper& b) {
  using K = Copper::Kind;
  if (a.kind == K::kRect && b.kind != K::kRect) return Gap(b, a);
  if (a.kind == K::kDisc && b.kind == K::kSegment) return Gap(b, a);
  switch (a.kind) {
    case K::kSegment:
      if (b.kind == K::kSegment) return SegmentSegment(a, b) - a.r - b.r;
      if (b.kind == K::kDisc) return PointSegment(b.x0, b.y0, a.x0, a.y0, a.x1, a.y1) - a.r - b.r;
      return SegmentRect(a, b) - a.r;
    case K::kDisc:
      if (b.kind == K::kDisc) return std::hypot(a.x0 - b.x0, a.y0 - b.y0) - a.r - b.r;
      return PointRect(a.x0, a.y0, b) - a.r;
    case K::kRect: return std::max({b.x0 - a.x1, a.x0 - b.x1, b.y0 - a.y1, a.y0 - b.y1, 0.0});
  }
  return 0;
}

inline void AddPath(const lrt::Engine& e, int32_t net, int32_t first, std::vector<Copper>& copper) {
  for (int32_t v = first; v; v = e.vertices[v].next) {
    const lrt::Vertex& a = e.vertices[v];
    if (a.viaType) {
      const double r = e.viaTypes[a.viaType].word[lrt::kViaDiameterWord] / 2.0;
      for (int32_t layer : {2, 29})
        copper.push_back({Copper::kDisc, net, layer, double(a.x), double(a.y), 0, 0, r, true});
    }
    if (!a.next) continue;
    const lrt::Vertex& b = e.vertices[a.next];
    copper.push_back({Copper::kSegment, net, a.layer, double(a.x), double(a.y), double(b.x), double(b.y),
                      a.width / 2.0, true});
  }
}

inline std::vector<Copper> EngineCopper() {
  const lrt::Engine& e = lrt::Ctx();
  std::vector<Copper> copper;
  for (int32_t node = 1; node <= e.nodeCount; ++node) {
    const lrt::NodeEntry& n = e.nodes[node];
    if (n.flags & lrt::kNodeOutline) continue;
    for (int32_t layer : {2, 29}) {
      for (int32_t i = lrt::PadItemsOnLayer(e.padStacks, n, layer); e.padStackItems.Has(i);
           i = e.padStackItems[i].next) {
        const auto b = lrt::PadItemBox(e.padStackItems[i], n, lrt::LineGrowth::kHalf);
        if (!b) continue;
        if (lrt::BaseShape(e.padStackItems[i]) == lrt::kShapeCircle)
          copper.push_back({Copper::kDisc, n.net, layer, (b->x0 + b->x1) / 2.0, (b->y0 + b->y1) / 2.0, 0, 0,
                            (b->x1 - b->x0) / 2.0, false});
        else
          copper.push_back({Copper::kRect, n.net, layer, double(b->x0), double(b->y0), double(b->x1),
                            double(b->y1), 0, false});
      }
    }
    AddPath(e, n.net, n.routedPath, copper);
    AddPath(e, n.net, n.fanoutPath, copper);
  }
  return copper;
}

// Violations of the clearance between the copper of different nets where
// at least one is of a path; at most the first ten reported (unless quiet),
// each with the step that made it.
inline int32_t CountViolations(const std::vector<Copper>& copper, int32_t clearance, const char* step,
                               bool quiet = false) {
  int32_t violations = 0;
  for (std::size_t i = 0; i < copper.size(); ++i)
    for (std::size_t j = i + 1; j < copper.size(); ++j) {
      const Copper &a = copper[i], &b = copper[j];
      if (a.layer != b.layer || a.net == b.net || (!a.routed && !b.routed)) continue;
      const double gap = Gap(a, b);
      if (gap < clearance - 2 && ++violations < 10 && !quiet)
        ADD_FAILURE() << step << ": gap " << gap << " nets " << a.net << "/" << b.net << " layer " << a.layer
                      << " at (" << a.x0 << "," << a.y0 << ")-(" << a.x1 << "," << a.y1 << ") and (" << b.x0
                      << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
    }
  return violations;
}

// The violations of the engine's copper.
inline int32_t Violations(int32_t clearance, const char* step) {
  return CountViolations(EngineCopper(), clearance, step);
}

}  // namespace lrt_test
