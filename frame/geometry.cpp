/*
 * Computes turn direction, vector angle and length, and the distance and projection of a point to
 * a segment, without keeping state. Both segment routines use a parameter t, 0 at the first end
 * and 1 at the second. Beyond the ends they differ: the distance clamps t, while the projection
 * leaves the point where it was.
 */
#include "frame/geometry.h"

#include <algorithm>
#include <cmath>

#include "frame/startup_defaults.h"
#include "platform/runtime/basic/basic.h"

namespace frame {

int32_t GetTurnDirection(double x1, double y1, double x2, double y2, double x3, double y3) {
  // Each product of whole units up to 2.2e8 is exact in a double, and the
  // sum is formed in long double so that the sign stays exact.
  const long double cross = static_cast<long double>(x1) * y2 + static_cast<long double>(x2) * y3 +
                            static_cast<long double>(y1) * x3 - static_cast<long double>(x1) * y3 -
                            static_cast<long double>(y1) * x2 - static_cast<long double>(y2) * x3;
  // For (0, 0), (10, 0), (5, 5) the sum is 10 * 5 = 50, a left turn.
  if (cross > 0) return 1;
  if (cross < 0) return -1;
  return 0;
}

double GetVectorAngle(double dx, double dy) {
  // Avoids a division by zero; the zero vector gives 90.
  if (dx == 0) return dy >= 0 ? 90.0 : 270.0;
  const double a = std::atan(dy / dx) / DegToRad();
  if (dx >= 0) return dy >= 0 ? a : a + 360.0;
  // atan stays within -90 to 90, so the left half-plane is shifted: (-1, 1) gives -45 + 180 = 135.
  return a + 180.0;
}

double GetVectorLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

double GetSegmentDistance(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1, length = dx * dx + dy * dy;
  // Here length is the squared length; a zero-length segment is measured to its first point.
  const double t = length == 0 ? 0 : std::clamp(((px - x1) * dx + (py - y1) * dy) / length, 0.0, 1.0);
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

void ProjectPointOnSegment(int32_t& x, int32_t& y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const double ux = static_cast<double>(x2) - x1;
  const double uy = static_cast<double>(y2) - y1;
  const double d2 = ux * ux + uy * uy;
  if (!(d2 > 0)) return;
  const double t = (ux * (static_cast<double>(x) - x1) + uy * (static_cast<double>(y) - y1)) / d2;
  if (t < 0 || t > 1) return;
  x = rt::CLng(ux * t + x1);
  y = rt::CLng(uy * t + y1);
}

}  // namespace frame
