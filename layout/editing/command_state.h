// The state of the interactive editing core that the main window reads and
// resets: the edit mode, the multi-click command in progress, the pending
// re-dispatch of a click and the mouse-move hold.
#pragma once

#include <cstdint>

namespace layed {

struct CommandFlags {
  int32_t EditMode = 0;           // 1..9, the index of the Edit menu's mode items
  int32_t CommandState = 0;       // 0 idle
  int32_t PendingRedispatch = 0;  // -1 while a finished step hands its click on
  int32_t MouseMoveHold = 0;      // non-zero: the view's MouseMove returns at once
  int32_t CommandCursorFlag = 0;  // -1 while the command cursor is shown
};
CommandFlags& Command();

// The prompts of a running command, recorded as the view's prompt highlight
// and shown; the view's Paint asks for them again after a full redraw.
void HighlightComponentSelection();
void HighlightSplitPoints();
void DrawSelectedBranch(int32_t colourFlag);
void HighlightSelectedTrace();
void HighlightSwapGate();
void HighlightSwapPin();
void HighlightPickedNet();
void HighlightSelectedItems();

}  // namespace layed
