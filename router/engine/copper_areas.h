// Copper areas of a net against its pads: an area's outline, and whether a
// node's pad touches it.
#pragma once

#include <cstdint>
#include <vector>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;
struct CopperArea;

// The corners of the area's outline.
std::vector<Point> AreaPolygon(const Engine& e, const CopperArea& a);
// True when the node's copper touches the area of its net: a pad item on the
// area's layer meets it (an SMD pad wholly inside gets flag 0x800), or an SMD
// pad on its first layer lies wholly inside its outline (flag 0x1000).
bool PadTouchesCopperArea(Engine& e, int32_t node, const CopperArea& area);

}  // namespace lrt
