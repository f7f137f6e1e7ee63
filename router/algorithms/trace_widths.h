// Trace widening and narrowing by the expand step: a widened segment takes
// the new width only where it keeps the clearance to every other net, and
// the old path comes back when the widening fails; narrowing needs no check.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

constexpr int32_t kWidestTrace = 635000;

// The expand step for a width: width / divisor when the step is relative
// (0 with divisor 0), else the absolute step.
int32_t ExpandStep(const Engine& e, int32_t width);
// The smallest width of the pin's routed path over every vertex but the
// last, at least the net's width; the net's width without a path.
int32_t MinPathWidth(const Engine& e, int32_t pin);
// Widens every segment (vertex 0) or the one starting at the vertex's place.
// False only when a fatal reason is pending.
bool ExpandPathWidth(Engine& e, int32_t pin, int32_t vertex);
// Narrows every vertex (vertex 0) or only that one by the step, not below
// the narrowing floor.
void ShrinkPathWidth(Engine& e, int32_t pin, int32_t vertex);

}  // namespace lrt
