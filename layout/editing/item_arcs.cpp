/*
 * Builds circular arcs from points in whole units, either from a chord and a sweep angle or
 * through three points, giving centre, radius, start and sweep in degrees. Both constructions work
 * from rounded midpoints and fill the caller's arc as they go, so its fields hold a usable arc
 * only when the result is true.
 */
#include "layout/editing/item_arcs.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "frame/geometry.h"

namespace layed {

namespace {

constexpr double kRadians = std::numbers::pi / 180;
constexpr double kPlaneLimit = 220000000;

double Round(double v) { return std::nearbyint(v); }

struct Vec {
  double x = 0, y = 0;
};

}  // namespace

// The arc ends at q, or starts there when pickIndex is 0. From p (0, 0) to q (100, 0) with sweep
// 90 and pickIndex 0, the radius is 70.7, the centre (50, -50) and the start 45.
bool ArcFromChordAndSweep(std::array<int32_t, 2> p, std::array<int32_t, 2> q, double sweep, int32_t pickIndex,
                          ArcConstruction& arc) {
  Vec d{static_cast<double>(q[0]) - p[0], static_cast<double>(q[1]) - p[1]};
  const double chord = frame::GetVectorLength(d.x, d.y);
  if (chord == 0) return false;
  const Vec m{Round(p[0] + d.x / 2), Round(p[1] + d.y / 2)};
  arc.sweep = sweep;
  arc.radius = std::fabs((chord / 2) / std::sin(std::fabs(sweep) / 2 * kRadians));
  // A sweep of 0 makes the radius infinite; the negated test refuses that and NaN too.
  if (!(arc.radius < kPlaneLimit) || arc.radius <= 0) return false;
  // The centre's distance from the chord's midpoint.
  const double k = std::sqrt(std::fabs(arc.radius * arc.radius - (chord / 2) * (chord / 2)));
  // Reversing the chord puts the centre on its other side.
  if (pickIndex == 1) d = {-d.x, -d.y};
  double ox = std::copysign(k * std::fabs(d.y) / chord, d.y);
  double oy = std::copysign(k * std::fabs(d.x) / chord, d.x);
  // Beyond a half circle the centre lies on the same side of the chord as the arc.
  if (std::fabs(sweep) > 180) {
    ox = -ox;
    oy = -oy;
  }
  arc.centreX = m.x + ox;
  arc.centreY = m.y - oy;
  if (std::fabs(arc.centreX) >= kPlaneLimit || std::fabs(arc.centreY) >= kPlaneLimit) return false;
  arc.start = frame::GetVectorAngle(q[0] - arc.centreX, q[1] - arc.centreY);
  if (pickIndex != 0) arc.start -= sweep;
  return true;
}

// p1 and p2 are the ends, p3 a point the arc must pass.
bool ArcThroughThreePoints(std::array<int32_t, 2> p1, std::array<int32_t, 2> p2, std::array<int32_t, 2> p3,
                           ArcConstruction& arc) {
  Vec d1{static_cast<double>(p3[0]) - p1[0], static_cast<double>(p3[1]) - p1[1]};
  Vec d2{static_cast<double>(p2[0]) - p3[0], static_cast<double>(p2[1]) - p3[1]};
  if (d1.x * d2.y - d2.x * d1.y == 0) return false;  // collinear
  Vec m1{Round(p1[0] + d1.x / 2), Round(p1[1] + d1.y / 2)};
  Vec m2{Round(p3[0] + d2.x / 2), Round(p3[1] + d2.y / 2)};
  // The meet of the perpendicular bisectors d1 . (X - M1) = 0 and
  // d2 . (X - M2) = 0, solved for x through the one with d1.x != 0.
  if (d1.x == 0) {
    std::swap(d1, d2);
    std::swap(m1, m2);
  }
  if (d1.x == 0 && d2.y == 0) {
    arc.centreX = m2.x;
    arc.centreY = m1.y;
  } else if (d1.y == 0 && d2.x == 0) {
    arc.centreX = m1.x;
    arc.centreY = m2.y;
  } else {
    const double y = (d2.x * d1.x * m2.x + d1.x * d2.y * m2.y - d2.x * d1.x * m1.x - d2.x * d1.y * m1.y) /
                     (d1.x * d2.y - d2.x * d1.y);
    arc.centreX = (m1.x * d1.x + m1.y * d1.y - d1.y * y) / d1.x;
    arc.centreY = y;
  }
  arc.radius = frame::GetVectorLength(p3[0] - arc.centreX, p3[1] - arc.centreY);
  if (arc.radius == 0) return false;
  double a1 = frame::GetVectorAngle(p1[0] - arc.centreX, p1[1] - arc.centreY);
  double a2 = frame::GetVectorAngle(p2[0] - arc.centreX, p2[1] - arc.centreY);
  const double a3 = frame::GetVectorAngle(p3[0] - arc.centreX, p3[1] - arc.centreY);
  if (a1 > a2) std::swap(a1, a2);
  arc.sweep = a2 - a1;
  // When p3 is not between the ends, the arc goes the other way round: ends at 30 and 100 with p3
  // at 200 give -290, turned below into start 100, sweep 290.
  if (a3 < a1 || a3 > a2) arc.sweep -= 360;
  if (arc.sweep == 0) return false;
  arc.start = a1;
  if (arc.sweep < 0) {
    arc.sweep = -arc.sweep;
    arc.start = a1 + 360 - arc.sweep;
  }
  return arc.radius <= kPlaneLimit && std::fabs(arc.centreX) <= kPlaneLimit &&
         std::fabs(arc.centreY) <= kPlaneLimit;
}

}  // namespace layed
