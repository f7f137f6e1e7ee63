// The copper of the open design as the kernel holds it, read without the
// engine: the pads of every placed component (discs and rectangles of its
// pad stacks at the placed entries), the traces' segments with their widths
// and the vias' discs; and the clearance between copper of different nets,
// computed here on its own (round-ended segments, discs, rectangles).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/kernel.h"

namespace lrt_test {

// Copper of one net on one layer.
struct Copper {
  enum Kind { kSegment, kDisc, kRect } kind;
  int32_t net, layer;
  double x0, y0, x1, y1;  // segment ends, disc centre (x0, y0), rectangle corners
  double r;               // half width of a segment, radius of a disc
  bool routed;            // of a trace or via, not a pad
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

// Axis-parallel segments (and points) against each other: the smallest
// distance is reached at an end point of one of them, or 0 when they cross.
inline double SegmentSegment(const Copper& a, const Copper& b) {
  const bool crossH = a.y0 == a.y1 && b.x0 == b.x1 && std::min(a.x0, a.x1) <= b.x0 &&
                      b.x0 <= std::max(a.x0, a.x1) && std::min(b.y0, b.y1) <= a.y0 &&
                      a.y0 <= std::max(b.y0, b.y1);
  const bool crossV = a.x0 == a.x1 && b.y0 == b.y1 && std::min(b.x0, b.x1) <= a.x0 &&
                      a.x0 <= std::max(b.x0, b.x1) && std::min(a.y0, a.y1) <= b.y0 &&
                      b.y0 <= std::max(a.y0, a.y1);
  if (crossH || crossV) return 0;
  return std::min(
      {PointSegment(a.x0, a.y0, b.x0, b.y0, b.x1, b.y1), PointSegment(a.x1, a.y1, b.x0, b.y0, b.x1, b.y1),
       PointSegment(b.x0, b.y0, a.x0, a.y0, a.x1, a.y1), PointSegment(b.x1, b.y1, a.x0, a.y0, a.x1, a.y1)});
}

// An axis-parallel segment against a box: the distance is convex along the
// segment, so its ends and the points level with the box's edges bound it.
inline double SegmentRect(const Copper& s, const Copper& r) {
  double best = std::min(PointRect(s.x0, s.y0, r), PointRect(s.x1, s.y1, r));
  if (s.y0 == s.y1) {
    const double lo = std::min(s.x0, s.x1), hi = std::max(s.x0, s.x1);
    best = std::min(
        {best, PointRect(std::clamp(r.x0, lo, hi), s.y0, r), PointRect(std::clamp(r.x1, lo, hi), s.y0, r)});
  } else {
    const double lo = std::min(s.y0, s.y1), hi = std::max(s.y0, s.y1);
    best = std::min(
        {best, PointRect(s.x0, std::clamp(r.y0, lo, hi), r), PointRect(s.x0, std::clamp(r.y1, lo, hi), r)});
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

inline bool CopperLayer(int32_t layerByte, int32_t& layer) {
  if ((layerByte & 0xE0) != KRN_LAYOUT_LAYER_BYTE) return false;
  layer = layerByte & 31;
  return layer >= 2 && layer <= 29;
}

// The copper items of a pad stack (a kernel handle) placed at (x, y),
// turned by a multiple of 90 degrees.
inline void AddPadStack(std::vector<Copper>& out, int32_t padStack, int32_t net, double x, double y,
                        int32_t rotation, bool routed) {
  const int32_t items = S_PadStackItemArray(padStack);
  const int32_t quarter = ((rotation / 90000) % 4 + 4) % 4;
  if (rotation % 90000) ADD_FAILURE() << "pad turned by " << rotation << " is not checked";
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord r;
    int32_t layer = 0;
    if (!I_ReadItem(OA_Object(items, i), r) || !CopperLayer(r.layerByte, layer)) continue;
    // Counter-clockwise quarter turns of an offset.
    const auto turn = [&](double px, double py, double& ox, double& oy) {
      ox = px, oy = py;
      for (int32_t q = 0; q < quarter; ++q) std::tie(ox, oy) = std::make_pair(-oy, ox);
    };
    if (r.kind == KRN_ITEM_CIRCLE) {
      double ox, oy;
      turn(r.x, r.y, ox, oy);
      out.push_back({Copper::kDisc, net, layer, x + ox, y + oy, 0, 0, double(r.shape1), routed});
    } else if (r.kind == KRN_ITEM_RECTANGLE && r.rotation == 0) {
      double ax, ay, bx, by;
      turn(r.x, r.y, ax, ay);
      turn(double(r.x) + r.shape1, double(r.y) + r.shape2, bx, by);
      out.push_back({Copper::kRect, net, layer, x + std::min(ax, bx), y + std::min(ay, by),
                     x + std::max(ax, bx), y + std::max(ay, by), 0, routed});
    } else {
      ADD_FAILURE() << "pad item of kind " << r.kind << " is not checked";
    }
  }
}

// Every pad, trace segment and via of the open design. Traces must be
// axis-parallel; a slanted segment is reported.
inline std::vector<Copper> DesignCopper() {
  std::vector<Copper> copper;
  const int32_t comps = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(comps);
  for (int32_t c; (c = OM_SearchMask(comps, cursor, 0, 0)) != 0;) {
    LayoutComponentRecord comp;
    if (!L_ReadComponent(c, comp)) continue;
    if (comp.status & KRN_COMP_SOLDER_SIDE)
      ADD_FAILURE() << "solder-side component " << c << " is not checked";
    const int32_t entries = OA_GetCount(S_SymbolEntryArray(comp.packageId));
    for (int32_t k = 1; k <= entries; ++k) {
      SymbolEntryRecord e;
      if (!L_ReadEntry(c, k, e)) continue;
      int32_t net = 0;
      N_FindCompEntry(c, k, net);
      const int32_t padStack = OM_Object(S_SymbolPadStackMap(comp.packageId), e.padStackIndex);
      if (padStack)
        AddPadStack(copper, padStack, net ? net : -c * 1000 - k, e.x, e.y, comp.rotation + e.rotation, false);
    }
  }
  const int32_t traces = DB_TraceMap();
  cursor = OM_GetFirst(traces);
  for (int32_t t; (t = OM_SearchMask(traces, cursor, 0, 0)) != 0;) {
    TraceRecord tr;
    if (t < 0 || !T_ReadTrace(t, tr)) continue;
    TraceVertexRecord prev;
    for (int32_t i = 1; i <= tr.recordCount; ++i) {
      TraceVertexRecord r;
      if (!T_ReadRecord(t, i, r) || r.IsArc()) continue;
      if (r.Kind() == KRN_REC_VIA) {
        ViaRecord v;
        if (V_ReadVia(r.ref, v))
          AddPadStack(copper, OM_Object(DB_PadStackMap(), v.padStack), tr.netId, v.x, v.y, 0, true);
      }
      if (i > 1) {
        if (prev.x != r.x && prev.y != r.y)
          ADD_FAILURE() << "slanted segment in trace " << t << " at " << prev.x << "," << prev.y;
        copper.push_back({Copper::kSegment, tr.netId, prev.layer & 31, double(prev.x), double(prev.y),
                          double(r.x), double(r.y), prev.width / 2.0, true});
      }
      prev = r;
    }
  }
  return copper;
}

// The places where copper of different nets (at least one of them a trace
// or via) comes closer than the clearance, less two units of rounding; the
// first ten are reported as failures unless quiet.
inline int32_t ClearanceViolations(const std::vector<Copper>& copper, int32_t clearance, bool quiet = false) {
  int32_t violations = 0;
  for (std::size_t i = 0; i < copper.size(); ++i)
    for (std::size_t j = i + 1; j < copper.size(); ++j) {
      const Copper &a = copper[i], &b = copper[j];
      if (a.layer != b.layer || a.net == b.net || (!a.routed && !b.routed)) continue;
      const double gap = Gap(a, b);
      if (gap < clearance - 2 && ++violations <= 10 && !quiet)
        ADD_FAILURE() << "gap " << gap << " nets " << a.net << "/" << b.net << " layer " << a.layer << " at ("
                      << a.x0 << "," << a.y0 << ")-(" << a.x1 << "," << a.y1 << ") and (" << b.x0 << ","
                      << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
    }
  return violations;
}

}  // namespace lrt_test
