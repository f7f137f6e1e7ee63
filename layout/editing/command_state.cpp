#include "layout/editing/command_state.h"

namespace layed {

namespace {
CommandFlags commandFlags;
EditingWindow editingWindow;

// The states that show the command cursor while they run.
constexpr int32_t kCursorStates[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  16, 20, 21, 22,
                                     23, 31, 35, 36, 38, 50, 51, 53, 55, 56, 57, 58, 60,
                                     65, 66, 67, 68, 69, 70, 71, 78, 91, 96, 99, 101};
}  // namespace

CommandFlags& Command() { return commandFlags; }
EditingWindow& WindowHooks() { return editingWindow; }

void EnableCommandControls(int32_t flag) {
  const bool on = flag == 1;
  if (editingWindow.enableFunctions) editingWindow.enableFunctions(on);
  if (editingWindow.enableMenus) editingWindow.enableMenus(on);
}

void EnterCommandState(int32_t state) {
  commandFlags.CommandState = state;
  commandFlags.NoSnapOnce = -1;
  for (const int32_t s : kCursorStates) {
    if (s == state) commandFlags.CommandCursorFlag = -1;
  }
  if (editingWindow.enableFunctions) editingWindow.enableFunctions(false);
}

void EndCommand() {
  const int32_t state = commandFlags.CommandState;
  if (editingWindow.finishCommandView) editingWindow.finishCommandView(state);
  commandFlags.CommandState = 0;
  commandFlags.EndRequest = 0;
  commandFlags.ActionRequest = 0;
  commandFlags.ModifyRequest = 0;
  commandFlags.SelectedBranch = 0;
  if (editingWindow.setMessageLine) editingWindow.setMessageLine("");
  EnableCommandControls(1);
  commandFlags.CommandCursorFlag = 0;
}

void TakeEndButtonPress() {
  if (!editingWindow.endButtonDown || !editingWindow.endButtonDown()) return;
  commandFlags.EndRequest = -1;
  if (editingWindow.releaseEndButton) editingWindow.releaseEndButton();
}

// No command of the editing core records a prompt yet: the states that have
// one are never entered, so there is nothing to show again.
void HighlightComponentSelection() {}
void HighlightSplitPoints() {}
void DrawSelectedBranch(int32_t) {}
void HighlightSelectedTrace() {}
void HighlightSwapGate() {}
void HighlightSwapPin() {}
void HighlightPickedNet() {}
void HighlightSelectedItems() {}

}  // namespace layed
