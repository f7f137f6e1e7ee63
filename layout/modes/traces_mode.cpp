#include "layout/modes/traces_mode.h"

#include "frame/menu_profile.h"
#include "layout/modes/net_test_functions.h"

namespace layed {

namespace {
constexpr int32_t kTracesEditMode = 2;
}  // namespace

// Function 10 tests the net under the cursor; the others are not built yet.
void TracesModeClick(int32_t& x, int32_t& y) {
  if (frame::ToolboxModes()[kTracesEditMode].SelectedFunction == 10) TestNetAt(x, y, false);
}

}  // namespace layed
