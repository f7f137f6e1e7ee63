// Via placement with conflict sets: so far the room test for a via and the
// push of one probe.
#pragma once

#include <cstdint>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// True when a via of the node's net fits at the point, pushing other nets'
// paths aside where needed.
bool MakeRoomForVia(Engine& e, int32_t node, int32_t x, int32_t y);
// True when the objects of other nets across the straight segment from..to
// on the layer were pushed past its end; keepList keeps the moved-path list.
bool MakeRoomForSegment(Engine& e, int32_t node, Point from, Point to, int32_t layer, bool keepList);
// Clears the push side of the probe the caller set up; false when it cannot.
bool ResolveProbeConflicts(Engine& e);

}  // namespace lrt
