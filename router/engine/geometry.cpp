#include "router/engine/geometry.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace lrt {

namespace {

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

// sqrt(2) as the parallel-diagonal tests approximate it: x 71 / 50.
int64_t TimesSqrt2(int64_t v) { return v * 71 / 50; }

// Half widths truncate toward zero.
int64_t Half(int32_t width) { return width / 2; }

// Truncated product of a coordinate with a table value, scaled back.
int64_t ScaledTerm(double coordinate, int32_t table) {
  return static_cast<int64_t>(coordinate * table * 0.00001);
}

}  // namespace

const int32_t kSineTable[91] = {
    0,     1745,  3490,  5234,  6976,  8716,  10453, 12187, 13917, 15643, 17365, 19081, 20791,
    22495, 24192, 25882, 27564, 29237, 30902, 32557, 34202, 35837, 37461, 39073, 40674, 42262,
    43837, 45399, 46947, 48481, 50000, 51504, 52992, 54464, 55919, 57358, 58779, 60182, 61566,
    62932, 64279, 65606, 66913, 68200, 69466, 70711, 71934, 73135, 74314, 75471, 76604, 77715,
    78801, 79864, 80902, 81915, 82904, 83867, 84805, 85717, 86603, 87462, 88295, 89101, 89879,
    90631, 91355, 92050, 92718, 93358, 93969, 94552, 95106, 95630, 96126, 96593, 97030, 97437,
    97815, 98163, 98481, 98769, 99027, 99255, 99452, 99619, 99756, 99863, 99939, 99985, 100000};

int32_t SegmentDirection(const Segment& s) {
  const int64_t dx = int64_t{s.x1} - s.x0, dy = int64_t{s.y1} - s.y0;
  if (dy == 0) return dx < 0 ? 4 : 0;
  if (dx == 0) return dy > 0 ? 2 : 6;
  if (dy > 0) return dx > 0 ? 1 : 3;
  return dx < 0 ? 5 : 7;
}

Segment NormalizeSegment(Segment s) {
  if (s.x0 == s.x1) {
    if (s.y1 < s.y0) std::swap(s.y0, s.y1);
  } else if (s.x1 < s.x0) {
    std::swap(s.x0, s.x1);
    std::swap(s.y0, s.y1);
  }
  return s;
}

Segment CopySegment(const Segment& from, Segment to) {
  to.x0 = from.x0;
  to.y0 = from.y0;
  to.x1 = from.x1;
  to.y1 = from.y1;
  to.width = from.width;
  to.kind = (to.kind & ~0xFF) | (from.kind & 0xFF);
  return to;
}

Segment NormalizeBox(Segment s) {
  if (s.x1 < s.x0) std::swap(s.x0, s.x1);
  if (s.y1 < s.y0) std::swap(s.y0, s.y1);
  return s;
}

Segment SegmentBox(const Segment& s) {
  const int64_t grow = int64_t{s.width / 2} + s.width % 2;
  Segment to;
  to.width = s.width;
  to.kind = s.kind;
  to.x0 = Clamp32(std::min(s.x0, s.x1) - grow);
  to.y0 = Clamp32(std::min(s.y0, s.y1) - grow);
  to.x1 = Clamp32(std::max(s.x0, s.x1) + grow);
  to.y1 = Clamp32(std::max(s.y0, s.y1) + grow);
  return to;
}

Point PointInSegmentFrame(Point p, const Segment& s) {
  const int64_t dx = int64_t{p.x} - s.x0, dy = int64_t{p.y} - s.y0;
  int64_t across = 0, along = 0;
  switch (SegmentDirection(s)) {
    case 0:
      across = -dy;
      along = dx;
      break;
    case 1:
      across = (dx - dy) / 2;
      along = (dx + dy) / 2;
      break;
    case 2:
      across = dx;
      along = dy;
      break;
    case 3:
      across = (dx + dy) / 2;
      along = (dx - dy) / 2;
      break;
    case 4:
      across = dy;
      along = -dx;
      break;
    case 5:
      across = (dy - dx) / 2;
      along = -(dx + dy) / 2;
      break;
    case 6:
      across = -dx;
      along = -dy;
      break;
    default:
      across = -(dx + dy) / 2;
      along = (dy - dx) / 2;
      break;
  }
  return Point{Clamp32(across), Clamp32(along)};
}

Point RotateOffset(Point p, int32_t angle, bool mirror) {
  angle %= 360;
  if (angle < 0) angle += 360;
  if (angle != 0) {
    const double dx = static_cast<double>(p.x), dy = static_cast<double>(p.y);
    double b = dx, c = dy;
    switch (angle / 90) {
      case 1:
        b = -dy;
        c = dx;
        break;
      case 2:
        b = -dx;
        c = -dy;
        break;
      case 3:
        b = dy;
        c = -dx;
        break;
      default: break;
    }
    const int32_t t = angle % 90;
    const int32_t cosine = kSineTable[90 - t], sine = kSineTable[t];
    const int64_t nx = ScaledTerm(b, cosine) + ScaledTerm(-c, sine);
    const int64_t ny = ScaledTerm(c, cosine) + ScaledTerm(b, sine);
    p.x = Clamp32(nx);
    p.y = Clamp32(ny);
  }
  if (mirror) p.x = Clamp32(-int64_t{p.x});
  return p;
}

Point TransformPadPoint(Point p, int32_t angle, bool mirror, Point origin) {
  p = RotateOffset(p, angle, false);
  return Point{Clamp32(mirror ? int64_t{origin.x} - p.x : int64_t{p.x} + origin.x),
               Clamp32(int64_t{p.y} + origin.y)};
}

BoundingBox RotateBox(const BoundingBox& box, int32_t angle, bool mirror, Point origin) {
  const Point corners[4] = {{box.x0, box.y0}, {box.x0, box.y1}, {box.x1, box.y1}, {box.x1, box.y0}};
  BoundingBox out{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
                  std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
  for (const Point& corner : corners) {
    const Point p = RotateOffset(corner, angle, mirror);
    const int32_t x = Clamp32(int64_t{p.x} + origin.x), y = Clamp32(int64_t{p.y} + origin.y);
    out.x0 = std::min(out.x0, x);
    out.y0 = std::min(out.y0, y);
    out.x1 = std::max(out.x1, x);
    out.y1 = std::max(out.y1, y);
  }
  return out;
}

bool ShapesOverlap(const Segment& a, const Segment& b) {
  enum Kind { kAxis, kRising, kFalling, kOther };
  auto kind = [](const Segment& s) {
    switch (DirectionOf(s)) {
      case 0:
      case 2: return kAxis;
      case 1: return kRising;
      case 7: return kFalling;
      default: return kOther;
    }
  };
  const Kind ka = kind(a), kb = kind(b);
  if (ka == kOther || kb == kOther) return false;
  switch (ka) {
    case kAxis:
      if (kb == kAxis) return AxisSegmentsTouch(a, b);
      if (kb == kRising) return AxisTouchesRisingDiagonal(b, a);
      return AxisTouchesFallingDiagonal(b, a);
    case kRising:
      if (kb == kAxis) return AxisTouchesRisingDiagonal(a, b);
      if (kb == kRising) return RisingDiagonalsTouch(a, b);
      return CrossingDiagonalsTouch(a, b);
    default:
      if (kb == kAxis) return AxisTouchesFallingDiagonal(a, b);
      if (kb == kRising) return CrossingDiagonalsTouch(b, a);
      return FallingDiagonalsTouch(a, b);
  }
}

bool AxisSegmentsTouch(const Segment& a, const Segment& b) {
  const int64_t ha = Half(a.width), hb = Half(b.width);
  return int64_t{a.x1} + ha >= int64_t{b.x0} - hb && int64_t{b.x1} + hb >= int64_t{a.x0} - ha &&
         int64_t{a.y1} + ha >= int64_t{b.y0} - hb && int64_t{b.y1} + hb >= int64_t{a.y0} - ha;
}

bool RisingDiagonalsTouch(const Segment& a, const Segment& b) {
  if (!AxisSegmentsTouch(a, b)) return false;
  const int64_t gap = Abs((int64_t{a.x0} - a.y0) - (int64_t{b.x0} - b.y0));
  return int64_t{a.width} + b.width >= TimesSqrt2(gap);
}

bool FallingDiagonalsTouch(const Segment& a, const Segment& b) {
  const int64_t ha = Half(a.width), hb = Half(b.width);
  // For a falling segment y1 is the low end.
  if (!(int64_t{a.x1} + ha >= int64_t{b.x0} - hb && int64_t{b.x1} + hb >= int64_t{a.x0} - ha &&
        int64_t{a.y0} + ha >= int64_t{b.y1} - hb && int64_t{b.y0} + hb >= int64_t{a.y1} - ha))
    return false;
  const int64_t gap = Abs((int64_t{b.x0} + b.y0) - (int64_t{a.x1} + a.y1));
  return int64_t{a.width} + b.width >= TimesSqrt2(gap);
}

namespace {

// A widened segment seen along the four directions its outline can have:
// x, y, x + y and x - y. An axis-parallel segment is its box grown by the half
// width h; a diagonal is that box cut by the band of half width h around its
// line, which is the only outline not on a box edge: along its own diagonal
// direction its extent is c +- h * sqrt(2), held as (c, h).
struct BandExtent {
  int64_t lo[4], hi[4];
  int32_t stripAxis = -1;  // 2 (x + y) for a falling, 3 (x - y) for a rising diagonal
  int64_t c = 0, h = 0;
};

BandExtent ExtentOf(const Segment& s) {
  BandExtent b;
  const int64_t h = Half(s.width);
  const int64_t x0 = std::min(s.x0, s.x1) - h, x1 = std::max(s.x0, s.x1) + h;
  const int64_t y0 = std::min(s.y0, s.y1) - h, y1 = std::max(s.y0, s.y1) + h;
  b.lo[0] = x0, b.hi[0] = x1;
  b.lo[1] = y0, b.hi[1] = y1;
  b.lo[2] = x0 + y0, b.hi[2] = x1 + y1;
  b.lo[3] = x0 - y1, b.hi[3] = x1 - y0;
  b.h = h;
  if (DirectionOf(s) == 1) {
    b.stripAxis = 3;
    b.c = int64_t{s.x0} - s.y0;
  } else if (DirectionOf(s) == 7) {
    b.stripAxis = 2;
    b.c = int64_t{s.x0} + s.y0;
  }
  return b;
}

// h * sqrt(2) >= d, decided exactly.
bool Sqrt2TimesAtLeast(int64_t h, int64_t d) {
  if (d <= 0) return true;
  if (h <= 0) return false;
  return __int128{2} * h * h >= __int128{d} * d;
}

// Convex outlines whose edges all lie along these four directions meet
// exactly when their extents overlap along every one of them.
bool BandsOverlap(const Segment& sa, const Segment& sb) {
  const BandExtent a = ExtentOf(sa), b = ExtentOf(sb);
  for (int32_t axis = 0; axis < 4; ++axis) {
    const bool stripA = a.stripAxis == axis, stripB = b.stripAxis == axis;
    if (stripA && stripB) {
      if (!Sqrt2TimesAtLeast(a.h + b.h, Abs(a.c - b.c))) return false;
    } else if (stripA) {
      if (!Sqrt2TimesAtLeast(a.h, b.lo[axis] - a.c) || !Sqrt2TimesAtLeast(a.h, a.c - b.hi[axis]))
        return false;
    } else if (stripB) {
      if (!Sqrt2TimesAtLeast(b.h, a.lo[axis] - b.c) || !Sqrt2TimesAtLeast(b.h, b.c - a.hi[axis]))
        return false;
    } else if (a.hi[axis] < b.lo[axis] || b.hi[axis] < a.lo[axis]) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The crossing and the axis-against-diagonal tests work on the same outlines
// as the parallel tests above: formulas that measure the other segment's reach
// by its half length alone miss a wide segment lying across a diagonal.
bool CrossingDiagonalsTouch(const Segment& r, const Segment& f) { return BandsOverlap(r, f); }

bool AxisTouchesRisingDiagonal(const Segment& r, const Segment& s) { return BandsOverlap(r, s); }

bool AxisTouchesFallingDiagonal(const Segment& r, const Segment& s) { return BandsOverlap(r, s); }

bool BoxesOverlap(const BoundingBox& a, const BoundingBox& b) {
  return a.x1 >= b.x0 && b.x1 >= a.x0 && a.y1 >= b.y0 && b.y1 >= a.y0;
}

bool BoxesTouch(const BoundingBox& a, const BoundingBox& b) { return BoxesOverlap(a, b); }

}  // namespace lrt
