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
  // A drill run may leave another tool table than the template was shown
  // with.
  M_DrlSetup.Click.connect([this] {
    ShowDialogModal(rt::Default<POSTDRLP>());
    RetakeTemplateToolSymbols();
  });
  M_ExeDrl.Click.connect([this] {
    ShowDialogAndWait(rt::Default<POSTDRLE>());
    RetakeTemplateToolSymbols();
  });
  M_PickGeneric.Click.connect([] { ShowDialogModal(rt::Default<POSTPICK>()); });
}

}  // namespace layps
