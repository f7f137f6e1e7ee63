// The Edit menu's burying and unburying of vias and the Map menu's
// buried-via sandwiches.
#include <string>

#include "frame/app_registry.h"
#include "frame/dialog_routines.h"
#include "frame/error_table.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "layout/dialogs/postdvia.h"
#include "layout/window/laymain.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

// Collects the via spans and shows them in a modal dialog, and buries or unburies vias through
// BuryVias, with -1 to bury and 0 to undo it. Both changes redraw the view under the hourglass;
// burying then goes on to the span dialog.
void LAYMAIN::M_BVmap_Click() {
  frame::SetMenuHelpContext(6, 8, 0, 0);
  SetMessageLine(frame::GetMessageText("Preparing Layer Sandwiches", "991070"));
  rt::Screen().SetMousePointer(frame::kHourglass);
  CollectViaSpans();
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
  SetMessageLine("");
  // The dialog needs at least two spans; none or one gives error 70 instead.
  if (Vias().viaSpans.size() > 1) {
    SandwichMap().selectionMode = 0;
    frame::ShowModalDialog(rt::Default<POSTDVIA>());
  } else {
    frame::ReportError(70, "");
  }
}

void LAYMAIN::M_Bvias_Click() {
  frame::SetMenuHelpContext(3, 11, 0, 0);
  // The busy test comes first, so the question is not asked when another application is busy.
  if (frame::AnotherAppBusy() || !frame::AskYesNo(frame::GetMessageText("Bury Vias?", "99264"))) return;
  rt::Screen().SetMousePointer(frame::kHourglass);
  BuryVias(-1);
  RedrawView();
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
  M_BVmap_Click();
}

void LAYMAIN::M_Uvias_Click() {
  frame::SetMenuHelpContext(3, 12, 0, 0);
  if (frame::AnotherAppBusy()) return;
  rt::Screen().SetMousePointer(frame::kHourglass);
  BuryVias(0);
  RedrawView();
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
}

}  // namespace layed
