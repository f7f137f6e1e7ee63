/*
 * Holds the one instance each of the command flags, the current objects and the window hooks, and
 * moves the editing core between idle and a running command. Entering sets the state first, then
 * lets the window prepare and draws the state's object into the view port. Ending runs in the
 * opposite direction: the view is finished while the state is still set, and only then are the
 * state and its requests zeroed and the controls unlocked.
 */
#include "layout/editing/command_state.h"

#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "layout/data/net_highlight.h"
#include "layout/data/view_state.h"
#include "layout/editing/mode_operations.h"
#include "platform/kernel.h"

namespace layed {

namespace {
CommandFlags commandFlags;
EditingObjects editingObjects;
EditingWindow editingWindow;

// The states that show the command cursor while they run.
constexpr int32_t kCursorStates[] = {1,  2,  3,  4,  5,   6,   7,   8,   9,   16,  20,  21, 22,
                                     23, 31, 32, 33, 34,  35,  36,  38,  50,  51,  53,  55, 56,
                                     57, 58, 60, 65, 66,  67,  68,  69,  70,  71,  78,  91, 92,
                                     93, 94, 96, 99, 101, 211, 212, 213, 214, 215, 216, 217};
}  // namespace

CommandFlags& Command() { return commandFlags; }
EditingObjects& Current() { return editingObjects; }
EditingWindow& WindowHooks() { return editingWindow; }

void MarkTracesAndVias(int32_t value) {
  OM_MaskAll(DB_TraceMap(), value, 1);
  OM_MaskAll(DB_ViaMap(), value, 1);
  // Comes after the mask over the whole trace map, so that trace -1, the outline, ends without
  // mark 1 even for value 1.
  O_Mask(T_Trace(-1), 0, 1);
}

void RedrawCurrentNet() {
  const int32_t net = editingObjects.CurrentNet;
  UnhighlightNet(net);
  N_DrawNetRatsnest(net, 1, RatsnestFlag());
  HighlightNet(net);
  DrawMarkedItems(SpecialSymbolId(kCopperOffset), 256);
}

void EnableCommandControls(int32_t flag) {
  const bool on = flag == 1;
  if (editingWindow.enableFunctions) editingWindow.enableFunctions(on);
  if (editingWindow.enableMenus) editingWindow.enableMenus(on);
}

void EnterCommandState(int32_t state) {
  commandFlags.CommandState = state;
  commandFlags.NoSnapOnce = -1;
  for (const int32_t s : kCursorStates) {
    // A state missing from the list leaves CommandCursor as it was; EndCommand puts it back to 0.
    if (s == state) commandFlags.CommandCursor = -1;
  }
  if (editingWindow.enableFunctions) editingWindow.enableFunctions(false);
  if (editingWindow.prepareCommandState) editingWindow.prepareCommandState(state);
  // Draw mode 6 is the erase mode of the component commands, so the object is taken out of the
  // view port here; EndCommand draws it back with the view's own flags.
  if (state != 0) DrawStateInViewPort(state, 6);
}

void EndCommand() { EndCommand(commandFlags.CommandState); }

void EndCommand(int32_t state) {
  // A pour area's net is drawn again, and every trace and via but the
  // outline takes mark 1 back.
  if (state >= 91 && state <= 94) {
    if (editingWindow.openViewContext) editingWindow.openViewContext();
    RedrawCurrentNet();
    if (editingWindow.closeViewContext) editingWindow.closeViewContext();
    if (editingWindow.takeViewCopy) editingWindow.takeViewCopy();
    MarkTracesAndVias(1);
  }
  if (editingWindow.finishCommandView) editingWindow.finishCommandView(state);
  DrawStateInViewPort(state, View().drawFlags);
  commandFlags.CommandState = 0;
  commandFlags.EndRequest = 0;
  commandFlags.ActionRequest = 0;
  commandFlags.ModifyRequest = 0;
  commandFlags.SelectedBranch = 0;
  // The skipped snap belongs to the command's rubber band: a command ended
  // before a move (a net shown, the hatch set) leaves the next point snapped.
  commandFlags.NoSnapOnce = 0;
  if (editingWindow.setMessageLine) editingWindow.setMessageLine("");
  EnableCommandControls(1);
  commandFlags.CommandCursor = 0;
}

void TakeEndButtonPress() {
  if (!editingWindow.endButtonDown || !editingWindow.endButtonDown()) return;
  commandFlags.EndRequest = -1;
  if (editingWindow.releaseEndButton) editingWindow.releaseEndButton();
}

}  // namespace layed
