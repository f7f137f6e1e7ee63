// The cost of a pin's routed path, by which the optimisation tells a better
// re-route from the path it replaces: length along each layer's preferred
// axis, length across it and vias, shared copper of the same net counted at
// a discount.
#pragma once

#include <cstdint>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// 0 without a routed path. The sums are formed in 64 bits and saturate, so
// that a long path never wraps to a cheaper cost; with the weights scaled by
// 2540 a path of a third of an inch already passes the int32 range. A failing probe ends the walk with what
// was summed before it (its reason code stays set). Needs the conflict buffers.
int64_t PathCost(Engine& e, int32_t pin);

// Length of the segment running alongside path segments of other pins of the
// pin's net found by the last layer probe; at most the segment's own length.
int64_t SharedLength(const Engine& e, const Segment& segment, int32_t pin);
// How many path vertices of other pins of the pin's net found by the last
// layer probe, or their next vertices, are vias at exactly (x, y).
int32_t SharedViaCount(const Engine& e, int32_t x, int32_t y, int32_t pin);

}  // namespace lrt
