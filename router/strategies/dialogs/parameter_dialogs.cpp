/*
 * Opens the router's parameter, list and exit dialogs through the default instance of each form
 * type. ShowParameterDialog turns an option number into a form, while the other entries lead to
 * one form each. The functions return nothing, so a dialog's outcome has to be read from the state
 * it changes.
 */
#include "router/strategies/dialogs/parameter_dialogs.h"

#include "platform/runtime/forms/project.h"
#include "router/frontend/rtmain_modeless.h"
#include "router/frontend/rtshr.h"
#include "router/strategies/dialogs/rtclrn.h"
#include "router/strategies/dialogs/rtdeviat.h"
#include "router/strategies/dialogs/rtexit.h"
#include "router/strategies/dialogs/rtfanout.h"
#include "router/strategies/dialogs/rtnets.h"
#include "router/strategies/dialogs/rtoptim.h"
#include "router/strategies/dialogs/rtunrout.h"
#include "router/strategies/dialogs/rtvlayer.h"
#include "router/strategies/dialogs/rtwidth.h"
#include "router/strategies/dialogs/rtwlayer.h"

namespace layrt {

void ShowParameterDialog(int32_t option) {
  switch (option) {
    case 0:
      // Set before the form is shown, since the modal call returns only after the dialog has
      // closed.
      StrategyLayerMode() = 0;
      ShowFormModal(rt::Default<RTWLayer>());
      break;
    case 1: ShowFormModal(rt::Default<RTCLRN>()); break;
    case 2: ShowFormModal(rt::Default<RTDeviat>()); break;
    case 3: ShowFormModal(rt::Default<RTWidth>()); break;
    case 4: ShowFormModal(rt::Default<RTFANOUT>()); break;
    case 5: ShowFormModal(rt::Default<RTOPTIM>()); break;
    // RtNetsDialog::Close enables RTMAIN again.
    case 6: ShowFormModeless(rt::Default<RtNetsDialog>()); break;
    default: break;
  }
}

void ShowUnroutedList() { ShowFormModal(rt::Default<RTUNROUT>()); }

void ShowLayerDisplay() { ShowFormModal(rt::Default<RTVLayer>()); }

void ShowExitDialog() { ShowFormModal(rt::Default<RTExit>()); }

}  // namespace layrt
