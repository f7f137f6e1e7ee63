#include "layout/modes/nets_mode.h"

namespace layed {

NetsModeState& NetsMode() {
  static NetsModeState state;
  return state;
}

// The mode's functions are not built yet: an idle click does nothing.
void NetsModeClick(int32_t&, int32_t&) {}

}  // namespace layed
