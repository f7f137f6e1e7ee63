// The routed copper that a placement run leaves where it is: vias, the
// trace segments none of whose ends lies on a component being placed, and
// the board's copper items and texts other than pour areas (a pour clears itself
// round another net's pad) and tear drops (they lie along a segment). A
// component put over it would short its pads to that copper.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/placer/board_area.h"

namespace plc {

class FixedCopper {
 public:
  // Reads the design's copper; `moves` tells the components being placed,
  // whose pins take their trace ends along.
  void Read(const std::function<bool(int32_t component)>& moves);
  // True when the box comes closer to any of it than that copper's own
  // clearance.
  bool Meets(const Box& box) const;

 private:
  // A round-ended stroke: every point within `reach` of the segment.
  struct Stroke {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, reach = 0;
  };

  std::vector<Stroke> strokes_;
  std::vector<Box> boxes_;  // already grown by their clearance
};

}  // namespace plc
