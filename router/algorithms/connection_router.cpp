#include "router/algorithms/connection_router.h"

#include "router/engine/engine.h"

namespace lrt {

// Until the connection router is built, every connection stays unrouted and
// no copper-area via is placed.
bool RouteConnection(Engine&, int32_t, int32_t& routed) {
  routed = 0;
  return true;
}

bool FanoutAreaSmdPins(Engine&) { return true; }

}  // namespace lrt
