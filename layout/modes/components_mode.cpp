#include "layout/modes/components_mode.h"

namespace layed {

// The mode's functions are not built yet: an idle click does nothing.
void ComponentsModeClick(int32_t&, int32_t&) {}

}  // namespace layed
