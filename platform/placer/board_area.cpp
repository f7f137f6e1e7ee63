/*
 * Decides whether a box lies on the board. Read turns the outline trace into a closed polygon with
 * a frame around it, and Contains tests a box against both. Contains and Frame rely on a Read that
 * returned true. TooClose needs no outline; it is the spacing test between two boxes.
 */
#include "platform/placer/board_area.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/kernel.h"

namespace plc {

// A negative distance means the boxes overlap on that axis. The comparisons are strict: with a gap
// of 10, a box ending at 100 and one starting at 110 are far enough apart, while with a gap of 1
// touching boxes are too close.
bool TooClose(const Box& a, const Box& b, int64_t gapX, int64_t gapY) {
  const int64_t dx = std::max(a.x1 - b.x2, b.x1 - a.x2);
  const int64_t dy = std::max(a.y1 - b.y2, b.y1 - a.y2);
  return dx < gapX && dy < gapY;
}

namespace {

// The points of an arc from a to b about c (clockwise when cw), a and b
// excluded, spaced so that no chord strays further than tolerance.
void AppendArc(std::vector<Point>& out, Point a, Point b, Point c, bool cw, double tolerance) {
  const double r = std::hypot(a.x - c.x, a.y - c.y);
  if (r < 1 || (a.x == b.x && a.y == b.y)) return;
  const double start = std::atan2(a.y - c.y, a.x - c.x);
  const double end = std::atan2(b.y - c.y, b.x - c.x);
  const double full = 2 * std::numbers::pi;
  double sweep = std::fmod(end - start + 2 * full, full);  // counter-clockwise
  if (cw) sweep -= full;
  // A chord over the angle step strays r * (1 - cos(step / 2)) from the arc, solved here for the
  // tolerance. With r 10,000 and tolerance 500 the step is about 0.635, so a quarter circle takes
  // 3 chords and adds 2 points. The clamp keeps acos defined when r is below half the tolerance.
  const double step = 2 * std::acos(std::max(-1.0, 1 - tolerance / r));
  const int n = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / std::max(step, 1e-6))));
  for (int i = 1; i < n; ++i) {
    const double t = start + sweep * i / n;
    out.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
  }
}

}  // namespace

bool BoardOutline::Read() {
  points_.clear();
  hasArcs_ = false;
  TraceRecord trace;
  if (T_ReadTrace(-1, trace) == 0) return false;
  bool arcPending = false;
  bool cw = false;
  Point centre;
  for (int32_t i = 1; i <= trace.recordCount; ++i) {
    TraceVertexRecord r;
    if (T_ReadRecord(-1, i, r) == 0) continue;
    // An arc record adds no point; its chords wait for the next vertex, which gives the arc's end.
    if (r.IsArc()) {
      arcPending = true;
      hasArcs_ = true;
      cw = (r.flags & KRN_REC_CLOCKWISE) != 0;
      centre = {static_cast<double>(r.x) + r.CentreDx(), static_cast<double>(r.y) + r.CentreDy()};
      continue;
    }
    const Point p{static_cast<double>(r.x), static_cast<double>(r.y)};
    if (arcPending && !points_.empty())
      AppendArc(points_, points_.back(), p, centre, cw, static_cast<double>(ChordTolerance()));
    arcPending = false;
    points_.push_back(p);
  }
  if (points_.size() < 3) return false;
  if (points_.front().x != points_.back().x || points_.front().y != points_.back().y)
    points_.push_back(points_.front());
  // Sums twice the signed area, so an outline drawn in either direction passes the final test.
  double area = 0;
  frame_ = {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    area += points_[i].x * points_[i + 1].y - points_[i + 1].x * points_[i].y;
    frame_.x1 = std::min(frame_.x1, static_cast<int64_t>(std::floor(points_[i].x)));
    frame_.y1 = std::min(frame_.y1, static_cast<int64_t>(std::floor(points_[i].y)));
    frame_.x2 = std::max(frame_.x2, static_cast<int64_t>(std::ceil(points_[i].x)));
    frame_.y2 = std::max(frame_.y2, static_cast<int64_t>(std::ceil(points_[i].y)));
  }
  return std::abs(area) >= 1;
}

// Counts the edges crossed to the right of the point; an odd count means inside. The half-open
// test on y counts a vertex passed through once and skips horizontal edges, which would divide by
// zero.
bool BoardOutline::Inside(double x, double y) const {
  bool in = false;
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    const Point& a = points_[i];
    const Point& b = points_[i + 1];
    if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
  }
  return in;
}

// Whether an outline edge touches the closed box (Liang-Barsky clipping).
bool BoardOutline::EdgeMeets(const Box& box) const {
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    const Point& a = points_[i];
    const Point& b = points_[i + 1];
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.x1, box.x2 - a.x, a.y - box.y1, box.y2 - a.y};
    bool meets = true;
    for (int k = 0; k < 4 && meets; ++k) {
      if (p[k] == 0) {
        if (q[k] < 0) meets = false;
      } else {
        const double t = q[k] / p[k];
        if (p[k] < 0)
          t0 = std::max(t0, t);
        else
          t1 = std::min(t1, t);
        if (t0 > t1) meets = false;
      }
    }
    if (meets) return true;
  }
  return false;
}

// Four corners inside are not enough, since a notch of the outline could reach in between them;
// hence the edge test. The grown box must lie strictly within the frame: with the frame starting
// at 0 and margin 1000, x1 must be at least 1001, or 1501 when the outline has arcs.
bool BoardOutline::Contains(const Box& box, int64_t margin) const {
  const Box grown = box.Grown(margin + (hasArcs_ ? ChordTolerance() : 0));
  if (grown.x1 <= frame_.x1 || grown.y1 <= frame_.y1 || grown.x2 >= frame_.x2 || grown.y2 >= frame_.y2)
    return false;
  const double x1 = static_cast<double>(grown.x1), y1 = static_cast<double>(grown.y1);
  const double x2 = static_cast<double>(grown.x2), y2 = static_cast<double>(grown.y2);
  return Inside(x1, y1) && Inside(x2, y1) && Inside(x2, y2) && Inside(x1, y2) && !EdgeMeets(grown);
}

}  // namespace plc
