// The theoretical density graph's connections: every net's placed pins put
// into a chain by proximity, each pin joined to the next by a straight or
// L-shaped path (led around the outline where the board is no rectangle).
#pragma once

#include <cstdint>
#include <vector>

#include "layout/verify/density_grid.h"
#include "layout/verify/outline_connections.h"

namespace layed {

struct DensityNode {
  int32_t netId = 0;
  int32_t x = 0, y = 0;
};

struct TheoreticalConnections {
  std::vector<DensityNode> nodes;  // grouped by net in net-map order
  std::vector<DensitySegment> segments;
};

// The outline is loaded already; its inset moves on after each net laid
// around it.
TheoreticalConnections BuildConnections(OutlinePaths& outline);
// A pin closer than 64,000 units (Manhattan) to the one before it moves up
// next to it; [first, last] of the list.
void OrderNodesByProximity(std::vector<DensityNode>& nodes, size_t first, size_t last);
// Straight or L-shaped, the L's corner alternating per net between leaving
// vertically and leaving horizontally.
void ConnectNodesRectangular(const std::vector<DensityNode>& nodes, size_t first, size_t last,
                             std::vector<DensitySegment>& out);

}  // namespace layed
