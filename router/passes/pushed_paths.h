// Routing in a pass whose pushes keep the paths they move apart from one
// another only: afterwards each moved path is measured against all copper,
// and one that came too near another net's copper is ripped up and routed
// again, so that the pass leaves no violation behind for a test pass to
// mend.
#pragma once

#include <cstdint>
#include <vector>

namespace lrt {

struct Engine;

// Rips up every path the open journal kept (closing it) that now comes
// too near other copper: a routed path, or a fanout with the paths of its
// pin and of the pins ending there. The connections ripped up join
// `waiting`.
void RipUpPushedPathsTooNear(Engine& e, std::vector<int32_t>& waiting);
// Routes the waiting connections again, their own pushes treated alike, up
// to a few re-routes; what is left over stays unrouted. False with the
// error state set on a failure that ends the pass.
bool RouteRippedUpAgain(Engine& e, std::vector<int32_t>& waiting);
// Routes the node's connection as RouteConnection does (routed = 1 when it
// has a path at the end), then rips up what its pushes moved too near other
// copper and routes that again. False with the error state set when the
// node's routing failed.
bool RouteKeepingPushedPathsClear(Engine& e, int32_t node, int32_t& routed);

}  // namespace lrt
