// Pixel sets of the primitives, computed exactly in integers and only inside
// the clip box, so a primitive far off the surface costs only its visible part.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/runtime/surface/surface_raster.h"

namespace rt::gdi::detail {

using i128 = __int128;
using u128 = unsigned __int128;

namespace {

// C++ division truncates towards zero, so a negative inexact quotient needs one less: -7 / 2 gives
// -3 and becomes -4, while -8 / 2 stays -4. The quotient must fit 64 bits.
int64_t FloorDiv(i128 a, i128 b) {  // b > 0
  i128 q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return static_cast<int64_t>(q);
}

// num = q * den + r with 0 <= r < den (den > 0); 64-bit division when it fits.
void FloorDivRem(i128 num, int64_t den, int64_t& q, int64_t& r) {
  if (num >= INT64_MIN && num <= INT64_MAX) {
    const int64_t a = static_cast<int64_t>(num);
    q = a / den;
    r = a % den;
  } else {
    q = static_cast<int64_t>(num / den);
    r = static_cast<int64_t>(num % den);
  }
  // The remainder takes the sign of num. For -7 and 2 the division gives q = -3, r = -1, corrected
  // to q = -4, r = 1.
  if (r < 0) {
    r += den;
    --q;
  }
}

// Largest s with s * s <= v.
uint64_t ISqrt(u128 v) {
  if (v == 0) return 0;
  // The floating root is only an estimate, since rounding can put it off either way; the two loops
  // settle it with exact products.
  uint64_t s = static_cast<uint64_t>(std::sqrt(static_cast<long double>(v)));
  while (u128(s) * s > v) --s;
  while (u128(s + 1) * (s + 1) <= v) ++s;
  return s;
}

// Smallest s >= 0 with s * s >= v (v >= 0).
uint64_t CeilSqrt(u128 v) {
  uint64_t s = ISqrt(v);
  return u128(s) * s == v ? s : s + 1;
}

// Limits one inclusive row interval to the clip. An interval wholly beside the clip reaches Add
// with x0 > x1, so Add has to treat such a pair as empty.
void AddClipped(SpanSet& out, const Box& clip, int64_t y, int64_t x0, int64_t x1) {
  if (y < clip.t || y > clip.b) return;
  x0 = std::max(x0, clip.l);
  x1 = std::min(x1, clip.r);
  out.Add(y, x0, x1);
}

// First k in [lo, hi] where pred(k) holds, for pred false..false true..true; hi + 1 if none.
template <class Pred>
int64_t FirstTrue(int64_t lo, int64_t hi, Pred pred) {
  // The search keeps pred false below lo and true from end on; end starts one past hi, which
  // yields hi + 1 when nothing holds.
  int64_t end = hi + 1;
  while (lo < end) {
    int64_t mid = lo + (end - lo) / 2;
    if (pred(mid))
      end = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// Endpoints within 2^30 differ by at most 2^31, so a cross product of such differences stays
// within 2^63 and its square within 2^126, which fits 128 bits.
constexpr int64_t kExactLimit = int64_t(1) << 30;
// Bounds the squared width to 2^48, so its product with a squared length of up to 2^63 also fits
// 128 bits.
constexpr int64_t kMaxPenWidth = int64_t(1) << 24;

}  // namespace

// Edges are inclusive. Boxes that do not meet give crossed edges: columns 0..3 and 5..9 yield l =
// 5, r = 3.
Box Box::Intersect(const Box& o) const {
  return Box{std::max(l, o.l), std::max(t, o.t), std::min(r, o.r), std::min(b, o.b)};
}

void Box::Grow(int64_t x0, int64_t x1, int64_t y) {
  // An empty box is replaced outright, because taking min and max with its meaningless edges would
  // stretch the result.
  if (Empty()) {
    *this = Box{x0, y, x1, y};
    return;
  }
  l = std::min(l, x0);
  r = std::max(r, x1);
  t = std::min(t, y);
  b = std::max(b, y);
}

// Puts the spans in row and x order and merges those that overlap or touch. Spans already ordered
// and disjoint are kept as they are, so 1..3 and 4..6 on one row stay two spans on that path;
// callers can count on disjoint spans, not on the fewest.
void SpanSet::Normalize() {
  if (spans_.size() < 2) return;
  bool sorted = true;
  for (size_t i = 1; i < spans_.size() && sorted; ++i) {
    const Span& a = spans_[i - 1];
    const Span& b = spans_[i];
    sorted = a.y < b.y || (a.y == b.y && a.x1 < b.x0);
  }
  if (sorted) return;
  int64_t ymin = spans_[0].y, ymax = spans_[0].y;
  for (const Span& sp : spans_) ymin = std::min(ymin, sp.y), ymax = std::max(ymax, sp.y);
  const uint64_t rows = uint64_t(ymax - ymin) + 1;
  auto byX = [](const Span& a, const Span& b) { return a.x0 < b.x0; };
  // Bucketing costs time and memory per row, so it is used only when the rows are in proportion to
  // the spans: 100 spans allow up to 464 rows. Widely scattered rows take the comparison sort
  // instead.
  if (rows <= 4 * spans_.size() + 64) {
    // Bucket the spans by row (rows are few: the pixels lie in a clip box),
    // then order each row by x.
    std::vector<uint32_t> start(rows + 1, 0);
    // Counts are stored one place up so that the running sum makes start[r] the first slot of row
    // r and start[r + 1] its end. Rows holding 2 and 1 spans give 0, 2, 3.
    for (const Span& sp : spans_) ++start[size_t(sp.y - ymin) + 1];
    for (size_t r = 0; r < rows; ++r) start[r + 1] += start[r];
    std::vector<Span> bucketed(spans_.size());
    // A moving copy of the starts: start itself must stay intact for the sort ranges below.
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (const Span& sp : spans_) bucketed[fill[size_t(sp.y - ymin)]++] = sp;
    for (size_t r = 0; r < rows; ++r)
      if (start[r + 1] - start[r] > 1)
        std::sort(bucketed.begin() + start[r], bucketed.begin() + start[r + 1], byX);
    spans_.swap(bucketed);
  } else {
    std::sort(spans_.begin(), spans_.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
  }
  // Merges in place. w is the last finished span and never passes i, so no unread span is
  // overwritten. The max keeps 1..9 whole when 2..4 follows it.
  size_t w = 0;
  for (size_t i = 1; i < spans_.size(); ++i) {
    Span& cur = spans_[w];
    const Span& nx = spans_[i];
    if (nx.y == cur.y && nx.x0 <= cur.x1 + 1)
      cur.x1 = std::max(cur.x1, nx.x1);
    else
      spans_[++w] = nx;
  }
  spans_.resize(w + 1);
}

// Takes the index modulo the pattern length and walks the runs, of which the even ones are drawn.
// For PS_DASH the length is 24: index 20 passes the run of 18, leaving 2 in the gap of 6, so it is
// off, and index 24 is on again. Styles without a pattern are on throughout.
bool PatternOn(int32_t style, int64_t index) {
  static constexpr int kDash[] = {18, 6};
  static constexpr int kDot[] = {3, 3};
  static constexpr int kDashDot[] = {9, 6, 3, 6};
  static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  const int* runs = nullptr;
  int count = 0;
  switch (style) {
    case PS_DASH: runs = kDash, count = 2; break;
    case PS_DOT: runs = kDot, count = 2; break;
    case PS_DASHDOT: runs = kDashDot, count = 4; break;
    case PS_DASHDOTDOT: runs = kDashDotDot, count = 6; break;
    default: return true;
  }
  int period = 0;
  for (int i = 0; i < count; ++i) period += runs[i];
  int64_t pos = index % period;
  for (int i = 0; i < count; ++i) {
    if (pos < runs[i]) return i % 2 == 0;
    pos -= runs[i];
  }
  return true;
}

// Steps along the longer axis and rounds the other coordinate, half upwards: from (0,0) to (4,2),
// n is 4 and y runs 0, 1, 1, 2. The end point b is left out, so the next segment of a polyline
// does not draw the shared vertex a second time.
void ThinLine(DevicePoint a, DevicePoint b, int32_t style, int64_t& index, const Box& clip, SpanSet& out) {
  const int64_t dx = b.x - a.x, dy = b.y - a.y;
  const int64_t n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  const int64_t first = index;
  // Advanced before any return, so that a segment outside the clip still uses up its part of the
  // dash pattern.
  index += n;
  if (n == 0 || clip.Empty()) return;
  const i128 n2 = i128(2) * n;
  auto coord = [&](int64_t base, int64_t d, int64_t k) { return base + FloorDiv(i128(2) * k * d + n, n2); };
  // The valid k form an interval: each coordinate is monotone in k.
  int64_t k0 = 0, k1 = n - 1;
  // Narrows k0..k1 by binary search to the steps within one pair of clip edges, so a very long
  // line costs only a few probes outside the clip. If no step reaches the near edge, FirstTrue
  // gives n, which exceeds k1 and ends the line.
  auto limit = [&](int64_t base, int64_t d, int64_t lo, int64_t hi) {
    if (d >= 0) {
      k0 = std::max(k0, FirstTrue(0, n - 1, [&](int64_t k) { return coord(base, d, k) >= lo; }));
      k1 = std::min(k1, FirstTrue(0, n - 1, [&](int64_t k) { return coord(base, d, k) > hi; }) - 1);
    } else {
      k0 = std::max(k0, FirstTrue(0, n - 1, [&](int64_t k) { return coord(base, d, k) <= hi; }));
      k1 = std::min(k1, FirstTrue(0, n - 1, [&](int64_t k) { return coord(base, d, k) < lo; }) - 1);
    }
  };
  limit(a.x, dx, clip.l, clip.r);
  limit(a.y, dy, clip.t, clip.b);
  if (k0 > k1) return;
  // Step k incrementally: coordinate = base + q, with remainder r in [0, 2n).
  struct Stepper {
    int64_t q, r, step, mod;
    // One correction is enough because step is at most mod in size. For d = 2 and n = 4 the
    // remainder starts at 4 and goes 0, 4, 0, with q becoming 1, 1, 2.
    void Next() {
      r += step;
      if (r >= mod) {
        r -= mod;
        ++q;
      } else if (r < 0) {
        r += mod;
        --q;
      }
    }
  };
  // Computes quotient and remainder exactly at k0, so a clipped line passes through the same
  // pixels as the unclipped one.
  auto start = [&](int64_t d) {
    i128 num = i128(2) * k0 * d + n;
    int64_t q = FloorDiv(num, n2);
    int64_t r = static_cast<int64_t>(num - i128(q) * n2);
    return Stepper{q, r, 2 * d, 2 * n};
  };
  Stepper sx = start(dx), sy = start(dy);
  // PS_NULL also falls outside the range and would draw solid here; PolylineSet returns before
  // that can happen.
  const bool solid = style == PS_SOLID || style < 0 || style > PS_DASHDOTDOT;
  int64_t runY = 0, runX0 = 0, runX1 = -1;
  bool run = false;
  auto flush = [&] {
    // A line running left extends the run downwards, so its ends may be reversed.
    if (run) out.Add(runY, std::min(runX0, runX1), std::max(runX0, runX1));
    run = false;
  };
  for (int64_t k = k0; k <= k1; ++k) {
    if (solid || PatternOn(style, first + k)) {
      const int64_t x = a.x + sx.q, y = a.y + sy.q;
      // Along a line x is monotone, so pixels of one row are one run.
      if (run && y == runY && (x == runX1 + 1 || x == runX1 - 1)) {
        runX1 = x;
      } else {
        flush();
        run = true;
        runY = y;
        runX0 = runX1 = x;
      }
    } else {
      flush();
    }
    sx.Next();
    sy.Next();
  }
  flush();
}

namespace {

// Exact membership of a lattice point in a wide segment.
struct SegmentTest {
  int64_t ax, ay, bx, by, dx, dy;
  i128 len2;
  // Width squared. Distances are compared as 4 d^2 <= w^2, which avoids the half that an odd width
  // would bring in.
  u128 w2;
  PenCap cap;
  bool operator()(int64_t px, int64_t py) const {
    const i128 ux = px - ax, uy = py - ay;
    // The projection on the segment, scaled by its length: 0 at a and len2 at b.
    const i128 t = ux * dx + uy * dy;
    if (len2 == 0) return cap == PenCap::Round && u128(4) * u128(ux * ux + uy * uy) <= w2;
    if (t < 0 || t > len2) {
      if (cap == PenCap::Flat) return false;
      // Past an end, the distance counts from that end, which forms the round cap.
      const i128 vx = t < 0 ? ux : px - bx, vy = t < 0 ? uy : py - by;
      return u128(4) * u128(vx * vx + vy * vy) <= w2;
    }
    // The cross product is the distance from the line times the length. For (0,0) to (10,0) with w
    // = 3 the limit is 9 * 100 / 4 = 225: a point one row off gives 100 and is in, two rows off
    // gives 400 and is out.
    const i128 cross = ux * dy - uy * dx;
    const u128 c2 = u128(cross < 0 ? -cross : cross) * u128(cross < 0 ? -cross : cross);
    // 4 c^2 <= w^2 L  <=>  c^2 <= floor(w^2 L / 4)
    return c2 <= (w2 * u128(len2)) / 4;
  }
};

// Exact interval of a convex row set from a floating estimate [lo, hi].
template <class Pred>
bool RefineInterval(double lo, double hi, int64_t y, const Pred& in, int64_t& x0, int64_t& x1) {
  // Written as a negation so that a NaN estimate is caught along with a reversed one.
  if (!(lo <= hi)) {
    const double mid = std::isfinite(lo + hi) ? (lo + hi) / 2 : 0;
    lo = hi = mid;
  }
  int64_t a = static_cast<int64_t>(std::ceil(lo)), b = static_cast<int64_t>(std::floor(hi));
  // The estimate lies between two columns. Rounding may have hidden a pixel, so the columns near
  // the middle are tested exactly.
  if (a > b) {
    int64_t c = static_cast<int64_t>(std::llround((lo + hi) / 2));
    bool found = false;
    for (int64_t d = -2; d <= 2 && !found; ++d)
      if (in(c + d, y)) a = b = c + d, found = true;
    if (!found) return false;
  }
  // The exact test moves each end outwards or inwards until it sits on the border of the set. This
  // relies on the row having no holes.
  if (in(a, y)) {
    while (in(a - 1, y)) --a;
  } else {
    while (a <= b && !in(a, y)) ++a;
    if (a > b) return false;
  }
  if (in(b, y)) {
    while (in(b + 1, y)) ++b;
  } else {
    while (b >= a && !in(b, y)) --b;
  }
  x0 = a;
  x1 = b;
  return a <= b;
}

// Clips a segment whose coordinates are too large for exact products to the
// box grown by margin (endpoints rounded); only pathological mappings get here.
bool PreClip(DevicePoint& a, DevicePoint& b, const Box& box, int64_t margin) {
  const double x0 = double(box.l - margin), x1 = double(box.r + margin);
  const double y0 = double(box.t - margin), y1 = double(box.b + margin);
  double t0 = 0, t1 = 1;
  const double dx = double(b.x - a.x), dy = double(b.y - a.y);
  // Clips the parameter range t0..t1 against one edge. A negative p means the segment enters there
  // and raises t0, a positive p that it leaves and lowers t1; p = 0 is parallel, so only the side
  // matters. From x = -100 to 100 with the edge at 0, p = -200 and q = -100 give t0 = 0.5.
  auto clipT = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!clipT(-dx, double(a.x) - x0) || !clipT(dx, x1 - double(a.x)) || !clipT(-dy, double(a.y) - y0) ||
      !clipT(dy, y1 - double(a.y)))
    return false;
  // Both ends are computed from the old a, so neither may be assigned before the other is ready.
  const DevicePoint na{static_cast<int64_t>(std::llround(double(a.x) + t0 * dx)),
                       static_cast<int64_t>(std::llround(double(a.y) + t0 * dy))};
  const DevicePoint nb{static_cast<int64_t>(std::llround(double(a.x) + t1 * dx)),
                       static_cast<int64_t>(std::llround(double(a.y) + t1 * dy))};
  a = na;
  b = nb;
  return true;
}

bool Huge(const DevicePoint& p) {
  return p.x > kExactLimit || p.x < -kExactLimit || p.y > kExactLimit || p.y < -kExactLimit;
}

}  // namespace

// For each row, estimates the covered interval in floating point, then lets RefineInterval settle
// its ends with the exact SegmentTest. Estimation errors therefore cost some extra tests and do
// not decide pixels.
void WideSegment(DevicePoint a, DevicePoint b, int64_t w, PenCap cap, const Box& clip, SpanSet& out) {
  if (clip.Empty()) return;
  w = std::min(w, kMaxPenWidth);
  if (Huge(a) || Huge(b)) {
    // The margin exceeds the pen width, so the ends created by the cut, caps included, stay
    // outside the clip.
    if (!PreClip(a, b, clip, w + 4)) return;
  }
  SegmentTest in{a.x, a.y, b.x, b.y, b.x - a.x, b.y - a.y, 0, u128(w) * u128(w), cap};
  in.len2 = i128(in.dx) * in.dx + i128(in.dy) * in.dy;
  if (in.len2 == 0 && cap == PenCap::Flat) return;
  // Rounded up, so an odd width loses no row; a row too many is rejected by the exact test.
  const int64_t half = (w + 1) / 2;
  const int64_t top = std::max(clip.t, std::min(a.y, b.y) - half);
  const int64_t bottom = std::min(clip.b, std::max(a.y, b.y) + half);
  const double r = double(w) / 2, dx = double(in.dx), dy = double(in.dy);
  const double len = std::sqrt(dx * dx + dy * dy);
  for (int64_t y = top; y <= bottom; ++y) {
    double lo = INFINITY, hi = -INFINITY;
    // Widens the estimate by the chord that the round cap about c cuts from this row.
    auto hullDisc = [&](const DevicePoint& c) {
      const double ry = double(y - c.y);
      const double q = r * r - ry * ry;
      if (q >= 0) {
        const double s = std::sqrt(q);
        lo = std::min(lo, double(c.x) - s);
        hi = std::max(hi, double(c.x) + s);
      }
    };
    if (cap == PenCap::Round) {
      hullDisc(a);
      hullDisc(b);
    }
    if (len > 0) {
      // Band: |cross| <= r len, and 0 <= t <= len^2, both linear in x.
      double blo = -INFINITY, bhi = INFINITY;
      const double vy = double(y - a.y);
      const double halfBand = r * len;
      if (dy != 0) {
        // The two x values where the row meets the long sides of the band.
        double e1 = double(a.x) + (vy * dx - halfBand) / dy, e2 = double(a.x) + (vy * dx + halfBand) / dy;
        blo = std::max(blo, std::min(e1, e2));
        bhi = std::min(bhi, std::max(e1, e2));
      } else if (std::abs(vy * dx) > halfBand) {
        blo = INFINITY;
      }
      if (dx != 0) {
        // The x values where the projection is 0 and len^2, that is, where the row meets the two
        // end edges.
        double e1 = double(a.x) + (0 - vy * dy) / dx, e2 = double(a.x) + (len * len - vy * dy) / dx;
        blo = std::max(blo, std::min(e1, e2));
        bhi = std::min(bhi, std::max(e1, e2));
      } else {
        const double t = vy * dy;
        if (t < 0 || t > len * len) blo = INFINITY;
      }
      if (blo <= bhi) {
        lo = std::min(lo, blo);
        hi = std::max(hi, bhi);
      }
    }
    int64_t x0, x1;
    // Neither caps nor band gave a finite bound, yet the exact set may still hold a pixel here.
    if (!std::isfinite(lo) && !std::isfinite(hi)) {
      // Estimate empty: look near the segment's x at this row.
      lo = hi = dy != 0 ? double(a.x) + double(y - a.y) * dx / dy : double(a.x);
    }
    if (RefineInterval(lo, hi, y, in, x0, x1)) AddClipped(out, clip, y, x0, x1);
  }
}

// Solves 4 (dx^2 + dy^2) <= w^2 for each row. With w = 3, rows 0 and 1 both give s = 1, so the
// disc is a 3 x 3 block; row 2 has 16 > 9 and is skipped.
void Disc(DevicePoint c, int64_t w, const Box& clip, SpanSet& out) {
  w = std::min(w, kMaxPenWidth);
  const u128 w2 = u128(w) * u128(w);
  const int64_t half = (w + 1) / 2;
  const int64_t top = std::max(clip.t, c.y - half), bottom = std::min(clip.b, c.y + half);
  for (int64_t y = top; y <= bottom; ++y) {
    const u128 dy2x4 = u128(4) * u128(i128(y - c.y) * (y - c.y));
    if (dy2x4 > w2) continue;
    const int64_t s = static_cast<int64_t>(ISqrt((w2 - dy2x4) / 4));
    AddClipped(out, clip, y, c.x - s, c.x + s);
  }
}

void PolylineSet(const std::vector<DevicePoint>& pts, const Pen& pen, const Box& clip, SpanSet& out) {
  if (pts.size() < 2 || pen.style == PS_NULL || clip.Empty()) return;
  if (pen.width <= 1) {
    // One index runs through all segments, so dashes continue around corners.
    int64_t index = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) ThinLine(pts[i], pts[i + 1], pen.style, index, clip, out);
    return;
  }
  for (size_t i = 0; i + 1 < pts.size(); ++i) WideSegment(pts[i], pts[i + 1], pen.width, pen.cap, clip, out);
  // Flat segments leave a wedge open at each bend, which a disc on the inner vertices closes. The
  // first and last points get none and stay flat.
  if (pen.cap == PenCap::Flat)
    for (size_t i = 1; i + 1 < pts.size(); ++i) Disc(pts[i], pen.width, clip, out);
}

// Scans row by row and takes the interior between sorted edge crossings plus every lattice point
// on the boundary itself, so edges belong to the polygon on all sides.
void PolygonFill(const std::vector<DevicePoint>& pts, int32_t fillMode, const Box& clip, SpanSet& out) {
  const size_t n = pts.size();
  if (n == 0 || clip.Empty()) return;
  int64_t ymin = pts[0].y, ymax = pts[0].y;
  for (const DevicePoint& p : pts) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
  const int64_t top = std::max(ymin, clip.t), bottom = std::min(ymax, clip.b);
  // x = fl + rem / den with 0 <= rem < den.
  struct Crossing {
    int64_t fl, rem, den;
    int dir;
  };
  std::vector<Crossing> xs;
  SpanSet row;  // one row at a time, merged before it joins the result
  for (int64_t y = top; y <= bottom; ++y) {
    xs.clear();
    row.Clear();
    for (size_t i = 0; i < n; ++i) {
      const DevicePoint& p = pts[i];
      const DevicePoint& q = pts[(i + 1) % n];
      const int64_t lo = std::min(p.y, q.y), hi = std::max(p.y, q.y);
      if (y < lo || y > hi) continue;
      if (p.y == q.y) {  // horizontal edge on this row: every point on it
        AddClipped(row, clip, y, std::min(p.x, q.x), std::max(p.x, q.x));
        continue;
      }
      const DevicePoint& s = p.y < q.y ? p : q;
      const DevicePoint& e = p.y < q.y ? q : p;
      const int64_t den = e.y - s.y;
      int64_t fl, rem;
      FloorDivRem(i128(y - s.y) * (e.x - s.x), den, fl, rem);
      fl += s.x;
      if (rem == 0) AddClipped(row, clip, y, fl, fl);  // a lattice point on the edge
      // The lower end of an edge is excluded, so a vertex joining edges over rows 0..5 and 5..9
      // counts once on row 5. Horizontal edges add no crossing.
      if (y < hi) xs.push_back({fl, rem, den, p.y < q.y ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) {
      if (a.fl != b.fl) return a.fl < b.fl;
      // Compares the fractions by cross-multiplying, so close crossings are not swapped by
      // rounding.
      return i128(a.rem) * b.den < i128(b.rem) * a.den;
    });
    int winding = 0;
    for (size_t j = 0; j + 1 < xs.size(); ++j) {
      winding += xs[j].dir;
      const bool inside = fillMode == WINDING ? winding != 0 : (j % 2) == 0;
      if (!inside) continue;
      // The left end rounds up and the right end down: a crossing at 2.5 starts at 3 or ends at 2.
      AddClipped(row, clip, y, xs[j].fl + (xs[j].rem != 0), xs[j + 1].fl);
    }
    // Edge points and interiors overlap, so each row is merged before it is handed on.
    row.Normalize();
    for (const Span& sp : row.Spans()) out.Add(sp.y, sp.x0, sp.x1);
  }
}

namespace {

// Row spans of the ring inner <= 4 d^2 <= outer (inner < 4 d^2 when strict).
void Ring(DevicePoint c, u128 outer, u128 inner, bool strict, int64_t reach, const Box& clip, SpanSet& out) {
  // For each row, a is the largest dx within the outer circle and b the smallest that clears the
  // inner one. Inner bound and row are both integers, so the strict comparison is simply one more.
  const int64_t top = std::max(clip.t, c.y - reach), bottom = std::min(clip.b, c.y + reach);
  for (int64_t y = top; y <= bottom; ++y) {
    const u128 dy4 = u128(4) * u128(i128(y - c.y) * (y - c.y));
    if (dy4 > outer) continue;
    const int64_t a = static_cast<int64_t>(ISqrt((outer - dy4) / 4));
    // 4 dx^2 >= inner - dy4 (+1 when strict)
    i128 need = i128(inner) - i128(dy4) + (strict ? 1 : 0);
    // The row passes clear of the inner circle, so it is one solid span.
    if (need <= 0) {
      AddClipped(out, clip, y, c.x - a, c.x + a);
      continue;
    }
    // Adding 3 before the division rounds up. need is at least 1 here, so b is at least 1 and the
    // two spans below cannot share the centre column.
    const int64_t b = static_cast<int64_t>(CeilSqrt((u128(need) + 3) / 4));
    if (b > a) continue;
    AddClipped(out, clip, y, c.x - a, c.x - b);
    AddClipped(out, clip, y, c.x + b, c.x + a);
  }
}

void OutlineRing(DevicePoint c, int64_t r, int64_t width, const Box& clip, SpanSet& out) {
  if (r < 0) r = -r;
  width = std::min(width, kMaxPenWidth);
  if (width <= 1) {
    // A thin outline is the ring r - 1/2 < d <= r + 1/2, doubled to stay in integers. For r = 1
    // that is 1 < 4 d^2 <= 9, the eight neighbours of the centre.
    const u128 o = u128(2 * r + 1) * u128(2 * r + 1);
    const u128 in = r == 0 ? 1 : u128(2 * r - 1) * u128(2 * r - 1);
    Ring(c, o, in, true, r + 1, clip, out);
  } else {
    const u128 o = u128(2 * r + width) * u128(2 * r + width);
    // A pen wider than the diameter leaves no hole, so the inner bound is 0. For r = 10 and width
    // 4 the bounds are 16^2 and 24^2, meaning 8 <= d <= 12.
    const u128 in = 2 * r < width ? 0 : u128(2 * r - width) * u128(2 * r - width);
    Ring(c, o, in, false, r + (width + 1) / 2, clip, out);
  }
}

}  // namespace

// Takes the lattice points with d <= r, so r = 1 gives a plus of five pixels. A negative radius
// counts as its absolute value.
void CircleFill(DevicePoint c, int64_t r, const Box& clip, SpanSet& out) {
  if (r < 0) r = -r;
  Ring(c, u128(4) * u128(r) * u128(r), 0, false, r, clip, out);
}

void CircleOutline(DevicePoint c, int64_t r, int64_t width, const Box& clip, SpanSet& out) {
  OutlineRing(c, r, width, clip, out);
}

// Builds the whole ring, then keeps the pixels whose direction from the centre lies
// counterclockwise, as seen on screen, from s to e. Only the directions of s and e matter, not
// their distances.
void ArcOutline(DevicePoint c, int64_t r, int64_t width, DevicePoint s, DevicePoint e, const Box& clip,
                SpanSet& out) {
  SpanSet ring;
  OutlineRing(c, r, width, clip, ring);
  // Device y grows downwards; negating it makes a positive cross product mean counterclockwise.
  const i128 sx = s.x - c.x, sy = -(s.y - c.y), ex = e.x - c.x, ey = -(e.y - c.y);
  const i128 sxe = sx * ey - sy * ex;
  const i128 dot = sx * ex + sy * ey;
  const bool zero = (sx == 0 && sy == 0) || (ex == 0 && ey == 0);
  // A point on the centre has no direction, and equal directions give no sweep to measure, so both
  // cases draw the full ring.
  if (zero || (sxe == 0 && dot > 0)) {
    for (const Span& sp : ring.Spans()) out.Add(sp.y, sp.x0, sp.x1);
    return;
  }
  auto qualifies = [&](int64_t x, int64_t y) {
    const i128 px = x - c.x, py = -(y - c.y);
    const i128 sp = sx * py - sy * px;
    const i128 pe = px * ey - py * ex;
    // A sweep under half a turn needs both side tests, a longer one needs either, and exactly half
    // a turn is the half plane beside s. With s to the right and e straight up, sxe > 0 and only
    // the upper right quarter passes.
    if (sxe > 0) return sp >= 0 && pe >= 0;
    if (sxe < 0) return sp >= 0 || pe >= 0;
    return sp >= 0;
  };
  // A ring span can be cut by the arc's ends into several pieces, so each pixel is tested and the
  // passing stretches are added separately.
  for (const Span& sp : ring.Spans()) {
    int64_t runStart = 0;
    bool inRun = false;
    for (int64_t x = sp.x0; x <= sp.x1; ++x) {
      const bool q = qualifies(x, sp.y);
      if (q && !inRun) runStart = x, inRun = true;
      if (!q && inRun) out.Add(sp.y, runStart, x - 1), inRun = false;
    }
    if (inRun) out.Add(sp.y, runStart, sp.x1);
  }
}

}  // namespace rt::gdi::detail
