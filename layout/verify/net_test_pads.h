// The copper of a pin's pad as the net test meets it: the pad items on each
// board layer, placed with the component, and a drilled pad's plated barrel
// on every layer; and whether a trace's copper touches it.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/verify/net_test_collect.h"

namespace layed {

struct PinCopper {
  // A disc (one point), a round-ended bar (two) or a filled convex polygon
  // (three or four), each grown by `rim`.
  struct Shape {
    int32_t layer = 0;  // 0: every layer (a plated barrel)
    int32_t count = 0;
    double x[4] = {}, y[4] = {};
    double rim = 0;
  };
  std::vector<Shape> shapes;
};

// The copper of the pad of the node (read on the layout side); none when its
// component or pad stack cannot be read. A surface pad lies on its
// component's side only.
PinCopper ReadPinCopper(const NodeRecord& node);

// Some segment of the range, on its layer and with its width, touches the
// pin's copper there.
bool PinCopperMeetsSegments(const PinCopper& pin, const std::vector<TraceSegmentRecord>& segments,
                            int32_t first, int32_t last);

}  // namespace layed
