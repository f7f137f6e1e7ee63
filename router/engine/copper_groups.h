// Copper-area hard links: the groups of nodes that copper already joins, net
// by net, numbered at the end of the grid preparation.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;
struct CopperArea;

// Numbers the groups of nodes joined by copper areas, copper items and
// overlapping pads. Needs the grid, the route work buffers and the conflict
// buffers.
void BuildCopperGroups(Engine& e);

// True when the node's copper touches the area of its net: a pad item on the
// area's layer meets it (an SMD pad wholly inside gets flag 0x800), or an SMD
// pad on its first layer lies wholly inside its outline (flag 0x1000).
bool PadTouchesCopperArea(Engine& e, int32_t node, const CopperArea& area);

}  // namespace lrt
