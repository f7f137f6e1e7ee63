/*
 * Tells whether the opening of a pin, pad, via or trace stroke meets a copper pour area. Each
 * shape is brought to four corners, an arc to several chords of four corners each, and
 * IsQuadTouchingCopperAreas tests these against the outlines in the tables. Vias and strokes are
 * grown by their clearance here, while a pad item is tested as given, so its caller applies
 * GrownPadItem first. Areas count from index 1, so a table of one entry holds none.
 */
#include "layout/automation/copper_areas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "frame/geometry.h"
#include "layout/automation/pad_stack_measure.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "layout/data/net_records.h"
#include "layout/data/via_padstacks.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

int32_t ToLong(double v) { return static_cast<int32_t>(rt::Round(v)); }

// A stroke `width` wide along the segment, its ends on whole units, touches
// an area.
bool SegmentMeets(double x1, double y1, double x2, double y2, double width, const CopperAreaTables& t) {
  return IsQuadTouchingCopperAreas(
      SegmentOutlineCorners(rt::ClampLng(std::nearbyint(x1)), rt::ClampLng(std::nearbyint(y1)),
                            rt::ClampLng(std::nearbyint(x2)), rt::ClampLng(std::nearbyint(y2)),
                            rt::ClampLng(std::ceil(width)) / 2.0),
      t);
}

int32_t Sign(int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// The axis-parallel rectangle x1, y1, x2, y2 as four corners round it.
std::array<double, 8> Corners(double x1, double y1, double x2, double y2) {
  return {x1, y1, x1, y2, x2, y2, x2, y1};
}

double Distance(double ax, double ay, double bx, double by) { return std::hypot(bx - ax, by - ay); }

// P on the segment A-B: the two distances add up to its length, within the
// rounding of the crossing arithmetic (an exact comparison misses most
// crossings that do not fall on whole units).
bool OnSegment(double px, double py, double ax, double ay, double bx, double by) {
  // For A (0, 0) and B (10, 0) the point (5, 0) gives 5 + 5 - 10 = 0 and passes, while (5, 1)
  // gives about 0.198 and fails.
  const double length = Distance(ax, ay, bx, by);
  return std::abs(Distance(px, py, ax, ay) + Distance(px, py, bx, by) - length) <=
         1e-9 * std::max(1.0, length);
}

// P inside the convex quadrilateral of the corners (x, y pairs) or on its
// sides: on one side of each of them. A quadrilateral without area holds
// no point.
bool InsideQuad(double px, double py, const std::array<double, 8>& c) {
  // Twice the signed area. Its sign follows the direction round the corners, which does not matter
  // here: only turns to both sides rule a point out, and a turn of 0 sets neither flag.
  double area = 0;
  bool left = false, right = false;
  for (int32_t k = 0; k < 4; ++k) {
    const double ax = c[2 * k], ay = c[2 * k + 1], bx = c[2 * ((k + 1) % 4)], by = c[2 * ((k + 1) % 4) + 1];
    area += ax * by - bx * ay;
    const double turn = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    left = left || turn > 0;
    right = right || turn < 0;
  }
  return area != 0 && !(left && right);
}
}  // namespace

bool IsQuadTouchingCopperAreas(const std::array<double, 8>& c, const CopperAreaTables& tables) {
  for (int32_t side = 0; side < 4; ++side) {
    const int32_t next = (side + 1) % 4;
    const double sx = c[2 * side], sy = c[2 * side + 1];
    const double ex = c[2 * next], ey = c[2 * next + 1];
    if (IsPointInNetCopperArea(ToLong(sx), ToLong(sy), 0, tables) ||
        IsPointInNetCopperArea(ToLong(ex), ToLong(ey), 0, tables)) {
      return true;
    }
    const double dx = ex - sx, dy = ey - sy;
    for (size_t a = 1; a < tables.areas.size(); ++a) {
      const CopperAreaRecord& area = tables.areas[a];
      // Pairs run from first to last without wrapping, so the closing side of an outline is tested
      // when the last vertex repeats the first.
      for (int32_t k = area.first; k <= area.last - 1; ++k) {
        const PolygonVertexRecord& p = tables.vertices[static_cast<size_t>(k)];
        const PolygonVertexRecord& q = tables.vertices[static_cast<size_t>(k + 1)];
        const double ux = q.x - p.x, uy = q.y - p.y;
        const double d = ux * dy - uy * dx;
        if (d != 0) {
          // u is the crossing's place along the outline edge, 0 to 1. For the side (0, 0)-(10, 0)
          // and the edge (4, -2)-(4, 6), d is -80 and u is 0.25, which gives the crossing (4, 0).
          const double u = -(dy * (p.x - sx) - dx * (p.y - sy)) / d;
          if (u < 0 || u > 1) continue;
          const double xx = p.x + u * ux, xy = p.y + u * uy;
          if (OnSegment(xx, xy, sx, sy, ex, ey)) return true;
        } else {
          // Parallel lines have no single crossing and d cannot be divided by, so the ends of the
          // side are looked for on the edge.
          if (OnSegment(sx, sy, p.x, p.y, q.x, q.y) || OnSegment(ex, ey, p.x, p.y, q.x, q.y)) return true;
        }
      }
    }
  }
  // An area whose outline crosses no side and that holds no corner lies
  // wholly inside the quadrilateral or wholly outside it: one of its
  // vertices tells which.
  for (size_t a = 1; a < tables.areas.size(); ++a) {
    const CopperAreaRecord& area = tables.areas[a];
    // An area without vertices has first above last; its first index would then name a vertex that
    // is not its own.
    if (area.first > area.last) continue;
    const PolygonVertexRecord& v = tables.vertices[static_cast<size_t>(area.first)];
    if (InsideQuad(v.x, v.y, c)) return true;
  }
  return false;
}

bool IsPinTouchingCopperAreas(int32_t stack, int32_t holeDiameter, int32_t x, int32_t y, int32_t layer,
                              const CopperAreaTables& tables) {
  const auto [x1, y1, x2, y2] = PinFrameOnLayer(stack, layer, x, y, holeDiameter);
  return x1 <= x2 && IsQuadTouchingCopperAreas({double(x1), double(y1), double(x1), double(y2), double(x2),
                                                double(y2), double(x2), double(y1)},
                                               tables);
}

ItemRecord GrownPadItem(const ItemRecord& pad, int32_t gap) {
  ItemRecord g = pad;
  if (pad.kind == KRN_ITEM_CIRCLE) g.shape1 = pad.shape1 + gap;
  if (pad.kind != KRN_ITEM_RECTANGLE) return g;
  // The sizes are signed by the direction they run from the corner, so the amount grows and the
  // sign is put back. With sizes 100 and -40, gap 10 and no turn, they become 120 and -60 and the
  // corner moves by (-10, 10).
  g.shape1 = (std::abs(pad.shape1) + 2 * gap) * Sign(pad.shape1);
  g.shape2 = (std::abs(pad.shape2) + 2 * gap) * Sign(pad.shape2);
  // The corner moves outwards along the diagonal, and that direction turns with the pad, whose
  // rotation is in thousandths of a degree.
  const double e =
      frame::GetVectorAngle(-Sign(pad.shape1) * gap, -Sign(pad.shape2) * gap) + pad.rotation / 1000.0;
  const double d = gap * std::numbers::sqrt2;
  g.x = rt::ClampLng(std::nearbyint(pad.x + d * std::cos(e * kRadiansPerDegree)));
  g.y = rt::ClampLng(std::nearbyint(pad.y + d * std::sin(e * kRadiansPerDegree)));
  return g;
}

bool IsPadItemTouchingCopperAreas(const ItemRecord& pad, const CopperAreaTables& tables) {
  if (pad.kind == KRN_ITEM_CIRCLE) {
    // The square round the circle is rounded outwards, so an area near the square's corner counts
    // as touched even where it misses the circle.
    const double r = std::abs(static_cast<double>(pad.shape1));
    return IsQuadTouchingCopperAreas(
        Corners(rt::ClampLng(std::floor(pad.x - r)), rt::ClampLng(std::floor(pad.y - r)),
                rt::ClampLng(std::ceil(pad.x + r)), rt::ClampLng(std::ceil(pad.y + r))),
        tables);
  }
  if (pad.kind != KRN_ITEM_RECTANGLE) return false;
  const double a = pad.rotation / 1000.0 * kRadiansPerDegree;
  const double ux = pad.shape1 * std::cos(a), uy = pad.shape1 * std::sin(a);
  const double vx = -pad.shape2 * std::sin(a), vy = pad.shape2 * std::cos(a);
  return IsQuadTouchingCopperAreas({double(pad.x), double(pad.y), pad.x + ux, pad.y + uy, pad.x + ux + vx,
                                    pad.y + uy + vy, pad.x + vx, pad.y + vy},
                                   tables);
}

std::array<double, 8> SegmentOutlineCorners(double x1, double y1, double x2, double y2, double half) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double l = std::hypot(dx, dy);
  if (l == 0) return {x1 + half, y1 - half, x1 - half, y1 + half, x2 - half, y2 + half, x2 + half, y2 - half};
  // (v, w) is a step of length half along the segment and (w, -v) the same step sideways. From (0,
  // 0) to (10, 0) with half 2 the corners are (-2, -2), (-2, 2), (12, 2) and (12, -2).
  const double v = half * dx / l, w = half * dy / l;
  const double sx = x1 - v, sy = y1 - w, ex = x2 + v, ey = y2 + w;
  return {sx + w, sy - v, sx - w, sy + v, ex - w, ey + v, ex + w, ey - v};
}

int32_t StrokeOpeningGap(int32_t gap, int32_t width, const TraceStrokeShape& s,
                         const CopperAreaTables& foreign) {
  if (gap > 0) return gap;
  const int32_t clearance = PourClearance(0);
  if (clearance <= 0 || foreign.areas.size() < 2) return 0;
  const double grown = width + 2.0 * clearance;
  if (s.radius <= 0) return SegmentMeets(s.x1, s.y1, s.x2, s.y2, grown, foreign) ? clearance : 0;
  // The arc by chords, each widened by the most it strays from the arc.
  const int32_t n = std::clamp(static_cast<int32_t>(std::ceil(s.sweep / 10)), 1, 36);
  const double step = s.sweep / n * kRadiansPerDegree;
  // The height of the arc over the middle of its chord: about 3.8 for radius 1000 and a step of 10
  // degrees. The stroke is widened by it on both sides.
  const double strays = s.radius * (1 - std::cos(step / 2));
  for (int32_t i = 0; i < n; ++i) {
    const double u = s.start * kRadiansPerDegree + i * step, v = u + step;
    if (SegmentMeets(s.cx + s.radius * std::cos(u), s.cy + s.radius * std::sin(u),
                     s.cx + s.radius * std::cos(v), s.cy + s.radius * std::sin(v), grown + 2 * strays,
                     foreign))
      return clearance;
  }
  return 0;
}

bool IsViaTouchingCopperAreas(const ViaRecord& via, int32_t layer, const CopperAreaTables& tables) {
  // The range test must come first, as shifting by a negative count or by 32 and more is
  // undefined. A mask of 5 reaches layers 0 and 2.
  if (layer < 0 || layer > 31 || (static_cast<uint32_t>(via.layerMask) >> layer & 1) == 0) return false;
  bool padThere = false;
  for (const ItemRecord& pad : ReadViaPads(via)) {
    // The low five bits of layerByte give the layer. A pad of size 0 does not count as present, so
    // the hole may still be tested below.
    if ((pad.layerByte & 31) != layer || pad.shape1 == 0) continue;
    padThere = true;
    if (IsPadItemTouchingCopperAreas(GrownPadItem(pad, PourClearance(pad.gap)), tables)) return true;
  }
  if (padThere) return false;
  PadStackRecord stack;
  if (S_ReadPadStack(OM_Object(DB_PadStackMap(), via.padStack), stack) == 0 || stack.holeDiameter <= 0)
    return false;
  const double r = HoleOpeningRadius(stack.holeDiameter);
  return IsQuadTouchingCopperAreas(
      Corners(std::floor(via.x - r), std::floor(via.y - r), std::ceil(via.x + r), std::ceil(via.y + r)),
      tables);
}

bool IsTraceEndOnLayer(int32_t net, int32_t nodeIndex, const NodeRecord& node, int32_t layer) {
  if ((node.status & KRN_NODE_TRACE_END) == 0) return false;
  // The node's status bit names no layer, so the net's records are searched for a node entry on
  // this one; arc records are passed over.
  return AnyNetRecord(net, [&](const TraceVertexRecord& r) {
    return !r.IsArc() && r.Kind() == KRN_REC_NODE && r.ref == nodeIndex && r.layer == layer;
  });
}

}  // namespace layed
