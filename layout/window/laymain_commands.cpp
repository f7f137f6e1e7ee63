// Host commands of the layout editor and the yes/no question asked through
// a popup menu at a view point.
#include <string>

#include "frame/design_attach.h"
#include "frame/error_table.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/text_routines.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/verify/information_windows.h"
#include "layout/window/laymain.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

// A command is first offered to ExecuteViewCommand, and only one it does not take is compared with
// UP, EX and PX; other text has no effect. UP sets the window up again from the settings and
// redraws it, while EX ends the running command before it clears the command state and unloads the
// window. The yes/no question below borrows a menu entry's caption for as long as its popup is
// open.
void LAYMAIN::AP_ExeCmd(std::string& sCommand) {
  if (sCommand.empty()) return;
  const std::string command = CommandFor(sCommand);
  if (ExecuteViewCommand(command)) return;
  if (command == "UP") {
    UnloadDensityWindows(nullptr);
    InitialiseFromSettings();
    ResetPlacementState();
    RedrawView();
    RefreshViewPort();
  } else if (command == "EX") {
    EndCommandBeforeClose();
    Command().CommandState = 0;
    Command().RedispatchClick = 0;
    Unload();
  } else if (command == "PX") {
    frame::ReadPackagingPreferences();
    RestoreViewFromCopy();
    SetMessageLine(frame::GetMessageText("Packaging Preferences changed!", "99995"));
  }
}

void LAYMAIN::ReportComponentNotFound(const std::string& name) { frame::ReportError(23, name); }

void LAYMAIN::ConfirmYESNO(const std::string& question, double x, double y) {
  // Cleared first, so that an answer given to an earlier question cannot be taken for this one's.
  ConfirmAnswer = 0;
  const std::string kept = M_Query.Caption();
  M_Conf.SetVisible(true);
  M_Conf.SetEnabled(true);
  M_Query.SetCaption(question);
  ShowPopupAt(M_Conf, x, y);
  M_Query.SetCaption(kept);
  M_Conf.SetEnabled(false);
  M_Conf.SetVisible(false);
}

}  // namespace layed
