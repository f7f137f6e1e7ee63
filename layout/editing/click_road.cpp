/*
 * Routes a click made while no command runs; a box zoom is looked at before a box copy.
 */
#include "layout/editing/command_state.h"
#include "layout/editing/edit_modes.h"

namespace layed {

void DispatchModeClick(int32_t& x, int32_t& y) {
  EditingWindow& w = WindowHooks();
  if (w.startIdleClick && !w.startIdleClick()) return;
  CommandFlags& c = Command();
  if (w.enableMenus) w.enableMenus(false);
  // Cleared ahead of the handler, so a request set during this click survives it.
  c.RedispatchClick = 0;
  if (c.BoxZoomPending != 0) {
    c.BoxZoomPending = 0;
    c.AnchorPoint = {x, y};
    EnterCommandState(99);
  } else if (c.BoxCopyPending != 0) {
    // The state step clears the flag when it copies.
    c.AnchorPoint = {x, y};
    if (w.noteBoxCopyCorner) w.noteBoxCopyCorner();
    EnterCommandState(99);
  } else {
    const EditModeEntry& mode = EditModes(c.EditMode);
    if (mode.click) mode.click(x, y);
  }
  if (w.windowClosed && w.windowClosed()) return;
  // A step that started a command leaves the menus locked; EndCommand unlocks them.
  if (c.CommandState == 0 && w.enableMenus) w.enableMenus(true);
  if (w.finishIdleClick) w.finishIdleClick();
}

}  // namespace layed
