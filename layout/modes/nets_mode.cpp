#include "layout/modes/nets_mode.h"

#include "frame/menu_profile.h"
#include "layout/modes/net_test_functions.h"

namespace layed {

namespace {
constexpr int32_t kNetsEditMode = 4;
}  // namespace

NetsModeState& NetsMode() {
  static NetsModeState state;
  return state;
}

// Functions 6 and 7 test nets; the others are not built yet.
void NetsModeClick(int32_t& x, int32_t& y) {
  switch (frame::ToolboxModes()[kNetsEditMode].SelectedFunction) {
    case 6: TestNetAt(x, y, true); return;
    case 7: OpenNetTestAt(x, y); return;
    default: return;
  }
}

}  // namespace layed
