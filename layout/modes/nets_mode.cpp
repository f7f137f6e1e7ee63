#include "layout/modes/nets_mode.h"

namespace layed {

NetsModeState& NetsMode() {
  static NetsModeState state;
  return state;
}

}  // namespace layed
