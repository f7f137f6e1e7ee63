/*
 * Turns an extent or a target point, plus a layer, into lists of CamShape holding the geometry
 * alone, with no drawing. Offsets are added in 64 bits and pass through small shape builders that
 * bring them back to 32. A coupon figure starts with the cleared body and then appends its copper
 * features, with pad centres supplied by CouponABPads and CouponEPads. The one piece of shared
 * state read here is the pad size in CamExtras(), which has to be set before CouponABFigure is
 * called.
 */
#include "post/drill/cam_figures.h"

#include <array>
#include <utility>

#include "platform/runtime/basic/basic.h"

namespace layps {

namespace {

// Nearest database unit, halves to even; sums kept inside 32 bits.
int32_t Nearest(double v) { return rt::ClampLng(v); }
// The sum arrives in 64 bits and is far below 2^53, so the double holds it exactly; a place beyond
// the 32-bit range is clamped instead of wrapping to the other side.
int32_t At(int64_t v) { return rt::ClampLng(static_cast<double>(v)); }

// The size goes into x2 and y2 with its sign kept; FrameBands and FrameGapStrips rely on this for
// sides that run down or to the left.
CamShape Rectangle(CamShape::Kind kind, int64_t x, int64_t y, int64_t w, int64_t h, int32_t width = 0) {
  CamShape s;
  s.kind = kind;
  s.x = At(x);
  s.y = At(y);
  s.x2 = At(w);
  s.y2 = At(h);
  s.width = width;
  return s;
}

CamShape Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t width) {
  CamShape s;
  s.kind = CamShape::kLine;
  s.x = At(x1);
  s.y = At(y1);
  s.x2 = At(x2);
  s.y2 = At(y2);
  s.width = width;
  return s;
}

CamShape Round(CamShape::Kind kind, int32_t x, int32_t y, int32_t radius, int32_t width = 0) {
  CamShape s;
  s.kind = kind;
  s.x = x;
  s.y = y;
  s.radius = radius;
  s.width = width;
  return s;
}

CamShape Text(int64_t x, int64_t y, int32_t angle, const char* text) {
  CamShape s;
  s.kind = CamShape::kText;
  s.x = At(x);
  s.y = At(y);
  s.angle = angle;
  s.width = kCamTextStroke;
  s.text = text;
  return s;
}

// These layers get the larger coupon pads. Thieving goes on layers 2 and 29 instead, so this test
// cannot stand in for the one in FrameOnLayer.
bool OuterLayer(int32_t layer) { return layer == 1 || layer == 30; }
// Layers 2 and 29 are neither outer nor inner: their coupons have small pads and no clearing
// frame.
bool InnerLayer(int32_t layer) { return layer >= 3 && layer <= 28; }

// The coupon's body, and on inner layers a 50,000 frame around it that
// clears the film 50,000 beyond the body.
CamShapes CouponBody(const Extent& b, int32_t layer) {
  const int64_t w = int64_t{b.xmax} - b.xmin, h = int64_t{b.ymax} - b.ymin;
  CamShapes body{Rectangle(CamShape::kFilledRectangle, b.xmin, b.ymin, w, h)};
  // The line's centre runs 25,000 outside the body, so its 50,000 width begins exactly at the
  // body's edge and leaves no sliver between them.
  if (InnerLayer(layer))
    body.push_back(Rectangle(CamShape::kOutlineRectangle, b.xmin - 25000LL, b.ymin - 25000LL, w + 50000,
                             h + 50000, 50000));
  return body;
}

// The four sides of the rectangle from (left, bottom) to (right, top):
// left upwards, top to the right, right downwards, bottom to the left.
std::array<std::array<int64_t, 4>, 4> Sides(int64_t left, int64_t bottom, int64_t right, int64_t top) {
  return {{{left, bottom, left, top},
           {left, top, right, top},
           {right, top, right, bottom},
           {right, bottom, left, bottom}}};
}

}  // namespace

CamShapes TargetBacking(int32_t kind, int32_t x, int32_t y) {
  // With a 50,000 line centred 475,000 from the target, the outlined kinds reach 500,000 out; the
  // filled square reaches 450,000.
  const int64_t l = int64_t{x} - 475000, r = int64_t{x} + 475000;
  const int64_t b = int64_t{y} - 475000, t = int64_t{y} + 475000;
  switch (kind) {
    case 1: return {Rectangle(CamShape::kFilledRectangle, x - 450000LL, y - 450000LL, 900000, 900000)};
    case 2: return {Rectangle(CamShape::kOutlineRectangle, l, b, 950000, 950000, 50000)};
    // The three strokes join end to start as one path, here and in kind 4.
    case 3: return {Line(l, b, l, t, 50000), Line(l, t, r, t, 50000), Line(r, t, r, b, 50000)};
    case 4: return {Line(l, t, l, b, 50000), Line(l, b, r, b, 50000), Line(r, b, r, t, 50000)};
    default: return {};
  }
}

CamShapes TargetSymbol(int32_t style, int32_t x, int32_t y, CamOutput output) {
  CamShapes s;
  // Lines from `from` to `to` off the centre: right, left, up, down.
  auto ticks = [&s, x, y](int64_t from, int64_t to) {
    s.push_back(Line(x + from, y, x + to, y, 25000));
    s.push_back(Line(x - from, y, x - to, y, 25000));
    s.push_back(Line(x, y + from, x, y + to, 25000));
    s.push_back(Line(x, y - from, x, y - to, 25000));
  };
  if (style == 1) {
    // Only the dot depends on the output. Both radii stay inside the 50,000 where the ticks begin.
    s.push_back(Round(CamShape::kDot, x, y, output == CamOutput::kGerber ? 25000 : 12500));
    for (int32_t r : {75000, 125000, 175000, 250000}) s.push_back(Round(CamShape::kCircle, x, y, r, 25000));
    ticks(50000, 350000);
  } else if (style == 2) {
    for (int32_t r : {100000, 150000, 200000}) s.push_back(Round(CamShape::kCircle, x, y, r, 25000));
    s.push_back(Line(x - 50000LL, y, x + 50000LL, y, 25000));
    s.push_back(Line(x, y - 50000LL, x, y + 50000LL, 25000));
    // The ticks start on the innermost circle, so the line centres leave 50,000 to 100,000 open
    // between the small cross and the ticks.
    ticks(100000, 300000);
  }
  return s;
}

// The upright and the lying coupon share one set of offsets, given as (across, along) and swapped
// into x and y at the end. The letters are placed separately, because swapping axes does not turn
// text.
CouponFigure CouponABFigure(const Extent& body, bool top, int32_t layer) {
  CouponFigure f{CouponBody(body, layer), {}};
  const int64_t p = CamExtras().CouponPadSize;
  const int64_t x0 = body.xmin, y0 = body.ymin;
  const int64_t w = int64_t{body.xmax} - body.xmin, h = int64_t{body.ymax} - body.ymin;
  // Across the short side (a) and along the long side (l) from the corner.
  const int64_t a0 = top ? y0 : x0, l0 = top ? x0 : y0, length = top ? w : h, shortSide = top ? h : w;
  auto line = [&f, top](int64_t a1, int64_t l1, int64_t a2, int64_t l2) {
    f.features.push_back(top ? Line(l1, a1, l2, a2, 20000) : Line(a1, l1, a2, l2, 20000));
  };
  f.features.push_back(
      Rectangle(CamShape::kOutlineRectangle, x0 + 60000, y0 + 60000, w - 140000, h - 140000, 20000));
  // Halves the outlined part, not the body: with l0 = 0 and a length of 5,000,000 the divider lies
  // at 60,000 + 2,430,000 = 2,490,000.
  const int64_t divider = Nearest(l0 + 60000 + (length - 140000) / 2.0);
  line(a0 + 60000, divider, a0 + 60000 + shortSide - 140000, divider);
  if (top) {
    f.features.push_back(Text(x0 + 150000, y0 + h - 150000, 270000, "B"));
    f.features.push_back(Text(Nearest(x0 + w / 2.0 + 100000), y0 + h - 150000, 270000, "A"));
  } else {
    f.features.push_back(Text(x0 + 150000, y0 + 150000, 0, "B"));
    f.features.push_back(Text(x0 + 150000, Nearest(y0 + h / 2.0 + 100000), 0, "A"));
  }
  // Kept unrounded, so each position below is rounded once from the exact sum. For a length of
  // 5,000,000 it is 2,425,000, and the second half's stubs start at 2,575,000, past the divider.
  const double half = (length - 150000) / 2.0;
  for (int32_t k = 0; k < 2; ++k) {
    const int64_t b = Nearest(l0 + 150000 + k * half);
    // Three pads and two gaps of 100,000 lie between the stubs. With p = 150,000 the first stub
    // ends at 404,000, the pad rows span 454,000 to 1,104,000, and this stub starts at 1,154,000,
    // leaving 50,000 at both ends.
    const int64_t b2 = Nearest(l0 + 150000 + k * half + 3 * p + 554000);
    for (int32_t c = 0; c < 3; ++c) {
      // The stubs follow a pitch of p + 100,000. The pad centres are worked out separately in
      // CouponABPads, so a change to these offsets must be matched there.
      const int64_t across = Nearest(a0 + 327000 + p / 2.0) + c * (p + 100000);
      line(across, b, across, b + 254000);
      line(across, b2, across, b2 + 254000);
    }
  }
  for (int32_t k = 0; k < 2; ++k) {
    for (int32_t r = 0; r < 3; ++r) {
      const int64_t along = Nearest(l0 + 454000 + p / 2.0 + k * half) + r * (p + 100000);
      const int64_t e = a0 + 577000 + 3 * p;
      line(a0 + 150000, along, a0 + 277000, along);
      line(e, along, e + 127000, along);
    }
  }
  // A pad size of 150,000 gives 87,700 on layers 1 and 30 and 75,000 elsewhere, the radii
  // CouponEFigure uses as constants.
  const int32_t radius = At(Nearest(p / 2.0) + (OuterLayer(layer) ? 12700 : 0));
  for (const CamPoint& pad : CouponABPads(body, top))
    f.features.push_back(Round(CamShape::kDot, pad.x, pad.y, radius));
  return f;
}

CouponFigure CouponGFigure(const Extent& body, int32_t layer) {
  CouponFigure f{CouponBody(body, layer), {}};
  // The paired squares are offset by 127,000 both ways. At that size they just touch at their
  // corners, like a chessboard; at 152,400 they overlap there by 25,400.
  const int64_t q = OuterLayer(layer) ? 152400 : 127000;
  for (int64_t i = 0; i < 5; ++i) {
    for (int64_t j = 0; j < 10; ++j) {
      const int64_t cx = body.xmin + 127000 + 254000 * j, cy = body.ymin + 254000 + 254000 * i;
      f.features.push_back(Rectangle(CamShape::kFilledRectangle, cx - q / 2, cy - q / 2, q, q));
      f.features.push_back(
          Rectangle(CamShape::kFilledRectangle, cx + 127000 - q / 2, cy - 127000 - q / 2, q, q));
    }
  }
  return f;
}

CouponFigure CouponEFigure(const Extent& body, int32_t layer, int32_t ordinal) {
  CouponFigure f{CouponBody(body, layer), {}};
  const int64_t x0 = body.xmin, y0 = body.ymin, x1 = body.xmax;
  // Corner marks: from each corner point the vertical line, then the
  // horizontal one, into the body.
  const int64_t marks[4][4] = {{x0 + 60000, y0 + 60000, 1, 1},
                               {x0 + 60000, y0 + 1070000, 1, -1},
                               {x1 - 60000, y0 + 1070000, -1, -1},
                               {x1 - 60000, y0 + 60000, -1, 1}};
  // Columns 2 and 3 are the x and y directions into the body: the upper right mark (-1, -1) draws
  // 250,000 down and 250,000 to the left.
  for (const auto& m : marks) {
    f.features.push_back(Line(m[0], m[1], m[0], m[1] + 250000 * m[3], 20000));
    f.features.push_back(Line(m[0], m[1], m[0] + 250000 * m[2], m[1], 20000));
  }
  f.features.push_back(Text(x0 + 100000, y0 + 465000, 0, "E"));
  const int32_t radius = OuterLayer(layer) ? 87700 : 75000;
  for (const CamPoint& pad : CouponEPads(body))
    f.features.push_back(Round(CamShape::kDot, pad.x, pad.y, radius));
  // An ordinal of 0 would put the traces one pad pitch left of the first pad, so it is skipped;
  // layers 1 and 30 get none whatever their ordinal.
  if (layer >= 2 && layer <= 29 && ordinal >= 1) {
    // Ordinal 3 starts at x0 + 800,000. The lower trace climbs to y0 + 550,000 and the upper drops
    // to y0 + 580,000, so the 20,000 lines run side by side with 10,000 between them.
    const int64_t px = x0 + 300000 + 250000LL * (ordinal - 1);
    const int64_t lower = y0 + 300000, upper = y0 + 830000;
    f.features.push_back(Line(px, lower, px + 250000, lower + 250000, 20000));
    f.features.push_back(Line(px + 250000, lower + 250000, px + 1250000, lower + 250000, 20000));
    f.features.push_back(Line(px, upper, px + 250000, upper - 250000, 20000));
    f.features.push_back(Line(px + 250000, upper - 250000, px + 1250000, upper - 250000, 20000));
  }
  return f;
}

// The two flags cover separate layers, so no layer gets both kinds of frame, and layers 1 and 30
// get none.
bool FrameOnLayer(int32_t areaFlags, int32_t layer) {
  return ((areaFlags & 1) != 0 && (layer == 2 || layer == 29)) || VentingOnLayer(areaFlags, layer);
}

bool VentingOnLayer(int32_t areaFlags, int32_t layer) { return (areaFlags & 2) != 0 && InnerLayer(layer); }

// The bands go round like a pinwheel, each taking the corner where it starts and stopping where
// the next begins, so they meet without overlapping. This holds only while w = x2 - x1 and h = y2
// - y1.
CamShapes FrameBands(const CamExtrasRecord& r, int32_t w, int32_t h, int32_t x1, int32_t y1, int32_t x2,
                     int32_t y2) {
  const int64_t W = r.AreaWidth, G = r.AreaGap;
  const auto k = CamShape::kFilledRectangle;
  return {Rectangle(k, x1 - G - W, y1 - G - W, W, W + 2 * G + h),
          Rectangle(k, x1 - G - W, y2 + G, W + 2 * G + w, W),
          Rectangle(k, x2 + G, y2 + G + W, W, -(W + 2 * G + h)),
          Rectangle(k, x2 + G + W, y1 - G, -(W + 2 * G + w), -W)};
}

// Unlike the bands, each strip runs through both of its corners, so neighbours overlap in a G by G
// square.
CamShapes FrameGapStrips(const CamExtrasRecord& r, int32_t w, int32_t h, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2) {
  const int64_t G = r.AreaGap;
  const auto k = CamShape::kFilledRectangle;
  return {Rectangle(k, x1 - G, y1 - G, G, h + 2 * G), Rectangle(k, x1 - G, y2, w + 2 * G, G),
          Rectangle(k, x2, y2 + G, G, -(h + 2 * G)), Rectangle(k, x2 + G, y1, -(w + 2 * G), -G)};
}

VentingBorders VentingFrameBorders(const CamExtrasRecord& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  VentingBorders v;
  v.edges.resize(1);
  // Distances from the board rectangle to the line centres: a width of 2,400,000 and a gap of
  // 100,000 give 2,475,000 and 125,000.
  const int64_t outer = int64_t{r.AreaWidth} + r.AreaGap - 25000, inner = int64_t{r.AreaGap} + 25000;
  v.outer = {At(x1 - outer), At(y1 - outer), At(x2 + outer), At(y2 + outer)};
  for (const auto& [reach, width] : {std::pair{outer, 100000}, std::pair{inner, 50000}}) {
    // The corners are clamped before the sides are formed, so the drawn lines, the edge equations
    // and the outer extent share the same values. The outer border goes first: lines[i] belongs to
    // edges[i + 1], with 1 to 4 outer and 5 to 8 inner.
    for (const auto& s : Sides(At(x1 - reach), At(y1 - reach), At(x2 + reach), At(y2 + reach))) {
      v.lines.push_back(Line(s[0], s[1], s[2], s[3], width));
      EdgeEquationRecord e;
      SetEdgeEquation(e, static_cast<double>(s[0]), static_cast<double>(s[1]), static_cast<double>(s[2]),
                      static_cast<double>(s[3]));
      e.inUse = 1;
      v.edges.push_back(e);
    }
  }
  return v;
}

}  // namespace layps
