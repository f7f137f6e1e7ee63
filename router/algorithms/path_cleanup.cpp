#include "router/algorithms/path_cleanup.h"

#include "router/engine/engine.h"

namespace lrt {

// Until the clean-up is built a staircase keeps every step.
int32_t CollapseSteps(Engine&, int32_t) { return 1; }

}  // namespace lrt
