// Segment geometry: direction codes, normalisation, boxes, the segment frame,
// rotation, and the overlap of widened segments against an independent
// computation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "router/engine/geometry.h"

namespace {

using namespace lrt;

Segment Seg(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width = 0, int32_t kind = 0) {
  return Segment{x0, y0, x1, y1, width, kind};
}

TEST(Geometry, DirectionCodes) {
  struct Case {
    int32_t dx, dy, code;
  };
  const Case cases[] = {{0, 0, 0},  {5, 0, 0},    {10, 3, 1}, {0, 4, 2},  {-1, 9, 3},
                        {-7, 0, 4}, {-10, -3, 5}, {0, -2, 6}, {3, -10, 7}};
  for (const Case& c : cases) EXPECT_EQ(SegmentDirection(Seg(100, 100, 100 + c.dx, 100 + c.dy)), c.code);
  // Far apart end points do not overflow.
  EXPECT_EQ(SegmentDirection(Seg(-2000000000, 0, 2000000000, 1)), 1);
}

TEST(Geometry, NormalisingCopyingAndBoxes) {
  Segment s = Seg(10, 5, 2, 9, 3, 0x1234);
  s = NormalizeSegment(s);
  EXPECT_EQ(std::vector<int32_t>({s.x0, s.y0, s.x1, s.y1}), std::vector<int32_t>({2, 9, 10, 5}));
  Segment v = Seg(4, 9, 4, 1);
  v = NormalizeSegment(v);
  EXPECT_EQ(std::vector<int32_t>({v.y0, v.y1}), std::vector<int32_t>({1, 9}));

  Segment to = Seg(0, 0, 0, 0, 0, 0x7700);
  to = CopySegment(Seg(1, 2, 3, 4, 5, 0x12AB), to);
  EXPECT_EQ(to.kind, 0x77AB);
  EXPECT_EQ(to.width, 5);

  Segment box = SegmentBox(Seg(10, 20, 0, 5, 5));
  EXPECT_EQ(std::vector<int32_t>({box.x0, box.y0, box.x1, box.y1}), std::vector<int32_t>({-3, 2, 13, 23}));
  box = SegmentBox(Seg(10, 20, 0, 5, 4));
  EXPECT_EQ(std::vector<int32_t>({box.x0, box.y0, box.x1, box.y1}), std::vector<int32_t>({-2, 3, 12, 22}));
}

TEST(Geometry, PointInSegmentFrame) {
  // A point ahead and to the right of the start, for every direction; codes
  // 3 and 7 measure along against the direction of travel.
  struct Case {
    int32_t dx, dy;  // segment direction
    int32_t px, py;  // point relative to the start
    int32_t across, along;
  };
  const Case cases[] = {
      {1, 0, 10, -3, 3, 10},   {1, 1, 10, 4, 3, 7},    {0, 1, 3, 10, 3, 10},
      {-1, 1, -4, 10, 3, -7},  {-1, 0, -10, 3, 3, 10}, {-1, -1, -10, -4, 3, 7},
      {0, -1, -3, -10, 3, 10}, {1, -1, 4, -10, 3, -7}, {1, 1, 3, 0, 1, 1},  // halves truncate toward zero
  };
  for (const Case& c : cases) {
    const Segment s = Seg(1000, 2000, 1000 + 50 * c.dx, 2000 + 50 * c.dy);
    const Point f = PointInSegmentFrame(Point{1000 + c.px, 2000 + c.py}, s);
    EXPECT_EQ(f.x, c.across) << c.dx << "," << c.dy;
    EXPECT_EQ(f.y, c.along) << c.dx << "," << c.dy;
  }
}

TEST(Geometry, Rotation) {
  struct Case {
    int32_t x, y, angle, mirror;
    int32_t rx, ry;
  };
  const Case cases[] = {
      {1000, 0, 90, 0, 0, 1000},   {1000, 0, 45, 0, 707, 707},  {1000, 0, 0, 1, -1000, 0},
      {1000, 0, 180, 0, -1000, 0}, {1000, 0, 270, 0, 0, -1000}, {1000, 0, 450, 0, 0, 1000},
      {1000, 0, 135, 1, 707, 707}, {300, 400, 30, 0, 59, 496},  {-1000, 0, 45, 0, -707, -707},
  };
  for (const Case& c : cases) {
    const Point r = RotateOffset(Point{c.x, c.y}, c.angle, c.mirror);
    EXPECT_EQ(r.x, c.rx) << c.x << "," << c.y << " by " << c.angle;
    EXPECT_EQ(r.y, c.ry) << c.x << "," << c.y << " by " << c.angle;
  }
  // A pad point: rotated, then mirrored about the origin and moved.
  Point p = TransformPadPoint(Point{1000, 0}, 90, true, Point{5000, 7000});
  EXPECT_EQ(p.x, 5000);
  EXPECT_EQ(p.y, 8000);
  p = TransformPadPoint(Point{100, 20}, 0, true, Point{5000, 7000});
  EXPECT_EQ(p.x, 4900);
  const BoundingBox box = RotateBox(BoundingBox{0, 0, 100, 50}, 90, false, Point{1000, 0});
  EXPECT_EQ(std::vector<int32_t>({box.x0, box.y0, box.x1, box.y1}),
            std::vector<int32_t>({950, 0, 1000, 100}));
  EXPECT_EQ(kSineTable[45], 70711);
  EXPECT_EQ(kSineTable[1], 1745);
}

// The region a widened segment stands for, as a convex polygon: its box
// grown by the half width h, cut, for a diagonal, by the band of half width
// h around its line. `band` scales the band's half width so that the
// approximation of sqrt(2) can be allowed for.
using Poly = std::vector<std::pair<double, double>>;

Poly ClipHalfPlane(const Poly& p, double a, double b, double c) {  // keep a x + b y <= c
  Poly out;
  const double eps = 1e-9;
  for (size_t i = 0; i < p.size(); ++i) {
    auto [x0, y0] = p[i];
    auto [x1, y1] = p[(i + 1) % p.size()];
    const double d0 = a * x0 + b * y0 - c, d1 = a * x1 + b * y1 - c;
    if (d0 <= eps) out.emplace_back(x0, y0);
    if ((d0 < -eps && d1 > eps) || (d0 > eps && d1 < -eps)) {
      const double t = d0 / (d0 - d1);
      out.emplace_back(x0 + t * (x1 - x0), y0 + t * (y1 - y0));
    }
  }
  return out;
}

struct Region {
  double x0, y0, x1, y1;  // grown box
  int32_t code;           // 1 rising, 7 falling, else axis-parallel
  double c;               // x - y (rising) or x + y (falling) along the line
  double band;            // band half width across the line
};

Region RegionOf(const Segment& s, double bandScale, double bandExtra) {
  const double h = s.width / 2;
  Region r{std::min(s.x0, s.x1) - h,
           std::min(s.y0, s.y1) - h,
           std::max(s.x0, s.x1) + h,
           std::max(s.y0, s.y1) + h,
           DirectionOf(s),
           0,
           0};
  r.band = (h + bandExtra) * bandScale;
  r.c = r.code == 1 ? double(s.x0) - s.y0 : double(s.x0) + s.y0;
  return r;
}

Poly Clip(Poly p, const Region& r) {
  p = ClipHalfPlane(p, -1, 0, -r.x0);
  p = ClipHalfPlane(p, 1, 0, r.x1);
  p = ClipHalfPlane(p, 0, -1, -r.y0);
  p = ClipHalfPlane(p, 0, 1, r.y1);
  // A point at distance d from the line x - y = c has |x - y - c| = d sqrt(2).
  const double reach = r.band * std::sqrt(2.0);
  if (r.code == 1) {
    p = ClipHalfPlane(p, 1, -1, r.c + reach);
    p = ClipHalfPlane(p, -1, 1, -(r.c - reach));
  } else if (r.code == 7) {
    p = ClipHalfPlane(p, 1, 1, r.c + reach);
    p = ClipHalfPlane(p, -1, -1, -(r.c - reach));
  }
  return p;
}

bool RegionsMeet(const Segment& a, const Segment& b, double bandScale, double bandExtra) {
  const Region ra = RegionOf(a, bandScale, bandExtra), rb = RegionOf(b, bandScale, bandExtra);
  Poly p = {{ra.x0, ra.y0}, {ra.x1, ra.y0}, {ra.x1, ra.y1}, {ra.x0, ra.y1}};
  p = Clip(p, ra);
  p = Clip(p, rb);
  return !p.empty();
}

Segment RandomSegment(std::mt19937& g, int32_t code) {
  std::uniform_int_distribution<int32_t> pos(-300, 300), len(0, 200), width(0, 120);
  Segment s{};
  s.x0 = pos(g);
  s.y0 = pos(g);
  const int32_t l = len(g);
  s.x1 = s.x0 + (code == 2 ? 0 : l);
  s.y1 = s.y0 + (code == 0 ? 0 : code == 7 ? -l : l);
  s.width = width(g);
  if (l == 0) code = 0;
  s.kind = code | (5 << kLayerShift);
  return s;
}

TEST(Geometry, WidenedSegmentsOverlapAsTheirRegionsDo) {
  // Every pair of kinds, thousands of cases each, against polygon clipping.
  // The parallel-diagonal tests measure the band with the full widths and
  // sqrt(2) as 71/50: near the band's edge either answer is allowed, and only
  // there.
  std::mt19937 g(20261212);
  int32_t allowed = 0, total = 0;
  for (int32_t ka : {0, 1, 2, 7}) {
    for (int32_t kb : {0, 1, 2, 7}) {
      for (int32_t i = 0; i < 2000; ++i) {
        const Segment a = RandomSegment(g, ka), b = RandomSegment(g, kb);
        const bool exact = RegionsMeet(a, b, 1.0, 0.0);
        const bool narrow = RegionsMeet(a, b, 1.0 / 1.0041, -0.5);
        const bool wide = RegionsMeet(a, b, 1.0041, 0.5);
        const int32_t got = ShapesOverlap(a, b);
        ++total;
        if (narrow != wide) {
          ++allowed;
          continue;
        }
        ASSERT_EQ(got, exact ? 1 : 0)
            << "a (" << a.x0 << "," << a.y0 << ")-(" << a.x1 << "," << a.y1 << ") w" << a.width << " b ("
            << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ") w" << b.width;
        EXPECT_EQ(ShapesOverlap(b, a), got);
      }
    }
  }
  EXPECT_LT(allowed, total / 50) << "the tolerance must stay a thin band";
}

TEST(Geometry, OverlapEdgeCases) {
  auto norm = [](Segment s) {
    s = NormalizeSegment(s);
    s.kind = SegmentDirection(s);
    return s;
  };
  // Parallel horizontal bands that just touch.
  EXPECT_EQ(ShapesOverlap(norm(Seg(0, 0, 100, 0, 10)), norm(Seg(0, 10, 100, 10, 10))), 1);
  EXPECT_EQ(ShapesOverlap(norm(Seg(0, 0, 100, 0, 10)), norm(Seg(0, 11, 100, 11, 10))), 0);
  // Rising diagonals whose lines are 1414 apart along x: 1414 x 71 / 50 = 2007.
  const Segment r1 = norm(Seg(0, 0, 5000, 5000, 1003));
  EXPECT_EQ(ShapesOverlap(r1, norm(Seg(1414, 0, 6414, 5000, 1004))), 1);
  EXPECT_EQ(ShapesOverlap(r1, norm(Seg(1414, 0, 6414, 5000, 1003))), 0);
  // The same far apart: 100,000,000 x 71 does not fit in 32 bits.
  const Segment r2 = norm(Seg(0, 0, 1000000000, 1000000000, 71000000));
  EXPECT_EQ(ShapesOverlap(r2, norm(Seg(100000000, 0, 1100000000, 1000000000, 71000000))), 1);
  EXPECT_EQ(ShapesOverlap(r2, norm(Seg(100000000, 0, 1100000000, 1000000000, 70999999))), 0);
  // A wide horizontal segment lying across a thin falling diagonal.
  EXPECT_EQ(ShapesOverlap(norm(Seg(-50, 139, 100, -11, 3)), norm(Seg(107, 7, 205, 7, 49))), 1);
  // Any other direction code gives no overlap.
  Segment odd = norm(Seg(0, 0, 10, 0, 4));
  odd.kind = 4;
  EXPECT_EQ(ShapesOverlap(odd, norm(Seg(0, 0, 10, 0, 4))), 0);
  // Coordinates far apart do not overflow.
  EXPECT_EQ(ShapesOverlap(norm(Seg(-2000000000, 0, 2000000000, 0, 2)), norm(Seg(0, -1, 0, 2000000000, 2))),
            1);
  EXPECT_EQ(BoxesOverlap(BoundingBox{0, 0, 10, 10}, BoundingBox{10, 10, 20, 20}), 1);
  EXPECT_EQ(BoxesTouch(BoundingBox{0, 0, 10, 10}, BoundingBox{11, 0, 20, 20}), 0);
}

}  // namespace
