// The actual density graph's inputs: a segment per pair of consecutive
// records of every routed trace, each net's average trace width, the widest
// trace met (the three cell sizes follow from it), the visible copper
// layers and the clearance check's trace to trace gap.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/verify/density_grid.h"

namespace layed {

// A net's mean of its traces' mean widths. The net is named by its id: a
// name cut to a fixed length could name no net or another one.
struct NetAverageWidth {
  int32_t netId = 0;
  double width = 0;
};

struct ActualDensityInputs {
  std::vector<DensitySegment> segments;
  std::vector<NetAverageWidth> nets;  // in net-map order
  int32_t largestWidth = 0;           // at least 25
  int32_t layerCount = 0;
  int32_t clearance = 0;
};

// Nets in net-map order, each net's traces in trace-map order. An arc is
// laid as chords along its circle with the width of the vertex before it
// (its width word is the radius).
ActualDensityInputs BuildTraceSegments();
// Every segment of a net gets the net's rounded average width.
void AssignAverageWidths(std::vector<DensitySegment>& segments, const std::vector<NetAverageWidth>& nets);
// Cell size of button 0, 1, 2: 4, 2 or 1 times the largest width.
int32_t ActualCellSize(const ActualDensityInputs& inputs, int32_t button);

}  // namespace layed
