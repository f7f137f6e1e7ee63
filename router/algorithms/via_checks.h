// Via position checks of a finished path: a via that makes a spike or a
// corner, or that sits in a straight run, is moved to a better free spot;
// a via near a via of a path joined to the same pins moves onto it; a via
// within reach of a drilled end pin's point goes, the pin joining the layers.
// No via moves where its drill would come within the clearance of another
// via's hole of its path or net.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// False when a vertex cannot be inserted.
bool ImproveViaPositions(Engine& e, int32_t pin);
// Each via of the pin's routed path moves onto the nearest via within reach
// (Manhattan) on the routed path of a pin joined to the same connection,
// where the rejoined pieces have room; nothing moves for a via that already
// shares its place. False when a vertex cannot be inserted.
bool ShareViasWithJoinedPaths(Engine& e, int32_t pin, int32_t reach);

}  // namespace lrt
