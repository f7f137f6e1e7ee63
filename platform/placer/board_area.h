// The geometry the placement engine works with: axis-parallel boxes and the
// board outline as a polygon, arcs replaced by chords.
#pragma once

#include <cstdint>
#include <vector>

namespace plc {

struct Box {
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Box Moved(int64_t dx, int64_t dy) const { return {x1 + dx, y1 + dy, x2 + dx, y2 + dy}; }
  Box Grown(int64_t by) const { return {x1 - by, y1 - by, x2 + by, y2 + by}; }
};

// True when a and b come closer than gapX by x and closer than gapY by y,
// that is when neither gap keeps them apart.
bool TooClose(const Box& a, const Box& b, int64_t gapX, int64_t gapY);

struct Point {
  double x = 0, y = 0;
};

// The board outline as read from trace -1; arcs are replaced by chords that
// stray at most ChordTolerance() inside or outside the true arc.
class BoardOutline {
 public:
  // False when there is no outline or it encloses no area.
  bool Read();
  // The outline's frame.
  const Box& Frame() const { return frame_; }
  // True when the box lies inside the outline, clear of it by `margin`
  // (the arc chords' deviation is added).
  bool Contains(const Box& box, int64_t margin) const;
  static constexpr int64_t ChordTolerance() { return 500; }

 private:
  bool Inside(double x, double y) const;
  bool EdgeMeets(const Box& box) const;

  std::vector<Point> points_;  // closed: the last equals the first
  Box frame_;
  bool hasArcs_ = false;
};

}  // namespace plc
