// The CAM extras plotted into the open Gerber file around the panel (width
// W, height H, corners (x1, y1) and (x2, y2)): coupons in a relieve pass
// (their bodies) or a normal pass (their features), targets in five passes,
// and the thieving/venting frame in a background and a relief pass. Every
// writer returns at once when a plot sets the stop flag.
#pragma once

#include <cstdint>
#include <vector>

#include "post/drill/cam_figures.h"
#include "post/services/containment.h"

namespace layps {

void PlotCamShapes(int32_t& stop, const CamShapes& shapes);

void Exe_CouponG(int32_t& stop, int32_t layer, int32_t relieve, int32_t W, int32_t H, int32_t x1, int32_t y1,
                 int32_t x2, int32_t y2);
void PlotCouponAB(int32_t& stop, int32_t layer, int32_t relieve, int32_t W, int32_t H, int32_t x1, int32_t y1,
                  int32_t x2, int32_t y2);
void PlotCouponE(int32_t& stop, int32_t layer, int32_t relieve, int32_t W, int32_t H, int32_t x1, int32_t y1,
                 int32_t x2, int32_t y2);

// Pass 1..4 plots the backing shape of each target, pass 5 none; `mode` 3
// plots no figure, 0 the figures.
void PlotCamTargets(int32_t& stop, int32_t pass, int32_t alignFlags, int32_t pinFlags, int32_t mode,
                    int32_t W, int32_t H, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void PlotCamTarget(int32_t& stop, int32_t kind, int32_t pass, int32_t x, int32_t y);

// The film beyond the panel (x1, y1)-(x2, y2) up to the film's edge `film`,
// as filled rectangles.
void PlotBeyondPanel(int32_t& stop, const Extent& film, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Relieve 0: the copper bands of the frame; otherwise the gap (after, with
// `border` and a thieving flag, the frame's outer edge) and on a venting
// layer the borders and the hatch, whose edges `edges` gets.
void PlotThievingVentingArea(int32_t& stop, int32_t layer, int32_t areaFlags, int32_t relieve, int32_t border,
                             std::vector<EdgeEquationRecord>& edges, int32_t W, int32_t H, int32_t x1,
                             int32_t y1, int32_t x2, int32_t y2);

}  // namespace layps
