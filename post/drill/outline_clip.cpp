#include "post/drill/outline_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layps {

namespace {

constexpr double kCoordinateRange = 220000000.0;

int32_t Nearest(double v) { return rt::ClampLng(v); }

}  // namespace

void ClipLineToBoardOutline(double x1, double y1, double x2, double y2,
                            const std::vector<EdgeEquationRecord>& edges,
                            std::vector<EdgeSegmentRecord>& pieces) {
  pieces.assign(1, EdgeSegmentRecord{});
  EdgeEquationRecord line;
  SetEdgeEquation(line, x1, y1, x2, y2);
  struct Crossing {
    int32_t x, y;
    double distance;
  };
  std::vector<Crossing> crossings;
  for (size_t i = 1; i < edges.size(); ++i) {
    const EdgeEquationRecord& e = edges[i];
    if (e.inUse != 1) continue;
    const double det = e.a * line.b - line.a * e.b;
    if (det == 0) continue;
    const double x = (e.b * line.c - line.b * e.c) / det;
    const double y = (line.a * e.c - e.a * line.c) / det;
    // Near-parallel lines cross far away: the range is tested on the real
    // value, before it becomes a 32-bit unit.
    if (!(std::abs(x) < kCoordinateRange && std::abs(y) < kCoordinateRange)) continue;
    const int32_t px = Nearest(x), py = Nearest(y);
    if (DB_CoverRectangle(px, py, 1, Nearest(e.x1), Nearest(e.y1), Nearest(e.x2 - e.x1),
                          Nearest(e.y2 - e.y1)) == 0)
      continue;
    crossings.push_back({px, py, std::hypot(px - x1, py - y1)});
  }
  if (crossings.size() < 2) return;
  std::stable_sort(crossings.begin(), crossings.end(),
                   [](const Crossing& a, const Crossing& b) { return a.distance < b.distance; });
  crossings.erase(std::unique(crossings.begin(), crossings.end(),
                              [](const Crossing& a, const Crossing& b) { return a.x == b.x && a.y == b.y; }),
                  crossings.end());
  for (size_t i = 0; i + 1 < crossings.size(); i += 2)
    pieces.push_back({crossings[i].x, crossings[i].y, crossings[i + 1].x, crossings[i + 1].y});
}

bool ForEachHatchLine(const Extent& r, double spacing,
                      const std::function<bool(double ax, double ay, double bx, double by)>& line) {
  if (!(spacing >= 1) || !std::isfinite(spacing)) return false;
  const double d = spacing / std::sin(45 * std::atan(1.0) * 4 / 180);
  const double x1 = r.xmin, y1 = r.ymin, x2 = r.xmax, y2 = r.ymax;
  // Rising lines: the start walks down the left side, then along below the
  // bottom; the end along the top, then down beyond the right side.
  double ax = 0, ay = 0, bx = 0, by = 0;
  int64_t a = 1, b = 0, c = 1, e = 0;
  do {
    ax = x1 + b * d;
    ay = y2 - a * d;
    (ay >= y1 ? a : b) += 1;
    bx = x1 + c * d;
    by = y2 - e * d;
    (bx > x2 ? e : c) += 1;
    if (!line(ax, ay, bx, by)) return false;
  } while (ax < x2 && by > y1);
  // Falling lines: the end walks along the bottom, then up beyond the right
  // side; the start up the left side, then along above the top.
  a = 1, b = 0, c = 1, e = 0;
  do {
    bx = x1 + c * d;
    by = y1 + e * d;
    (bx > x2 ? e : c) += 1;
    ax = x1 + b * d;
    ay = y1 + a * d;
    (ay > y2 ? b : a) += 1;
    if (!line(ax, ay, bx, by)) return false;
  } while (ax <= x2 && by <= y2);
  return true;
}

}  // namespace layps
