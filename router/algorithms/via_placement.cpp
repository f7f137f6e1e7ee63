#include "router/algorithms/via_placement.h"

#include "router/engine/engine.h"

namespace lrt {

// Until via placement is built the test counts as passed.
bool MakeRoomForVia(Engine&, int32_t, int32_t, int32_t) { return true; }

// Until pushing is built nothing is pushed: the stretch is left to the
// acceptance of the path that uses it.
bool MakeRoomForSegment(Engine&, int32_t, Point, Point, int32_t, bool) { return true; }

// Until pushing is built nothing is pushed aside: a stretch that needs a push
// is not made.
bool ResolveProbeConflicts(Engine&) { return false; }

}  // namespace lrt
