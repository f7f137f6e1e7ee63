// A cross-hatch of 45-degree lines over a rectangle, cut to the region the
// edges bound (the venting frame's ring), written as wide lines.
#pragma once

#include <cstdint>
#include <vector>

#include "post/drill/cam_extras.h"
#include "post/services/containment.h"

namespace layps {

// Lines `spacing` apart, 100,000 wide. A line error stops with `stop` 1;
// so does a spacing below one unit, which would never end.
void WriteOutlineClippedHatch(int32_t& stop, const Extent& rectangle,
                              const std::vector<EdgeEquationRecord>& edges, double spacing);

}  // namespace layps
