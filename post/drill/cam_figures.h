// The figures of the CAM extras as lists of shapes: target backings and
// symbols, the three coupons (body and features) and the thieving/venting
// frame. The screen and print drawing and the Gerber writers render the
// same lists, each in its own way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "post/drill/cam_extras.h"
#include "post/services/containment.h"

namespace layps {

struct CamShape {
  enum Kind {
    kFilledRectangle,   // corner (x, y), signed width w and height h
    kOutlineRectangle,  // the same, drawn as a line of `width` around it
    kLine,              // (x, y) to (x2, y2) of `width`
    kDot,               // filled circle of `radius` at (x, y)
    kCircle,            // circle line of `width` and `radius` at (x, y)
    kText,              // `text` at (x, y), `angle` in 1/1000 degree
  };
  Kind kind = kLine;
  int32_t x = 0, y = 0;
  int32_t x2 = 0, y2 = 0;  // kLine: the other end; rectangles: w = x2, h = y2
  int32_t radius = 0;
  int32_t width = 0;
  int32_t angle = 0;
  std::string text;
};
using CamShapes = std::vector<CamShape>;

// Stroke texts of the coupons: 200,000 high, counted in sixths.
inline constexpr int32_t kCamTextSize = 33333;
inline constexpr int32_t kCamTextStroke = 20000;

// The Gerber plot of a locating-pin symbol has a centre pad of 25,000
// radius, the screen a dot of 12,500.
enum class CamOutput { kScreen, kGerber };

// Backing of `kind` around a target at (x, y): 1 filled square 900,000;
// 2 outline of the 950,000 square; 3 its left, top and right sides (open at
// the bottom); 4 left, bottom and right (open at the top); others nothing.
CamShapes TargetBacking(int32_t kind, int32_t x, int32_t y);
// Symbol of `style` at (x, y): 1 locating pin, 2 alignment; others nothing.
CamShapes TargetSymbol(int32_t style, int32_t x, int32_t y, CamOutput output);

struct CouponFigure {
  CamShapes body;      // cleared film under the coupon (and its frame on inner layers)
  CamShapes features;  // copper: outlines, pads, stubs, letters
};
// `body` as placed by CouponABLeft/CouponABTop; `top` for the lying one.
CouponFigure CouponABFigure(const Extent& body, bool top, int32_t layer);
CouponFigure CouponGFigure(const Extent& body, int32_t layer);
// `ordinal` is this layer's place among the artworks' copper layers
// (GetArtworkLayerOrdinal); 0 draws no test traces.
CouponFigure CouponEFigure(const Extent& body, int32_t layer, int32_t ordinal);

// Whether `areaFlags` put a frame on `layer`: thieving on 2 and 29, venting
// on 3..28.
bool FrameOnLayer(int32_t areaFlags, int32_t layer);
bool VentingOnLayer(int32_t areaFlags, int32_t layer);

// The frame of width W at gap G around the rectangle (x1, y1)-(x2, y2)
// (w, h its size): the four copper bands and the four strips of the gap.
CamShapes FrameBands(const CamExtrasRecord& r, int32_t w, int32_t h, int32_t x1, int32_t y1, int32_t x2,
                     int32_t y2);
CamShapes FrameGapStrips(const CamExtrasRecord& r, int32_t w, int32_t h, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2);

// The venting frame's borders: the outer (width 100,000) 25,000 inside the
// frame's outer edge and the inner (50,000) 25,000 outside its inner edge,
// each side upwards on the left, right along the top, down the right,
// back along the bottom; `edges` gets the eight sides (element 0 unused)
// and `outer` the outer border's corners.
struct VentingBorders {
  CamShapes lines;
  std::vector<EdgeEquationRecord> edges;
  Extent outer;
};
VentingBorders VentingFrameBorders(const CamExtrasRecord& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Perpendicular distance of the venting grid's lines; their width.
inline constexpr double kVentingSpacing = 850000;
inline constexpr int32_t kVentingLineWidth = 100000;

}  // namespace layps
