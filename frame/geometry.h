// Plane geometry on database coordinates (y grows upward), angles in degrees.
#pragma once

#include <cstdint>

namespace frame {

// 1 when P3 lies left of P1 -> P2, -1 right, 0 collinear.
int32_t GetTurnDirection(double x1, double y1, double x2, double y2, double x3, double y3);
// Direction of (dx, dy) in degrees, 0 <= angle < 360.
double GetVectorAngle(double dx, double dy);
double GetVectorLength(double dx, double dy);
// From (px, py) to the nearest point of the segment (x1, y1)-(x2, y2).
double GetSegmentDistance(double px, double py, double x1, double y1, double x2, double y2);
// Moves (x, y) onto the foot of its perpendicular when that lies on the segment.
void ProjectPointOnSegment(int32_t& x, int32_t& y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace frame
