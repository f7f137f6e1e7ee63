#include "router/engine/copper_groups.h"

namespace lrt {

// The grouping comes with the preload of existing copper; until then every
// hard link stays 0, as after a grid preparation that skipped it.
void BuildCopperGroups(Engine&) {}

}  // namespace lrt
