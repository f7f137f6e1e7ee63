// Plane geometry on database coordinates (y grows upward), angles in degrees.
#pragma once

#include <cstdint>

namespace frame {

// 1 when P3 lies left of P1 -> P2, -1 right, 0 collinear.
int32_t GetTurnDirection(double x1, double y1, double x2, double y2, double x3, double y3);
// Direction of (dx, dy) in degrees, 0 <= angle < 360.
double GetVectorAngle(double dx, double dy);
double GetVectorLength(double dx, double dy);
// Moves (x, y) onto the foot of its perpendicular when that lies on the segment.
void ProjectPointOnSegment(int32_t& x, int32_t& y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace frame
