// The state of the interactive editing core that the main window reads and
// resets: the edit mode, the multi-click command in progress, the requests of
// the option and end buttons, the pending re-dispatch of a click, the pending
// box zoom or copy, the points of box commands and the last snapped values.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace layed {

// Flags are 0 or -1.
struct CommandFlags {
  int32_t EditMode = 0;           // 1..9, the index of the Edit menu's mode items
  int32_t PreviousEditMode = 0;   // the mode before the last mode choice
  int32_t CommandState = 0;       // 0 idle
  int32_t PendingRedispatch = 0;  // -1 while a finished step hands its click on
  int32_t MouseMoveHold = 0;      // non-zero: the view's MouseMove returns at once
  int32_t CommandCursorFlag = 0;  // -1 while the command cursor is shown
  int32_t NoSnapOnce = 0;         // -1: the next snap returns its input unchanged
  int32_t EndRequest = 0;         // the end button was pressed during the command
  int32_t ActionRequest = 0;      // an option button asked for the second action
  int32_t ModifyRequest = 0;      // an option button asked for a change
  int32_t PickOnEntry = 0;        // the entering click is stepped by the net pick
  int32_t BoxZoomPending = 0;     // -1: the next idle click starts a box zoom
  int32_t BoxCopyPending = 0;     // -1: the next idle click starts a box copy
  int32_t SelectedBranch = 0;     // the selected branch of the split state
  std::array<int32_t, 2> AnchorPoint{};
  std::array<int32_t, 4> SelectionBox{};  // x, y, width, height
  std::array<int32_t, 2> LastSnapPoint{};
  double LastSnapAngle = 0;
};
CommandFlags& Command();

// What the editing core asks of the main window. The window fills these in
// when it loads; an unset one does nothing (and the end button reads up).
struct EditingWindow {
  std::function<bool()> endButtonDown;        // F_OST(10) is pressed
  std::function<void()> releaseEndButton;     // F_OST(10) := false
  std::function<void(bool)> enableFunctions;  // the function-button panel
  std::function<void(bool)> enableMenus;      // the Edit, File and Auto menus
  std::function<void(const std::string&)> setMessageLine;
  // The view side of a command's end: net highlight and view-port cursor
  // removed, the state's object drawn in the view port again, the idle
  // cursor and a new backing copy.
  std::function<void(int32_t state)> finishCommandView;
  std::function<void()> openViewContext;
  std::function<void()> closeViewContext;
  std::function<void()> removeHighlight;  // the prompt highlight
  std::function<int32_t()> currentItemKind;
  // The idle click's start: contexts closed, the view-port cursor removed;
  // false when another application of the suite is busy (its message shown).
  std::function<bool()> startIdleClick;
  // The idle click's end: a new backing copy when the view changed, and the
  // last mouse move replayed without snapping.
  std::function<void()> finishIdleClick;
  std::function<void()> noteBoxCopyCorner;   // the pointer's pixel, first corner
  std::function<void()> copyBoxToClipboard;  // the pointer's pixel, second corner
  std::function<void(int32_t x1, int32_t y1, int32_t x2, int32_t y2)> zoomToRectangle;
};
EditingWindow& WindowHooks();

// Enters command state `state`: the next snap is skipped and the function
// panel is locked.
void EnterCommandState(int32_t state);
// The common end of a command: back to idle with every request cleared, the
// message line empty and the panel and menus unlocked.
void EndCommand();
// The rubber band of the states that have none: a pressed end button sets
// EndRequest and is released.
void TakeEndButtonPress();
// The idle click at (x, y): a pending box zoom or box copy enters state 99,
// otherwise the handler of the edit mode runs.
void DispatchModeClick(int32_t& x, int32_t& y);
// Enables (flag 1) or disables (any other value) the function-button panel and
// the Edit, File and Auto menus.
void EnableCommandControls(int32_t flag);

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
