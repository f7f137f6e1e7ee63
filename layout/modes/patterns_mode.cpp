#include "layout/modes/patterns_mode.h"

#include "frame/menu_profile.h"
#include "layout/automation/dialogs/plcparam.h"
#include "layout/automation/dialogs/pllgpara.h"
#include "layout/editing/window_calls.h"

namespace layed {

namespace {

constexpr int32_t kPatternsMode = 7;
constexpr int32_t kPatternByComponent = 7;

}  // namespace

// Functions 8 and 9 open the pattern generation and rotation dialogs, then
// the mode goes back to the pattern built from a picked component. The
// mode's other functions are not built yet: a click does nothing there.
void PatternsModeClick(int32_t&, int32_t&) {
  switch (frame::ToolboxModes()[kPatternsMode].SelectedFunction) {
    case 8: ShowPatternGenerationDialog(); break;
    case 9: ShowPatternRotationDialog(); break;
    default: return;
  }
  PressFunction(kPatternByComponent);
}

}  // namespace layed
