/*
 * Paints the CAM extras by turning the shapes and places computed elsewhere into kernel graphics
 * calls. Targets, coupons and the frame pass through DrawCamShapes, which sets style and width per
 * shape but never the colour, so a caller sets the colour first. Order matters throughout:
 * backings and bodies go down before the symbols and features that lie on them. Places come from
 * the record in CamExtras() and the frame passed in, while the holes also depend on settings read
 * through WindowLink().
 */
#include "post/drill/cam_drawing.h"

#include <algorithm>

#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/drill/outline_clip.h"
#include "post/services/window_link.h"

namespace layps {

namespace {

constexpr int32_t kFilled = 16;
constexpr int32_t kOutlined = 0;

// A link that has not been set counts as 0.
int32_t LinkValue(const std::function<int32_t()>& value) { return value ? value() : 0; }

// The body goes first because the features would otherwise be covered by it. The feature colour
// stays current afterwards.
void DrawCoupon(const CouponFigure& f, int32_t featureColour, int32_t bodyColour) {
  G_SetColor(bodyColour);
  DrawCamShapes(f.body);
  G_SetColor(featureColour);
  DrawCamShapes(f.features);
}

}  // namespace

// Shapes are painted in list order. The style and width of the last one stay set, so code that
// draws directly afterwards must set its own.
void DrawCamShapes(const CamShapes& shapes) {
  for (const CamShape& s : shapes) {
    switch (s.kind) {
      case CamShape::kFilledRectangle:
        G_SetStyle(kFilled);
        G_Rectangle(s.x, s.y, s.x2, s.y2, 0);
        break;
      case CamShape::kOutlineRectangle:
        G_SetStyle(kOutlined);
        G_SetWidth(s.width);
        G_Rectangle(s.x, s.y, s.x2, s.y2, 0);
        break;
      case CamShape::kLine:
        G_SetStyle(kOutlined);
        G_SetWidth(s.width);
        G_Line(s.x, s.y, s.x2, s.y2);
        break;
      case CamShape::kDot:
        G_SetStyle(kFilled);
        G_Circle(s.x, s.y, s.radius);
        break;
      case CamShape::kCircle:
        G_SetStyle(kOutlined);
        G_SetWidth(s.width);
        G_Circle(s.x, s.y, s.radius);
        break;
      case CamShape::kText:
        G_SetStyle(kOutlined);
        G_SetWidth(s.width);
        // Angle and size are drawing state, not arguments of G_Text, so they are set before each
        // text.
        G_SetTextMode(s.angle, kCamTextSize, kCamTextSize);
        G_Text(s.x, s.y, s.text.c_str());
        break;
    }
  }
}

void DrawCamTarget(int32_t style, int32_t kind, int32_t x, int32_t y, int32_t symbolColour,
                   int32_t backingColour) {
  // An empty backing leaves the colour untouched and the symbol is drawn alone.
  const CamShapes backing = TargetBacking(kind, x, y);
  if (!backing.empty()) {
    G_SetColor(backingColour);
    DrawCamShapes(backing);
  }
  G_SetColor(symbolColour);
  DrawCamShapes(TargetSymbol(style, x, y, CamOutput::kScreen));
}

void DrawCamTargets(int32_t kind, int32_t alignFlags, int32_t pinFlags, int32_t styleBits,
                    int32_t symbolColour, int32_t backingColour, int32_t w, int32_t h, int32_t xmin,
                    int32_t ymin, int32_t xmax, int32_t ymax) {
  const CamExtrasRecord& r = CamExtras().record;
  for (int32_t t = 0; t < 4; ++t) {
    // Bit t switches target t: flags of 5 draw targets 0 and 2, which AlignTargetPlace puts at the
    // top left and top right.
    if (((alignFlags >> t) & 1) == 0) continue;
    const CamPoint p = AlignTargetPlace(r, t, xmin, ymin, xmax, ymax);
    DrawCamTarget(styleBits | 2, kind, p.x, p.y, symbolColour, backingColour);
  }
  for (int32_t t = 0; t < 9; ++t) {
    if (((pinFlags >> t) & 1) == 0) continue;
    const CamPoint p = PinTargetPlace(r, t, w, h, xmin, ymin, xmax, ymax);
    DrawCamTarget(styleBits | 1, kind, p.x, p.y, symbolColour, backingColour);
  }
}

void DrawCamHoles(int32_t drawModeBits, int32_t holeDivisor, int32_t w, int32_t h, int32_t xmin, int32_t ymin,
                  int32_t xmax, int32_t ymax) {
  const CamExtrasRecord& r = CamExtras().record;
  // Leaves before the draw mode is touched when there is nothing to drill.
  if (r.CouponFlags == 0 && r.PinTargetFlags == 0) return;
  const PostWindowLink& link = WindowLink();
  const int32_t base = LinkValue(link.printDrawModeBits) | drawModeBits;
  // With the centreline setting at 0 or its link unset, holes are filled discs; otherwise they are
  // circles in the current line width.
  if (LinkValue(link.artworkCentrelines) == 0) {
    G_SetDrawMode(base | 0x0C);
    G_SetStyle(kFilled);
  } else {
    G_SetDrawMode(base | 0x2C);
    G_SetStyle(kOutlined);
    G_SetWidth(LinkValue(link.currentLineWidth));
  }
  // Divisors outside 1..3 are brought to the nearer limit. Being a double, it keeps the fraction
  // until the radius is rounded: a diameter of 1,000,000 with divisor 3 gives 166,667.
  const double divisor = std::clamp(holeDivisor, 1, 3);
  auto radius = [divisor](double diameter) { return rt::ClampLng(diameter / divisor / 2); };
  if ((r.CouponFlags & 1) != 0) {
    const int32_t hole = radius(CamExtras().CouponDrillSize);
    const Extent bodies[] = {CouponABLeft(r, w, h, xmin, ymin, xmax, ymax),
                             CouponABTop(r, w, h, xmin, ymin, xmax, ymax)};
    for (int32_t i = 0; i < 2; ++i) {
      // The second body is the top coupon, whose long side runs horizontally; the flag makes
      // CouponABPads swap its axes to match.
      for (const CamPoint& p : CouponABPads(bodies[i], i == 1)) G_Circle(p.x, p.y, hole);
    }
  }
  if ((r.CouponFlags & 4) != 0) {
    const int32_t hole = radius(kCouponEHole);
    for (const CamPoint& p : CouponEPads(CouponE(r, w, h, xmin, ymin, xmax, ymax))) G_Circle(p.x, p.y, hole);
  }
  // A punch hole belongs to each pin target switched on, so the list is empty when PinTargetFlags
  // is 0.
  const int32_t punch = radius(r.PunchHoleDiameter);
  for (const CamPoint& p : PunchHolePlaces(r, w, h, xmin, ymin, xmax, ymax)) G_Circle(p.x, p.y, punch);
}

void DrawCouponAB(int32_t layer, int32_t featureColour, int32_t bodyColour, int32_t w, int32_t h,
                  int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
  const CamExtrasRecord& r = CamExtras().record;
  DrawCoupon(CouponABFigure(CouponABLeft(r, w, h, xmin, ymin, xmax, ymax), false, layer), featureColour,
             bodyColour);
  // The top coupon is the same figure lying on its side, which the true flag tells CouponABFigure.
  DrawCoupon(CouponABFigure(CouponABTop(r, w, h, xmin, ymin, xmax, ymax), true, layer), featureColour,
             bodyColour);
}

void DrawCouponG(int32_t layer, int32_t featureColour, int32_t bodyColour, int32_t w, int32_t h, int32_t xmin,
                 int32_t ymin, int32_t xmax, int32_t ymax) {
  DrawCoupon(CouponGFigure(CouponG(CamExtras().record, w, h, xmin, ymin, xmax, ymax), layer), featureColour,
             bodyColour);
}

void DrawCouponE(int32_t layer, int32_t featureColour, int32_t bodyColour, int32_t w, int32_t h, int32_t xmin,
                 int32_t ymin, int32_t xmax, int32_t ymax) {
  int32_t count = 0;
  // The ordinal is the layer's position, from 1, among the layers that carry artworks, or 0 if it
  // carries none. The count is a required output that is not used here.
  const int32_t ordinal = GetArtworkLayerOrdinal(layer, count);
  DrawCoupon(CouponEFigure(CouponE(CamExtras().record, w, h, xmin, ymin, xmax, ymax), layer, ordinal),
             featureColour, bodyColour);
}

void DrawThievingVentingArea(int32_t layer, int32_t areaFlags, int32_t frameColour, int32_t clearColour,
                             int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
  // Works on a copy, so the caller's area flags reach the geometry functions without altering the
  // shared record.
  CamExtrasRecord r = CamExtras().record;
  r.AreaFlags = areaFlags;
  if (FrameOnLayer(areaFlags, layer)) {
    // The bands are painted first and the gap strips then clear parts of them; reversing the two
    // would fill the gaps again. The colour goes back to the frame's for what follows.
    DrawCamShapes(FrameBands(r, w, h, xmin, ymin, xmax, ymax));
    G_SetColor(clearColour);
    DrawCamShapes(FrameGapStrips(r, w, h, xmin, ymin, xmax, ymax));
    G_SetColor(frameColour);
  }
  if (VentingOnLayer(areaFlags, layer)) {
    G_SetColor(clearColour);
    const VentingBorders borders = VentingFrameBorders(r, xmin, ymin, xmax, ymax);
    DrawCamShapes(borders.lines);
    // The border lines have left their own style and width behind, so the hatch sets its own once,
    // before the first line.
    G_SetStyle(kOutlined);
    G_SetWidth(kVentingLineWidth);
    std::vector<EdgeSegmentRecord> pieces;
    ForEachHatchLine(borders.outer, kVentingSpacing, [&](double ax, double ay, double bx, double by) {
      // Each hatch line is cut against the border edges and its pieces are drawn from index 1;
      // entry 0 is not a piece to draw. The vector is declared outside the callback so that its
      // storage is reused from line to line.
      ClipLineToBoardOutline(ax, ay, bx, by, borders.edges, pieces);
      for (size_t i = 1; i < pieces.size(); ++i)
        G_Line(pieces[i].x1, pieces[i].y1, pieces[i].x2, pieces[i].y2);
      return true;
    });
  }
  G_SetColor(frameColour);
}

}  // namespace layps
