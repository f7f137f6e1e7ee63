/*
 * Measures how far a point lies from segments, arcs, polygons and placed items, and computes the
 * frames that enclose such items. ItemDistance and ItemFrame both start with PlaceItem, which
 * fills a record for the placement, and then use the same corner builders, so the shape tested and
 * the shape framed agree. Nothing is kept between calls, and kFar stands for no distance at all,
 * as for an item kind not handled here.
 */
#include "platform/kernel/index/cover_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/kernel.h"
#include "platform/kernel/font/stroke_font.h"

namespace krn::cover {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Angles in item records are thousandths of a degree: 90000 * pi / 180000 is pi / 2.
constexpr double kMilliToRad = std::numbers::pi / 180000.0;

double Norm(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

// Counts the edges crossed by a ray going right from p; an odd number means inside. The test on y
// also skips horizontal edges, which would divide by zero. In a square from 0 to 10, the point (5,
// 5) crosses only the edge at x = 10.
bool Inside(P p, const std::vector<P>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const P a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// The width runs along the turned x direction (cos, sin) and the height along its normal (-sin,
// cos). At the origin with rotation 90000, w = 10 and h = 4, the corners are (0, 0), (0, 10), (-4,
// 10) and (-4, 0), in order round the border as Inside and BorderDistance need them.
std::vector<P> RectangleCorners(const ItemRecord& r) {
  const double a = r.rotation * kMilliToRad, ux = std::cos(a), uy = std::sin(a);
  const double w = r.shape1, h = r.shape2;
  const P p0{static_cast<double>(r.x), static_cast<double>(r.y)};
  const P p1{p0.x + w * ux, p0.y + w * uy};
  return {p0, p1, {p1.x - h * uy, p1.y + h * ux}, {p0.x - h * uy, p0.y + h * ux}};
}

std::vector<P> TriangleCorners(const ItemRecord& r) {
  const P a{static_cast<double>(r.x), static_cast<double>(r.y)};
  return {a, {a.x + r.shape1, a.y + r.shape2}, {a.x + r.shape3, a.y + r.shape4}};
}

std::vector<P> TextCorners(const Item& item, const ItemRecord& r, const Placement& t) {
  const font::Placement placement{r.x,      r.y,      r.rotation,
                                  r.shape1, r.shape2, StoredTextMirror(item) != Mirrored(t)};
  const auto box = font::TextBox(placement, static_cast<int32_t>(std::string_view(item.text).size()));
  std::vector<P> out;
  for (const auto& q : box) out.push_back({static_cast<double>(q.x), static_cast<double>(q.y)});
  return out;
}

}  // namespace

double SegmentDistance(P p, P a, P b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // For a = (0, 0), b = (10, 0) and p = (13, 4), t is 1.3, held at 1, and the distance is 5. Ends
  // that coincide leave t at 0, which gives the distance to a.
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double ArcDistance(P p, P c, double r, double start, double sweep) {
  const double d = std::hypot(p.x - c.x, p.y - c.y);
  // Within the sweep the nearest point of the arc lies in the direction of p, hence |d - r|;
  // outside it one of the two ends is nearest. The centre itself has no direction, but both ends
  // are r away from it.
  if (sweep >= kTwoPi || (d > 0 && Norm(std::atan2(p.y - c.y, p.x - c.x) - start) <= sweep))
    return std::abs(d - r);
  const P a{c.x + r * std::cos(start), c.y + r * std::sin(start)};
  const P b{c.x + r * std::cos(start + sweep), c.y + r * std::sin(start + sweep)};
  return std::min(std::hypot(p.x - a.x, p.y - a.y), std::hypot(p.x - b.x, p.y - b.y));
}

double BorderDistance(P p, const std::vector<P>& poly) {
  double best = kFar;
  for (size_t i = 0; i < poly.size(); ++i)
    best = std::min(best, SegmentDistance(p, poly[i], poly[(i + 1) % poly.size()]));
  return best;
}

double AreaDistance(P p, const std::vector<P>& poly) { return Inside(p, poly) ? 0 : BorderDistance(p, poly); }

double TraceSegmentDistance(P p, Point2 a, Point2 b, const TraceVertexRecord* arc) {
  const P pa{static_cast<double>(a.x), static_cast<double>(a.y)},
      pb{static_cast<double>(b.x), static_cast<double>(b.y)};
  if (arc == nullptr || arc->Radius() == 0) return SegmentDistance(p, pa, pb);
  if (a == b) return kFar;
  const P c{pa.x + arc->CentreDx(), pa.y + arc->CentreDy()};
  const double angleA = std::atan2(pa.y - c.y, pa.x - c.x), angleB = std::atan2(pb.y - c.y, pb.x - c.x);
  const bool clockwise = (arc->flags & KRN_REC_CLOCKWISE) != 0;
  // ArcDistance only sweeps counter-clockwise, so a clockwise arc is measured from its other end:
  // 90 down to 0 degrees becomes start 0, sweep 90.
  const double start = clockwise ? angleB : angleA;
  double sweep = Norm((clockwise ? angleA : angleB) - start);
  if (sweep == 0) sweep = kTwoPi;
  return ArcDistance(p, c, arc->Radius(), start, sweep);
}

double ItemDistance(P p, const Item& item, const Placement& t, bool thin, bool pad) {
  ItemRecord r;
  PlaceItem(item, t, r);
  const double half = thin ? 0 : std::max(item.width, 0) / 2.0;
  const bool filled = pad || (item.style & KRN_ITEM_FILLED) != 0;
  const P at{static_cast<double>(r.x), static_cast<double>(r.y)};
  auto widened = [&](double d) { return std::max(0.0, d - half); };
  switch (item.itemKind) {
    case KRN_ITEM_LINE: return widened(SegmentDistance(p, at, {at.x + r.shape1, at.y + r.shape2}));
    case KRN_ITEM_TRIANGLE:
    case KRN_ITEM_RECTANGLE: {
      const std::vector<P> poly =
          item.itemKind == KRN_ITEM_TRIANGLE ? TriangleCorners(r) : RectangleCorners(r);
      return filled ? AreaDistance(p, poly) : widened(BorderDistance(p, poly));
    }
    case KRN_ITEM_CIRCLE: {
      const double d = std::hypot(p.x - at.x, p.y - at.y), radius = std::abs(static_cast<double>(r.shape1));
      // For radius 100 and a point 130 from the centre, a filled circle gives 30, while an outline
      // of width 20 gives 30 - 10 = 20; a filled shape ignores its width.
      return filled ? std::max(0.0, d - radius) : widened(std::abs(d - radius));
    }
    case KRN_ITEM_ARC: {
      int32_t start = r.shape2, sweep = r.shape3;
      G_ArcNormalize(start, sweep);
      return widened(ArcDistance(p, at, std::abs(static_cast<double>(r.shape1)), start * kMilliToRad,
                                 sweep * kMilliToRad));
    }
    case KRN_ITEM_TEXT: return AreaDistance(p, TextCorners(item, r, t));
    default: return kFar;
  }
}

void Box::Add(double x, double y) {
  x1 = std::min(x1, x);
  y1 = std::min(y1, y);
  x2 = std::max(x2, x);
  y2 = std::max(y2, y);
}

void Box::Add(const Box& b) {
  // An empty box holds infinite limits the wrong way round; adding them as points would stretch
  // this box over the whole plane.
  if (b.Empty()) return;
  Add(b.x1, b.y1);
  Add(b.x2, b.y2);
}

double Box::Distance(P p) const {
  const double dx = std::max({x1 - p.x, 0.0, p.x - x2}), dy = std::max({y1 - p.y, 0.0, p.y - y2});
  return std::hypot(dx, dy);
}

Box ItemFrame(const Item& item, const Placement& t) {
  ItemRecord r;
  PlaceItem(item, t, r);
  Box b;
  const P at{static_cast<double>(r.x), static_cast<double>(r.y)};
  auto addAll = [&](const std::vector<P>& pts) {
    for (const P& q : pts) b.Add(q.x, q.y);
  };
  switch (item.itemKind) {
    case KRN_ITEM_LINE:
      b.Add(at.x, at.y);
      b.Add(at.x + r.shape1, at.y + r.shape2);
      break;
    case KRN_ITEM_TRIANGLE: addAll(TriangleCorners(r)); break;
    case KRN_ITEM_RECTANGLE: addAll(RectangleCorners(r)); break;
    case KRN_ITEM_CIRCLE: {
      const double radius = std::abs(static_cast<double>(r.shape1));
      b.Add(at.x - radius, at.y - radius);
      b.Add(at.x + radius, at.y + radius);
      break;
    }
    case KRN_ITEM_ARC: {
      // Its ends and every axis extreme inside the sweep.
      const double radius = std::abs(static_cast<double>(r.shape1));
      int32_t start = r.shape2, sweep = r.shape3;
      G_ArcNormalize(start, sweep);
      const double a = start * kMilliToRad, w = sweep * kMilliToRad;
      b.Add(at.x + radius * std::cos(a), at.y + radius * std::sin(a));
      b.Add(at.x + radius * std::cos(a + w), at.y + radius * std::sin(a + w));
      for (int k = 0; k < 8; ++k) {
        const double extreme = k * std::numbers::pi / 2;
        // Norm gives how far an axis direction lies counter-clockwise past the start. For a start
        // of 45 and a sweep of 90 degrees, the top is 45 past it and is added; the right side is
        // 315 past it and stays out.
        if (Norm(extreme - a) <= w)
          b.Add(at.x + radius * std::cos(extreme), at.y + radius * std::sin(extreme));
      }
      break;
    }
    case KRN_ITEM_TEXT: addAll(TextCorners(item, r, t)); break;
    default: break;
  }
  return b;
}

}  // namespace krn::cover
