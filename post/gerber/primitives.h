// The four drawing primitives of a Gerber file: flash, draw, arc and region
// fill. They write an aperture select only when it changes and a move only
// when a draw does not go on from the pen position.
#pragma once

#include <cstdint>
#include <vector>

namespace layps {

struct GerberPoint {
  int32_t x = 0, y = 0;
};

void WriteFlash(int32_t& stop, int32_t x, int32_t y);
void WriteLine(int32_t& stop, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Angles in degrees, counter-clockwise; start and sweep come back
// normalised (both not negative).
void WriteArc(int32_t& stop, int32_t xc, int32_t yc, int32_t r, double& start, double& sweep);
// Points 1..n (element 0 unused); the caller closes the ring.
void WritePolygonFill(int32_t& stop, const std::vector<GerberPoint>& points);

// The point on the circle at the angle, rounded (halves to even).
GerberPoint PointOnCircle(int32_t xc, int32_t yc, int32_t r, double degrees);

}  // namespace layps
