#include "router/algorithms/via_checks.h"

#include "router/engine/engine.h"

namespace lrt {

bool ImproveViaPositions(Engine&, int32_t) { return true; }

}  // namespace lrt
