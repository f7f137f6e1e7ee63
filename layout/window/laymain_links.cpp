#include "layout/data/editor_links.h"
#include "layout/dialogs/layinet.h"
#include "layout/editing/command_state.h"
#include "layout/verify/check_markers.h"
#include "layout/verify/layinfob.h"
#include "layout/window/laymain.h"

namespace layed {

// The design-data routines ask this window for the command state, the
// yes/no question at the last mouse position and the trace settings.
void LAYMAIN::LinkDataServices() {
  EditorLinks& links = Links();
  links.commandState = [] { return Command().CommandState; };
  links.confirmYesNo = [this](const std::string& question) {
    ConfirmYESNO(question, Rx, Ry);
    return ConfirmAnswer != 0;
  };
  links.traceWidth = [this] { return TraceWidth; };
  links.traceGap = [this] { return TraceGap; };
  // Each error the clearance check accepts ticks its type in the error menu.
  ErrorMenuTick() = [this](int32_t type) { M_Derr(static_cast<int16_t>(type)).SetChecked(true); };
  LinkNetDialogs();
  LinkInformationWindow();
}

}  // namespace layed
