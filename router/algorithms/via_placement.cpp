#include "router/algorithms/via_placement.h"

#include "router/engine/engine.h"

namespace lrt {

// Until via placement is built the test counts as passed (with a clearance
// to keep); the moved-path
// list is emptied as a placement empties it, so that no caller tidies the
// paths an earlier step listed.
bool MakeRoomForVia(Engine& e, int32_t, int32_t, int32_t) {
  e.vertices.ClearMovedPins();
  // Without a clearance no room can be planned: the first layer fails and
  // nothing moves.
  return e.params.clearance > 0;
}

// Until pushing is built nothing is pushed: the stretch is left to the
// acceptance of the path that uses it.
bool MakeRoomForSegment(Engine& e, int32_t, Point, Point, int32_t, bool keepList) {
  if (!keepList) e.vertices.ClearMovedPins();
  return true;
}

// Until pushing is built nothing is pushed aside: a stretch that needs a push
// is not made.
bool ResolveProbeConflicts(Engine&) { return false; }

}  // namespace lrt
