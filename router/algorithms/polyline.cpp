#include "router/algorithms/polyline.h"

#include <cstddef>
#include <cstdlib>

namespace lrt {

void RemoveCollinearPoints(Polyline& points) {
  // Dropping a zero-length step can bring two runs of one axis together
  // again: repeat until nothing changes.
  for (std::size_t before = 0; !points.empty() && before != points.size();) {
    before = points.size();
    std::size_t kept = 1;
    int32_t lastMove = 0;  // 0 none, 1 horizontal, 2 vertical
    for (std::size_t i = 1; i < points.size(); ++i) {
      const PointEntry p = points[i];
      const PointEntry& last = points[kept - 1];
      if (p.x == last.x && p.y == last.y) continue;
      const int32_t move = p.x != last.x ? 1 : 2;
      if (kept > 1 && move == lastMove) {
        points[kept - 1] = p;
      } else {
        points[kept++] = p;
        lastMove = move;
      }
    }
    points.resize(kept);
    // A run that came back onto its start leaves a zero-length step.
    for (std::size_t i = 1; i < points.size();)
      if (points[i].x == points[i - 1].x && points[i].y == points[i - 1].y)
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
  }
}

int64_t PolylineLength(const Polyline& points) {
  int64_t n = 0;
  for (std::size_t i = 1; i < points.size(); ++i)
    n += points[i].x != points[i - 1].x ? std::llabs(int64_t{points[i].x} - points[i - 1].x)
                                        : std::llabs(int64_t{points[i].y} - points[i - 1].y);
  return n;
}

}  // namespace lrt
