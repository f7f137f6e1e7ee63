// The Edit menu's burying and unburying of vias, the Map menu's buried-via
// sandwiches and the board statistics, over the post-processor's own
// message line and message box.
#include "frame/error_table.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "layout/dialogs/postdvia.h"
#include "layout/verify/laystat.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"
#include "post/services/design_data.h"
#include "post/services/host_services.h"
#include "post/services/output_format.h"
#include "post/services/post_messages.h"
#include "post/window/postmain.h"

namespace layps {

// Shows the board's via spans in a modal map and connects the menu entries for burying, unburying,
// the map and the statistics. Both the map entry and burying end in ShowViaSandwiches, while
// unburying only resets the spans and redraws. The map needs at least two spans: with none or one,
// message 70 appears and no dialog opens.
void POSTMAIN::ShowViaSandwiches() {
  frame::SetMenuHelpContext(5, 7, 0, 0);
  SetMessageLine(frame::GetMessageText("Preparing Layer Sandwiches", "991070"));
  rt::Screen().SetMousePointer(frame::kHourglass);
  layed::CollectViaSpans();
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
  SetMessageLine("");
  if (layed::Vias().viaSpans.size() <= 1) {
    ShowPostMessage(70, "");
    return;
  }
  layed::SandwichMapState& map = layed::SandwichMap();
  // The shared map state has to be filled before the modal call, which returns only when the
  // dialog has closed.
  map.selectionMode = 0;
  map.describe = FormatSandwichCaption;
  ShowDialogModal(rt::Default<layed::POSTDVIA>());
}

void POSTMAIN::ConnectViaMenus() {
  M_BVmap.Click.connect([this] { ShowViaSandwiches(); });
  M_Bvias.Click.connect([this] {
    frame::SetMenuHelpContext(3, 9, 0, 0);
    // Answering no leaves before the spans or the mouse pointer have changed.
    if (!frame::AskYesNo(frame::GetMessageText("Bury Vias?", "99264"))) return;
    rt::Screen().SetMousePointer(frame::kHourglass);
    SetBuriedViaSpans(-1);
    RedrawScreen();
    // The pointer is put back first, since ShowViaSandwiches sets and resets its own hourglass.
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
    ShowViaSandwiches();
  });
  M_Uvias.Click.connect([this] {
    frame::SetMenuHelpContext(3, 10, 0, 0);
    rt::Screen().SetMousePointer(frame::kHourglass);
    SetBuriedViaSpans(0);
    RedrawScreen();
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
  });
  M_Stat.Click.connect([] {
    frame::SetMenuHelpContext(5, 1, 0, 0);
    ShowDialogModal(rt::Default<layed::LAYSTAT>());
  });
}

}  // namespace layps
