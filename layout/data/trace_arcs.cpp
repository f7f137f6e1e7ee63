/*
 * Rounds a trace corner in two steps that share coordinates. FitCornerArc turns the three corner
 * points in place into start tangent point, centre offset and end tangent point; AppendArcToTrace
 * then takes those numbers from the shared trace cursor and writes them into the kernel's trace.
 * The fit has to succeed first, because the second step does not check them.
 */
#include "layout/data/trace_arcs.h"

#include <cmath>
#include <numbers>

#include "frame/geometry.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_records.h"
#include "platform/kernel.h"
#include "platform/kernel_records.h"

namespace layed {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// Nearest integer, halves to even.
int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

void FitCornerArc(int32_t& error, int32_t& radius, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by,
                  int32_t& cx, int32_t& cy, int32_t& direction) {
  error = 1;
  if (radius == 0) return;
  const double abx = static_cast<double>(ax) - bx, aby = static_cast<double>(ay) - by;
  const double cbx = static_cast<double>(cx) - bx, cby = static_cast<double>(cy) - by;
  const double lengthAB = frame::GetVectorLength(abx, aby);
  const double lengthBC = frame::GetVectorLength(cbx, cby);
  if (lengthAB == 0 || lengthBC == 0) return;
  const double a2 = frame::GetVectorAngle(cbx, cby);
  double a1 = frame::GetVectorAngle(abx, aby);
  if (a1 > 180) a1 -= 360;
  double d = a2 - a1;
  if (d >= 180) d -= 360;
  // Segments in one straight line or folded back on each other leave no corner to round.
  if (std::fabs(d) == 180 || d == 0) return;
  // With A (100, 0), B (0, 0), C (0, 100) and radius 10, d is 90, s about 14.14 and t 10: start
  // (10, 0), end (0, 10), centre (10, 10).
  const double s = radius / std::sin(d / 2 * kDegToRad);
  const double t = std::sqrt(std::fmax(s * s - static_cast<double>(radius) * radius, 0.0));
  if (t >= lengthAB || t >= lengthBC) return;
  const double startX = bx + t * std::cos(a1 * kDegToRad), startY = by + t * std::sin(a1 * kDegToRad);
  const double endX = bx + t * std::cos(a2 * kDegToRad), endY = by + t * std::sin(a2 * kDegToRad);
  const double half = (a1 + d / 2) * kDegToRad;
  const double centreX = bx + std::fabs(s) * std::cos(half), centreY = by + std::fabs(s) * std::sin(half);
  direction = d > 0 ? KRN_REC_CLOCKWISE : 0;
  ax = Round(startX);
  ay = Round(startY);
  // Measured from the already rounded start point, so that start plus offset gives the rounded
  // centre exactly.
  bx = Round(centreX) - ax;
  by = Round(centreY) - ay;
  cx = Round(endX);
  cy = Round(endY);
  error = 0;
}

void AppendArcToTrace(int32_t radius, int32_t direction) {
  TraceEditCursor& c = TraceCursor();
  c.curSaved.x = c.prev.x;
  c.curSaved.y = c.prev.y;
  const int32_t bendPoint = T_CreateBendPoint(NewBendPointId(), 1, c.next.x, c.next.y);
  if (bendPoint <= 0) return;
  const int32_t vertex = T_InsertRecord(c.traceId, c.nextIndex, 260, bendPoint, c.cur.layer, c.cur.width);
  if (vertex == 0) {
    DeleteBendPoint(bendPoint);
    return;
  }
  T_ChangeRecordGap(c.traceId, vertex, c.cur.gap);
  c.nextIndex = vertex;
  MoveRecordPoint(c.curSaved);
  // Goes in before the new vertex, so the order is corner, arc, end point; cur.x and cur.y hold
  // the centre offset here.
  const int32_t arc =
      T_InsertArcRecord(c.traceId, c.nextIndex, direction | KRN_REC_ARC, c.cur.x, c.cur.y, radius);
  if (arc == 0) return;
  c.nextIndex = arc;
  c.cur = c.curSaved;
}

}  // namespace layed
