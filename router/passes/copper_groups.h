// Copper-area hard links: the groups of nodes that copper already joins, net
// by net, numbered at the end of the grid preparation.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// Numbers the groups of nodes joined by copper areas, copper items and
// overlapping pads. Needs the grid, the route work buffers and the conflict
// buffers.
void BuildCopperGroups(Engine& e);

}  // namespace lrt
