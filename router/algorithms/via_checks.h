// Via position checks of a finished path: a via that makes a spike or a
// corner, or that sits in a straight run, is moved to a better free spot.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// False when a vertex cannot be inserted.
bool ImproveViaPositions(Engine& e, int32_t pin);

}  // namespace lrt
