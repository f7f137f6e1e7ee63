#include "layout/modes/block_mode.h"

#include "frame/menu_profile.h"
#include "layout/editing/command_state.h"
#include "layout/verify/check_window_link.h"
#include "layout/verify/clearance_check.h"

namespace layed {

namespace {
constexpr int32_t kBlockEditMode = 5;
constexpr int32_t kBlockCheckState = 50;
}  // namespace

// Function 0, the clearance check: with option 0 the whole board at once,
// otherwise a block window drawn from the click (state 50). The other
// functions are not built yet.
void BlockModeClick(int32_t& x, int32_t& y) {
  if (frame::ToolboxModes()[kBlockEditMode].SelectedFunction != 0) return;
  const EditingWindow& w = WindowHooks();
  if (w.optionDown && w.optionDown(0)) {
    const CheckWindowLink& link = CheckLink();
    if (link.drawAllTexts) link.drawAllTexts(6);
    if (link.enableView) link.enableView(false);
    SendCheckCommand(" ", "BrdChk");
    return;
  }
  Command().AnchorPoint = {x, y};
  EnterCommandState(kBlockCheckState);
}

}  // namespace layed
