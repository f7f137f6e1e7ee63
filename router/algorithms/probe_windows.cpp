#include "router/algorithms/probe_windows.h"

#include "router/engine/engine.h"

namespace lrt {

bool ProbeWindowSearch(Engine&, int32_t, int32_t, int32_t, int32_t, int32_t& routed) {
  routed = 0;
  return true;
}

}  // namespace lrt
