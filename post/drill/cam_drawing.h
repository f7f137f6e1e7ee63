// The CAM extras of the current record drawn into the kernel's current
// drawing context (the artwork display, printing, the drill template):
// targets, coupons, the thieving/venting frame and the holes. Each takes the
// frame the extras are placed around: width, height and its corners.
#pragma once

#include <cstdint>

#include "post/drill/cam_figures.h"

namespace layps {

// The shapes in the current colour, each with its own style and width.
void DrawCamShapes(const CamShapes& shapes);

// Backing of `kind` (1..4) in `backingColour`, then the symbol of `style`
// (1 locating pin, 2 alignment) in `symbolColour`, which stays current.
void DrawCamTarget(int32_t style, int32_t kind, int32_t x, int32_t y, int32_t symbolColour,
                   int32_t backingColour);
// The targets of the flag bits (AlignTargetFlags, PinTargetFlags layouts),
// alignment targets with style `styleBits` | 2, pin targets | 1.
void DrawCamTargets(int32_t kind, int32_t alignFlags, int32_t pinFlags, int32_t styleBits,
                    int32_t symbolColour, int32_t backingColour, int32_t w, int32_t h, int32_t xmin,
                    int32_t ymin, int32_t xmax, int32_t ymax);
// The holes of coupons AB and E and the punch holes, in the current colour,
// each diameter divided by `holeDivisor` (1..3).
void DrawCamHoles(int32_t drawModeBits, int32_t holeDivisor, int32_t w, int32_t h, int32_t xmin, int32_t ymin,
                  int32_t xmax, int32_t ymax);

// The coupons: body in `bodyColour`, features in `featureColour`.
void DrawCouponAB(int32_t layer, int32_t featureColour, int32_t bodyColour, int32_t w, int32_t h,
                  int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax);
void DrawCouponG(int32_t layer, int32_t featureColour, int32_t bodyColour, int32_t w, int32_t h, int32_t xmin,
                 int32_t ymin, int32_t xmax, int32_t ymax);
void DrawCouponE(int32_t layer, int32_t featureColour, int32_t bodyColour, int32_t w, int32_t h, int32_t xmin,
                 int32_t ymin, int32_t xmax, int32_t ymax);

// The frame of `layer`: bands in the current colour (which must be
// `frameColour`), the gap in `clearColour`, and on a venting layer the
// borders and the 45-degree grid in `clearColour`. Leaves `frameColour`.
void DrawThievingVentingArea(int32_t layer, int32_t areaFlags, int32_t frameColour, int32_t clearColour,
                             int32_t w, int32_t h, int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax);

}  // namespace layps
