// A check of the open design written apart from the clearance engine and the
// check's collectors: the copper of one layer read through the kernel as
// exact shapes (discs, round-ended strokes, rectangles), each with its
// conductor, and every pair of different conductors closer than its gap.
// Pads and vias are placed by the kernel's transform, texts by its strokes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel.h"
#include "tests/text_strokes.h"

namespace copper_pairs {

struct Point {
  double x = 0, y = 0;
};

// A disc is one point with its radius; a stroke two points with half its
// width; a rectangle or triangle its corners. Discs, filled rectangles and
// the items of a pad stack (`padItem`: an oblong pad drawn as a line too)
// are measured as pads, a filled triangle (`stroked`) as a trace.
struct Shape {
  std::vector<Point> points;
  double radius = 0;
  int64_t conductor = 0;
  bool stroked = false;
  bool padItem = false;
  bool pad() const { return padItem || (points.size() != 2 && !stroked); }
};

struct Gaps {
  int32_t padToPad = 0, padToTrace = 0, traceToTrace = 0;
  int32_t Of(const Shape& a, const Shape& b) const {
    return a.pad() && b.pad() ? padToPad : a.pad() || b.pad() ? padToTrace : traceToTrace;
  }
};

inline double SegmentPointDistance(Point a, Point b, Point p) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  double t = l2 == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

inline double Cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

inline bool SegmentsCross(Point a, Point b, Point c, Point d) {
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

inline double SegmentDistance(Point a, Point b, Point c, Point d) {
  if (SegmentsCross(a, b, c, d)) return 0;
  return std::min({SegmentPointDistance(a, b, c), SegmentPointDistance(a, b, d),
                   SegmentPointDistance(c, d, a), SegmentPointDistance(c, d, b)});
}

// The edges of a shape's core (a point, a segment or a closed quadrilateral).
inline std::vector<std::pair<Point, Point>> Edges(const Shape& s) {
  if (s.points.size() < 3) return {{s.points.front(), s.points.back()}};
  std::vector<std::pair<Point, Point>> e;
  for (size_t i = 0; i < s.points.size(); ++i)
    e.push_back({s.points[i], s.points[(i + 1) % s.points.size()]});
  return e;
}

inline bool Inside(const Shape& s, Point p) {
  if (s.points.size() < 3) return false;
  bool left = false, right = false;
  for (const auto& [a, b] : Edges(s)) (Cross(a, b, p) > 0 ? left : right) = true;
  return !(left && right);
}

// Distance of the copper edges; 0 where they touch or overlap.
inline double Distance(const Shape& a, const Shape& b) {
  if (Inside(a, b.points.front()) || Inside(b, a.points.front())) return 0;
  double core = 1e300;
  for (const auto& [p, q] : Edges(a))
    for (const auto& [r, s] : Edges(b)) core = std::min(core, SegmentDistance(p, q, r, s));
  return std::max(0.0, core - a.radius - b.radius);
}

inline double DistanceToPoint(const Shape& s, Point p) {
  if (Inside(s, p)) return 0;
  double core = 1e300;
  for (const auto& [a, b] : Edges(s)) core = std::min(core, SegmentPointDistance(a, b, p));
  return std::max(0.0, core - s.radius);
}

inline Shape FromItem(const ItemRecord& r, double ox, double oy, int64_t conductor) {
  Shape s;
  s.conductor = conductor;
  const double x = r.x + ox, y = r.y + oy;
  if (r.kind == KRN_ITEM_CIRCLE) {
    s.points = {{x, y}};
    s.radius = r.shape1;
  } else if (r.kind == KRN_ITEM_RECTANGLE) {
    const double a = r.rotation / 1000.0 * M_PI / 180, c = std::cos(a), n = std::sin(a);
    const double w = r.shape1, h = r.shape2;
    s.points = {
        {x, y}, {x + w * c, y + w * n}, {x + w * c - h * n, y + w * n + h * c}, {x - h * n, y + h * c}};
  } else {
    s.points = {{x, y}, {x + r.shape1, y + r.shape2}};
    s.radius = r.width / 2.0;
  }
  return s;
}

// The pen strokes of a free text as the kernel writes them.
inline void AddTextStrokes(std::vector<Shape>& out, const ItemRecord& r, int64_t conductor) {
  text_strokes::ForEachTextStroke(r, [&](double x0, double y0, double x1, double y1) {
    out.push_back({{Point{x0, y0}, Point{x1, y1}}, r.width / 2.0, conductor});
  });
}

// The pads of the components' pins on the layer, and each drilled hole as a
// disc: plated, it is copper on every layer. Conductors: a net's id, a pin in
// no net its own (counted down from `own`).
inline void ReadComponentPads(std::vector<Shape>& out, int32_t layer, int64_t& own) {
  const int32_t comps = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(comps);
  for (int32_t id = OM_SearchMask(comps, cursor, 0, 0); id != 0; id = OM_SearchMask(comps, cursor, 0, 0)) {
    LayoutComponentRecord c;
    SymbolRecord package;
    if (id <= 0 || L_ReadComponent(id, c) == 0 || S_ReadSymbol(c.packageId, package) == 0) continue;
    const bool mirrored = (c.status & 2) != 0;
    for (int32_t pin = 1; pin <= package.entryCount; ++pin) {
      SymbolEntryRecord e;
      if (S_ReadEntry(c.packageId, pin, e) == 0) continue;
      int32_t net = 0;
      N_SetNodeView(1);
      const bool inNet = N_FindCompEntry(id, pin, net) != 0;
      N_SetNodeView(0);
      const int64_t conductor = inNet ? net : --own;
      const int32_t stack = OM_Object(S_SymbolPadStackMap(c.packageId), e.padStackIndex);
      S_SetCompLocation(c.x, c.y, c.rotation, mirrored ? -1 : 0);
      S_SetPadLocation(e.x, e.y, e.rotation);
      PadStackRecord hole;
      const bool drilled = S_ReadPadStack(stack, hole) != 0 && hole.holeDiameter > 0;
      const int32_t items = S_PadStackItemArray(stack);
      for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
        ItemRecord r;
        if (I_ReadItemAbs(OA_Object(items, i), r) == 0 || (r.status & 1) == 0) continue;
        // A surface pad is copper on the outer layer of its side alone.
        const int32_t padLayer = r.layerByte & 31;
        if (!drilled && padLayer >= 3 && padLayer <= 29) continue;
        if ((padLayer ^ (mirrored ? 31 : 0)) != layer) continue;
        out.push_back(FromItem(r, 0, 0, conductor));
        out.back().padItem = true;
      }
      SymbolEntryRecord placed;
      if (drilled && L_ReadEntry(id, pin, placed) != 0)
        out.push_back({{{double(placed.x), double(placed.y)}}, hole.holeDiameter / 2.0, conductor});
    }
  }
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
}

// Conductors: a net's id; a pin in no net, a free via and each component's
// items their own; all free texts one.
inline std::vector<Shape> ReadCopper(int32_t layer) {
  std::vector<Shape> out;
  int64_t own = -1000;
  ReadComponentPads(out, layer, own);
  int32_t cursor = 0;
  std::map<int32_t, int32_t> viaNet;
  const int32_t traces = DB_TraceMap();
  cursor = OM_GetFirst(traces);
  for (int32_t id = OM_SearchMask(traces, cursor, 0, 0); id != 0; id = OM_SearchMask(traces, cursor, 0, 0)) {
    TraceRecord t;
    if (id <= 0 || T_ReadTrace(id, t) == 0) continue;
    TraceVertexRecord prev;
    for (int32_t k = 1; k <= t.recordCount; ++k) {
      TraceVertexRecord r;
      if (T_ReadRecord(id, k, r) == 0) break;
      if ((r.flags & KRN_REC_VIA) != 0) viaNet[r.ref] = t.netId;
      if (k > 1 && (prev.layer & 31) == layer)
        out.push_back(
            {{{double(prev.x), double(prev.y)}, {double(r.x), double(r.y)}}, prev.width / 2.0, t.netId});
      prev = r;
    }
  }
  const int32_t vias = DB_ViaMap();
  cursor = OM_GetFirst(vias);
  for (int32_t id = OM_SearchMask(vias, cursor, 0, 0); id != 0; id = OM_SearchMask(vias, cursor, 0, 0)) {
    ViaRecord v;
    if (id <= 0 || V_ReadVia(id, v) == 0 || (v.layerMask & (1 << layer)) == 0) continue;
    const auto net = viaNet.find(id);
    const int64_t conductor = net != viaNet.end() ? net->second : --own;
    const int32_t items = S_PadStackItemArray(OM_Object(DB_PadStackMap(), v.padStack));
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      if (I_ReadItem(OA_Object(items, i), r) != 0 && (r.status & 1) != 0 && (r.layerByte & 31) == layer)
        out.push_back(FromItem(r, v.x, v.y, conductor));
    }
  }
  const int32_t texts = DB_LayoutTextArray();
  for (int32_t i = 1; i <= OA_GetCount(texts); ++i) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(texts, i), r) != 0 && (r.status & 3) == 1 && (r.layerByte & 31) == layer)
      AddTextStrokes(out, r, -1);
  }
  return out;
}

struct Pair {
  size_t a = 0, b = 0;
  double distance = 0;
  int32_t gap = 0;
};

// Every pair of different conductors nearer than `gap + slack`.
inline std::vector<Pair> NearPairs(const std::vector<Shape>& shapes, const Gaps& gaps, double slack) {
  std::vector<Pair> pairs;
  for (size_t i = 0; i < shapes.size(); ++i)
    for (size_t j = i + 1; j < shapes.size(); ++j) {
      if (shapes[i].conductor == shapes[j].conductor) continue;
      const int32_t gap = gaps.Of(shapes[i], shapes[j]);
      const double d = Distance(shapes[i], shapes[j]);
      if (d < gap + slack) pairs.push_back({i, j, d, gap});
    }
  return pairs;
}

// The region of each shape: the shapes of one conductor that are in a pair
// and lie within `reach` of each other are joined, as the check gives one
// marker per pair of regions (the chords of a circle, the strokes of a
// text); every other shape is a region of its own.
inline std::vector<size_t> Regions(const std::vector<Shape>& shapes, const std::vector<Pair>& pairs,
                                   double reach) {
  std::vector<size_t> region(shapes.size());
  for (size_t i = 0; i < shapes.size(); ++i) region[i] = i;
  const auto root = [&region](size_t i) {
    while (region[i] != i) i = region[i];
    return i;
  };
  std::vector<bool> paired(shapes.size(), false);
  for (const Pair& p : pairs) paired[p.a] = paired[p.b] = true;
  for (size_t i = 0; i < shapes.size(); ++i)
    for (size_t j = i + 1; j < shapes.size() && paired[i]; ++j)
      if (paired[j] && shapes[i].conductor == shapes[j].conductor && Distance(shapes[i], shapes[j]) <= reach)
        region[root(i)] = root(j);
  for (size_t i = 0; i < shapes.size(); ++i) region[i] = root(i);
  return region;
}

}  // namespace copper_pairs
