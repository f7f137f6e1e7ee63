// Shapes of any size from the apertures the table has: wide lines and arcs,
// round pads, rectangles, triangles, outlines and stroke texts. These are
// the only routines that choose an aperture.
#pragma once

#include <cstdint>
#include <string>

namespace layps {

void PlotWideLine(int32_t& stop, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width);
void PlotWideArc(int32_t& stop, int32_t xc, int32_t yc, int32_t r, int32_t width, double& start,
                 double& sweep);
void PlotRoundPad(int32_t& stop, int32_t x, int32_t y, double r);
// Width along the angle, height along the angle + 90 (both signed).
void PlotRectangle(int32_t& stop, int32_t x, int32_t y, int32_t w, int32_t h, double& angle);
void FlashFillRectangle(int32_t& stop, int32_t& notDone, int32_t x, int32_t y, int32_t& w, int32_t& h,
                        double& angle);
void PlotTriangle(int32_t& stop, int32_t x, int32_t y, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2);
void PlotRectangleOutline(int32_t& stop, int32_t x, int32_t y, int32_t w, int32_t h, double angle,
                          int32_t lineWidth);
void PlotTriangleOutline(int32_t& stop, int32_t x, int32_t y, int32_t dx1, int32_t dy1, int32_t dx2,
                         int32_t dy2, int32_t lineWidth);
// Rotation in 1/1000 degree.
void PlotStrokeText(int32_t& stop, int32_t x, int32_t y, int32_t lineWidth, int32_t size1, int32_t size2,
                    int32_t rotation, int32_t mirror, const std::string& text);

}  // namespace layps
