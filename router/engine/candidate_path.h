// A point list taken as a pin's candidate path.
#pragma once

#include <cstdint>

#include "router/engine/work_buffers.h"

namespace lrt {

struct Engine;

// Turns the list into the pin's routed path, a via where the layer changes;
// false when a vertex cannot be had.
bool StoreCandidatePath(Engine& engine, int32_t pin, PointList list);

}  // namespace lrt
