// The NC-Drill and P&P menus: the drill set-up, the drill output and the
// pick-and-place output.
#include "platform/runtime/forms/project.h"
#include "post/drill/postdrle.h"
#include "post/drill/postdrlp.h"
#include "post/drill/postpick.h"
#include "post/services/host_services.h"
#include "post/window/postmain.h"

namespace layps {

void POSTMAIN::ConnectDrillAndPickPlaceMenus() {
  M_DrlSetup.Click.connect([] { ShowDialogModal(rt::Default<POSTDRLP>()); });
  M_ExeDrl.Click.connect([] { ShowDialogAndWait(rt::Default<POSTDRLE>()); });
  M_PickGeneric.Click.connect([] { ShowDialogModal(rt::Default<POSTPICK>()); });
}

}  // namespace layps
