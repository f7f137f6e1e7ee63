#include "platform/check/check_shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace chk {

namespace {

using Wide = __int128;

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }

Wide Cross(Vec o, Vec a, Vec b) {
  return static_cast<Wide>(a.x - o.x) * (b.y - o.y) - static_cast<Wide>(a.y - o.y) * (b.x - o.x);
}
Wide Dot(Vec a, Vec b) { return static_cast<Wide>(a.x) * b.x + static_cast<Wide>(a.y) * b.y; }
int Sign(Wide v) { return (v > 0) - (v < 0); }

// p within the box of a and b (p is known to lie on their line).
bool InBox(Vec a, Vec b, Vec p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

struct Edge {
  Vec a, b;
};

int EdgeCount(const Shape& s) { return s.count == 4 ? 4 : 1; }
Edge EdgeOf(const Shape& s, int i) {
  if (s.count == 1) return {s.core[0], s.core[0]};
  if (s.count == 2) return {s.core[0], s.core[1]};
  return {s.core[static_cast<size_t>(i)], s.core[static_cast<size_t>((i + 1) % 4)]};
}

// Whether two closed segments (either may be a point) share a point, and
// one such point.
bool SegmentsMeet(const Edge& s, const Edge& t, double& x, double& y) {
  const Wide c1 = Cross(t.a, t.b, s.a), c2 = Cross(t.a, t.b, s.b);
  const Wide c3 = Cross(s.a, s.b, t.a), c4 = Cross(s.a, s.b, t.b);
  if (Sign(c1) * Sign(c2) < 0 && Sign(c3) * Sign(c4) < 0) {
    const double f = static_cast<double>(c1) / (static_cast<double>(c1) - static_cast<double>(c2));
    x = s.a.x + f * static_cast<double>(s.b.x - s.a.x);
    y = s.a.y + f * static_cast<double>(s.b.y - s.a.y);
    return true;
  }
  const std::pair<Wide, std::pair<Edge, Vec>> touches[] = {
      {c1, {t, s.a}}, {c2, {t, s.b}}, {c3, {s, t.a}}, {c4, {s, t.b}}};
  for (const auto& [c, on] : touches)
    if (c == 0 && InBox(on.first.a, on.first.b, on.second)) {
      x = static_cast<double>(on.second.x);
      y = static_cast<double>(on.second.y);
      return true;
    }
  return false;
}

// p inside or on the border of a rectangle core.
bool InRectangle(const Shape& s, Vec p) {
  int positive = 0, negative = 0;
  for (int i = 0; i < 4; ++i) {
    const Edge e = EdgeOf(s, i);
    const int side = Sign(Cross(e.a, e.b, p));
    positive += side > 0;
    negative += side < 0;
  }
  return positive == 0 || negative == 0;
}

// Whether the cores share a point, and one such point.
bool CoresMeet(const Shape& a, const Shape& b, double& x, double& y) {
  for (int i = 0; i < EdgeCount(a); ++i)
    for (int j = 0; j < EdgeCount(b); ++j)
      if (SegmentsMeet(EdgeOf(a, i), EdgeOf(b, j), x, y)) return true;
  for (const auto& [area, other] : {std::pair{&a, &b}, {&b, &a}})
    if (area->count == 4 && InRectangle(*area, other->core[0])) {
      x = static_cast<double>(other->core[0].x);
      y = static_cast<double>(other->core[0].y);
      return true;
    }
  return false;
}

// Whether p lies at most k from the segment (less than k when `closer`),
// exactly.
bool PointNearEdge(Vec p, const Edge& e, int64_t k, bool closer) {
  const auto within = [closer](Wide squared, Wide limit) {
    return closer ? squared < limit : squared <= limit;
  };
  const Wide k2 = static_cast<Wide>(k) * k;
  const Vec d = e.b - e.a;
  const Wide length2 = Dot(d, d);
  const Wide t = Dot(p - e.a, d);
  if (length2 == 0 || t <= 0) return within(Dot(p - e.a, p - e.a), k2);
  if (t >= length2) return within(Dot(p - e.b, p - e.b), k2);
  const Wide c = Cross(e.a, e.b, p);
  return within(c * c, k2 * length2);
}

bool Near(const Shape& a, const Shape& b, int64_t gap, bool closer) {
  double x = 0, y = 0;
  if (CoresMeet(a, b, x, y)) return !closer || gap + a.grow + b.grow > 0;
  const int64_t k = gap + a.grow + b.grow;
  for (const auto& [from, to] : {std::pair{&a, &b}, {&b, &a}})
    for (int i = 0; i < from->count; ++i)
      for (int j = 0; j < EdgeCount(*to); ++j)
        if (PointNearEdge(from->core[static_cast<size_t>(i)], EdgeOf(*to, j), k, closer)) return true;
  return false;
}

// The point of the segment nearest to p, in doubles.
void NearestOnEdge(Vec p, const Edge& e, double& x, double& y) {
  const double dx = static_cast<double>(e.b.x - e.a.x), dy = static_cast<double>(e.b.y - e.a.y);
  const double length2 = dx * dx + dy * dy;
  double t = length2 == 0
                 ? 0
                 : (static_cast<double>(p.x - e.a.x) * dx + static_cast<double>(p.y - e.a.y) * dy) / length2;
  t = std::clamp(t, 0.0, 1.0);
  x = static_cast<double>(e.a.x) + t * dx;
  y = static_cast<double>(e.a.y) + t * dy;
}

uint64_t SquareRootFloor(uint64_t v) {
  auto r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(v)));
  while (r > 0 && static_cast<Wide>(r) * r > v) --r;
  while (static_cast<Wide>(r + 1) * (r + 1) <= v) ++r;
  return r;
}

// w |c| / sqrt(n), rounded to the nearest integer (halves to even), with the
// sign of c; exact. Requires |c| <= sqrt(n).
int64_t ScaledByDirection(int64_t w, int64_t c, Wide n) {
  const Wide product = static_cast<Wide>(w) * w * c * c;
  const auto f = static_cast<int64_t>(SquareRootFloor(static_cast<uint64_t>(product / n)));
  const Wide half = static_cast<Wide>(2 * f + 1) * (2 * f + 1) * n;
  const Wide value = 4 * product;
  const int64_t rounded = value > half || (value == half && f % 2 != 0) ? f + 1 : f;
  return c < 0 ? -rounded : rounded;
}

void SetBox(Shape& s) {
  s.low = s.high = s.core[0];
  for (int i = 1; i < s.count; ++i) {
    const Vec& v = s.core[static_cast<size_t>(i)];
    s.low = {std::min(s.low.x, v.x), std::min(s.low.y, v.y)};
    s.high = {std::max(s.high.x, v.x), std::max(s.high.y, v.y)};
  }
  s.low = s.low - Vec{s.grow, s.grow};
  s.high = s.high + Vec{s.grow, s.grow};
}

}  // namespace

Shape PadShape(const CheckPadRecord& r) {
  Shape s;
  s.core[0] = {2 * int64_t{r.x}, 2 * int64_t{r.y}};
  s.grow = r.size;
  s.tag = r.tag;
  s.pad = true;
  SetBox(s);
  return s;
}

Shape TraceShape(const CheckTraceRecord& r) {
  Shape s;
  s.tag = r.tag;
  const Vec p1{2 * int64_t{r.x1}, 2 * int64_t{r.y1}}, p2{2 * int64_t{r.x2}, 2 * int64_t{r.y2}};
  const int64_t width = std::abs(int64_t{r.width});
  s.core[0] = p1;
  s.core[1] = p2;
  s.count = p1 == p2 ? 1 : 2;
  s.grow = width;
  // A flat-ended segment is a filled rectangle or a square pad: measured
  // with the pad values.
  s.pad = r.width < 0;
  if (r.width < 0 && s.count == 2) {
    // The rectangle: the centre line moved by half the width to each side,
    // the corners rounded to whole doubled units.
    const int64_t dx = int64_t{r.x2} - r.x1, dy = int64_t{r.y2} - r.y1;
    const Wide n = static_cast<Wide>(dx) * dx + static_cast<Wide>(dy) * dy;
    const Vec side{-ScaledByDirection(width, dy, n), ScaledByDirection(width, dx, n)};
    s.grow = 0;
    if (side != Vec{}) {
      s.core = {p1 + side, p2 + side, p2 - side, p1 - side};
      s.count = 4;
    }
  }
  SetBox(s);
  return s;
}

bool WithinGap(const Shape& a, const Shape& b, int64_t gap) { return Near(a, b, gap, false); }

bool CloserThan(const Shape& a, const Shape& b, int64_t gap) { return Near(a, b, gap, true); }

Vec ErrorPosition(const Shape& a, const Shape& b) {
  double x = 0, y = 0;
  if (!CoresMeet(a, b, x, y)) {
    // The closest points of the cores, then the middle of the gap (or of
    // the overlap) between the grown shapes along the line joining them.
    double best = std::numeric_limits<double>::infinity();
    double ax = 0, ay = 0, bx = 0, by = 0;
    for (const auto& [from, to] : {std::pair{&a, &b}, {&b, &a}})
      for (int i = 0; i < from->count; ++i)
        for (int j = 0; j < EdgeCount(*to); ++j) {
          const Vec p = from->core[static_cast<size_t>(i)];
          double qx = 0, qy = 0;
          NearestOnEdge(p, EdgeOf(*to, j), qx, qy);
          const double d = std::hypot(qx - static_cast<double>(p.x), qy - static_cast<double>(p.y));
          if (d < best) {
            best = d;
            const bool fromA = from == &a;
            ax = fromA ? static_cast<double>(p.x) : qx;
            ay = fromA ? static_cast<double>(p.y) : qy;
            bx = fromA ? qx : static_cast<double>(p.x);
            by = fromA ? qy : static_cast<double>(p.y);
          }
        }
    // Along the line from A's point to B's: the middle of the stretch both
    // grown shapes cover, or of the gap between them.
    const double ra = static_cast<double>(a.grow), rb = static_cast<double>(b.grow);
    const double along = (std::max(-ra, best - rb) + std::min(ra, best + rb)) / 2;
    // Cores a rounding apart in doubles are taken as touching at A's point.
    const double f = best > 0 ? along / best : 0;
    x = ax + (bx - ax) * f;
    y = ay + (by - ay) * f;
  }
  return {static_cast<int64_t>(std::nearbyint(x / 2)), static_cast<int64_t>(std::nearbyint(y / 2))};
}

}  // namespace chk
