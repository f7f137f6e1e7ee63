/*
 * Plots the extras around a panel: test coupons, alignment and pin targets, the thieving or
 * venting frame and the film area beyond the panel. Geometry helpers work out most figures as
 * lists of shapes, and PlotCamShapes turns each shape into a call of the plot routines. A nonzero
 * stop ends the work and travels back to the caller. Because PlotCamShapes sets stop to 0 on
 * entry, it has to be tested between two calls.
 */
#include "post/gerber/cam_writers.h"

#include "platform/runtime/basic/basic.h"
#include "post/gerber/clipped_hatch.h"
#include "post/gerber/plot_shapes.h"

namespace layps {

namespace {

// A coupon figure carries two shape lists: a nonzero relieve plots its body, zero its features.
void PlotCoupon(int32_t& stop, const CouponFigure& f, int32_t relieve) {
  PlotCamShapes(stop, relieve != 0 ? f.body : f.features);
}

}  // namespace

// Clears stop first, so an earlier failure is lost if the caller has not tested it. An empty list
// leaves stop at 0.
void PlotCamShapes(int32_t& stop, const CamShapes& shapes) {
  stop = 0;
  for (const CamShape& s : shapes) {
    // Set anew for each shape, so nothing a plot call might leave in them reaches the next one.
    // Start 0 and sweep 360 make a full circle.
    double angle = 0, start = 0, sweep = 360;
    switch (s.kind) {
      case CamShape::kFilledRectangle: PlotRectangle(stop, s.x, s.y, s.x2, s.y2, angle); break;
      case CamShape::kOutlineRectangle: PlotRectangleOutline(stop, s.x, s.y, s.x2, s.y2, 0, s.width); break;
      case CamShape::kLine: PlotWideLine(stop, s.x, s.y, s.x2, s.y2, s.width); break;
      case CamShape::kDot: PlotRoundPad(stop, s.x, s.y, s.radius); break;
      case CamShape::kCircle: PlotWideArc(stop, s.x, s.y, s.radius, s.width, start, sweep); break;
      case CamShape::kText:
        PlotStrokeText(stop, s.x, s.y, s.width, kCamTextSize, kCamTextSize, s.angle, 0, s.text);
        break;
    }
    if (stop != 0) return;
  }
}

void Exe_CouponG(int32_t& stop, int32_t layer, int32_t relieve, int32_t W, int32_t H, int32_t x1, int32_t y1,
                 int32_t x2, int32_t y2) {
  PlotCoupon(stop, CouponGFigure(CouponG(CamExtras().record, W, H, x1, y1, x2, y2), layer), relieve);
}

void PlotCouponAB(int32_t& stop, int32_t layer, int32_t relieve, int32_t W, int32_t H, int32_t x1, int32_t y1,
                  int32_t x2, int32_t y2) {
  const CamExtrasRecord& r = CamExtras().record;
  PlotCoupon(stop, CouponABFigure(CouponABLeft(r, W, H, x1, y1, x2, y2), false, layer), relieve);
  // The left coupon must have succeeded, since the second call would reset its stop and hide the
  // failure.
  if (stop == 0) PlotCoupon(stop, CouponABFigure(CouponABTop(r, W, H, x1, y1, x2, y2), true, layer), relieve);
}

void PlotCouponE(int32_t& stop, int32_t layer, int32_t relieve, int32_t W, int32_t H, int32_t x1, int32_t y1,
                 int32_t x2, int32_t y2) {
  int32_t count = 0;
  // The figure depends on the layer's ordinal as well as on the layer itself; the count returned
  // beside it is not needed here.
  const int32_t ordinal = GetArtworkLayerOrdinal(layer, count);
  PlotCoupon(stop, CouponEFigure(CouponE(CamExtras().record, W, H, x1, y1, x2, y2), layer, ordinal), relieve);
}

void PlotCamTargets(int32_t& stop, int32_t pass, int32_t alignFlags, int32_t pinFlags, int32_t mode,
                    int32_t W, int32_t H, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  stop = 0;
  const CamExtrasRecord& r = CamExtras().record;
  for (int32_t t = 0; t < 4 && stop == 0; ++t) {
    // Bit t of the flags switches target t: alignFlags 5 plots targets 0 and 2. Bits above the
    // four alignment or nine pin places are ignored.
    if (((alignFlags >> t) & 1) == 0) continue;
    const CamPoint p = AlignTargetPlace(r, t, x1, y1, x2, y2);
    // Alignment targets add 2 to the mode and pin targets add 1, which is how TargetSymbol tells
    // them apart.
    PlotCamTarget(stop, mode | 2, pass, p.x, p.y);
  }
  for (int32_t t = 0; t < 9 && stop == 0; ++t) {
    if (((pinFlags >> t) & 1) == 0) continue;
    const CamPoint p = PinTargetPlace(r, t, W, H, x1, y1, x2, y2);
    PlotCamTarget(stop, mode | 1, pass, p.x, p.y);
  }
}

void PlotCamTarget(int32_t& stop, int32_t kind, int32_t pass, int32_t x, int32_t y) {
  // The backing is plotted before the symbol, so the symbol lies on top of it.
  PlotCamShapes(stop, TargetBacking(pass, x, y));
  if (stop == 0) PlotCamShapes(stop, TargetSymbol(kind, x, y, CamOutput::kGerber));
}

void PlotBeyondPanel(int32_t& stop, const Extent& film, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The strips are x, y, width and height. The side strips take the full film height and the other
  // two just the panel's width, so the corners are covered once. For a film of 0..1000 and a panel
  // of 200..800 both ways, they are (0, 0, 200, 1000), (800, 0, 200, 1000), (200, 0, 600, 200) and
  // (200, 800, 600, 200). Differences are taken in 64 bits to avoid overflow.
  const int64_t width = int64_t{x2} - x1, height = int64_t{film.ymax} - film.ymin;
  const int64_t sides[4][4] = {{film.xmin, film.ymin, int64_t{x1} - film.xmin, height},
                               {x2, film.ymin, int64_t{film.xmax} - x2, height},
                               {x1, film.ymin, width, int64_t{y1} - film.ymin},
                               {x1, y2, width, int64_t{film.ymax} - y2}};
  stop = 0;
  for (const auto& s : sides) {
    double angle = 0;
    PlotRectangle(stop, rt::ClampLng(static_cast<double>(s[0])), rt::ClampLng(static_cast<double>(s[1])),
                  rt::ClampLng(static_cast<double>(s[2])), rt::ClampLng(static_cast<double>(s[3])), angle);
    if (stop != 0) return;
  }
}

void PlotThievingVentingArea(int32_t& stop, int32_t layer, int32_t areaFlags, int32_t relieve, int32_t border,
                             std::vector<EdgeEquationRecord>& edges, int32_t W, int32_t H, int32_t x1,
                             int32_t y1, int32_t x2, int32_t y2) {
  stop = 0;
  if (!FrameOnLayer(areaFlags, layer)) return;
  // A copy, so the caller's area flags can replace the stored ones for this plot without changing
  // the shared record.
  CamExtrasRecord r = CamExtras().record;
  r.AreaFlags = areaFlags;
  if (relieve == 0) {
    PlotCamShapes(stop, FrameBands(r, W, H, x1, y1, x2, y2));
    return;
  }
  if ((areaFlags & 1) != 0 && border != 0) {
    // Centred 25,000 inside the frame's outer edge on all four sides, as the
    // venting frame's outer border.
    const int64_t reach = int64_t{r.AreaWidth} + r.AreaGap;
    // With a reach of 600000, x1 0 and W 1000000, the outline starts at -575000 and is 2150000
    // wide. It ends at 1575000, again 25000 inside the outer edge at 1600000.
    PlotRectangleOutline(stop, rt::ClampLng(x1 - reach + 25000.0), rt::ClampLng(y1 - reach + 25000.0),
                         rt::ClampLng(W + 2.0 * reach - 50000), rt::ClampLng(H + 2.0 * reach - 50000), 0,
                         kVentingLineWidth);
    if (stop != 0) return;
  }
  PlotCamShapes(stop, FrameGapStrips(r, W, H, x1, y1, x2, y2));
  if (stop != 0 || !VentingOnLayer(areaFlags, layer)) return;
  const VentingBorders borders = VentingFrameBorders(r, x1, y1, x2, y2);
  // The caller's edge list is replaced on this path alone; the earlier returns leave it as it was.
  // The hatch below needs these edges to clip its lines against the borders.
  edges = borders.edges;
  PlotCamShapes(stop, borders.lines);
  if (stop == 0) WriteOutlineClippedHatch(stop, borders.outer, edges, kVentingSpacing);
}

}  // namespace layps
