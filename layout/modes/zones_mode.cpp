#include "layout/modes/zones_mode.h"

namespace layed {

// The mode's functions are not built yet: an idle click does nothing.
void ZonesModeClick(int32_t&, int32_t&) {}

}  // namespace layed
