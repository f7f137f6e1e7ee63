// The state of the interactive editing core that the main window reads and
// resets: the edit mode, the multi-click command in progress, the requests of
// the option and end buttons, the pending re-dispatch of a click, the pending
// box zoom or copy, the points of box commands and the last snapped values.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rt {
class CommonDialog;
}  // namespace rt

namespace layed {

// Flags are 0 or -1.
struct CommandFlags {
  int32_t EditMode = 0;          // 1..9, the index of the Edit menu's mode items
  int32_t PreviousEditMode = 0;  // the mode before the last mode choice
  int32_t CommandState = 0;      // 0 idle
  int32_t RedispatchClick = 0;   // -1 while a finished step hands its click on
  int32_t MouseMoveHold = 0;     // non-zero: the view's MouseMove returns at once
  int32_t CommandCursor = 0;     // -1 while the command cursor is shown
  int32_t NoSnapOnce = 0;        // -1: the next snap returns its input unchanged
  int32_t EndRequest = 0;        // the end button was pressed during the command
  int32_t ActionRequest = 0;     // an option button asked for the second action
  int32_t ModifyRequest = 0;     // an option button asked for a change
  int32_t PickOnEntry = 0;       // the entering click is stepped by the net pick
  int32_t BoxZoomPending = 0;    // -1: the next idle click starts a box zoom
  int32_t BoxCopyPending = 0;    // -1: the next idle click starts a box copy
  int32_t SelectedBranch = 0;    // the selected branch of the split state
  int32_t NetFromNetTest = 0;    // -1: the shown net came from the net test
  std::array<int32_t, 2> AnchorPoint{};
  std::array<int32_t, 4> SelectionBox{};  // x, y, width, height
  std::array<int32_t, 4> LastBox{};       // the last selection box taken
  int32_t BoxDiagonal = 0;                // its diagonal's length
  std::array<int32_t, 2> LastSnapPoint{};
  double LastSnapAngle = 0;
};
CommandFlags& Command();

// The objects the running command works on, as far as the editing core sets
// them itself.
struct EditingObjects {
  int32_t CurrentNet = 0;
  std::string CurrentNetName;
  int32_t CurrentNode = 0;
  int32_t CurrentComponent = 0;
  std::string CurrentComponentName;
  int32_t CurrentEntry = 0;  // the pin of the current component
  // The group step of a component group move or swap: 0 none, 1 collecting,
  // 2 the vector base awaited, 3 its end awaited, 4 the swap partner.
  int32_t ComponentSelectionStep = 0;
  int32_t SelectionVectorStarted = 0;
  // The members of a group move, or the first component of a position swap.
  struct GroupMember {
    int32_t id = 0, flags = 0, rotation = 0, x = 0, y = 0;
  };
  std::vector<GroupMember> ComponentGroupList;
  // The group move's vector: the picked pin and the point it goes to.
  std::array<int32_t, 2> SelectionVectorBase{}, SelectionVectorEnd{};
};
EditingObjects& Current();

// What the editing core asks of the main window. The window fills these in
// when it loads; an unset one does nothing (and the end button reads up).
struct EditingWindow {
  std::function<bool()> endButtonDown;               // F_OST(10) is pressed
  std::function<bool(int32_t index)> optionDown;     // F_OST(index) is pressed
  std::function<void()> releaseEndButton;            // F_OST(10) := false
  std::function<void(int32_t index)> releaseOption;  // F_OST(index) := false
  std::function<void(bool)> enableFunctions;         // the function-button panel
  std::function<void(bool)> enableMenus;             // the Edit, File and Auto menus
  std::function<void(const std::string&)> setMessageLine;
  // The view side of a command's end: net highlight and view-port cursor
  // removed, the state's object drawn in the view port again, the idle
  // cursor and a new backing copy.
  std::function<void(int32_t state)> finishCommandView;
  // The view side of entering a state: the density windows closed, the
  // unroutes display dropped for state 11, the view port told the edit mode,
  // and the state's preparation inside an open view context.
  std::function<void(int32_t state)> prepareCommandState;
  std::function<void()> openViewContext;
  std::function<void()> closeViewContext;
  std::function<void()> removeHighlight;  // the prompt highlight
  // Records `draw` as the new prompt overlay (the old one taken off first)
  // and shows it; with `ownContext` in a recording context of its own, else
  // in the caller's open view context. A view context is open afterwards.
  std::function<void(const std::function<void()>& draw, bool ownContext)> recordPrompt;
  std::function<void(int32_t x, int32_t y)> showCursorCoordinates;
  // Records `draw` as the net overlay in a context of its own (the old
  // overlay taken off first), marks it shown and shows it; a view context is
  // open afterwards. `kind` (1..4) is noted with it.
  std::function<void(int32_t kind, const std::function<void()>& draw)> recordNetHighlight;
  // Runs `draw` in the view port's context with its cursor taken off, only
  // while the view port is shown; and the view port drawn anew.
  std::function<void(const std::function<void()>& draw)> drawInViewPort;
  std::function<void()> refreshViewPort;
  std::function<void()> restoreViewFromCopy;
  // The last mouse position over the view in pixels (Rx, Ry).
  std::function<std::pair<double, double>()> pointerPixel;
  std::function<int32_t()> fullCrosshair;  // the bands' cross spans the board (the Z key)
  // The state steps' view work: a function button pressed from code, the
  // backing copy put back (window on top) or taken anew, the net overlay
  // taken off for the click (noted hidden, the next band shows it again) or
  // removed, the net text window closed, and the net-split offer's step.
  std::function<void(int32_t index)> pressFunction;
  std::function<void()> restoreViewFromCopyOnTop;
  std::function<void()> takeViewCopy;
  std::function<void()> hideNetHighlight;
  std::function<void()> removeNetHighlight;
  std::function<void()> closeNetTextWindow;
  std::function<int32_t()> netSplitOfferStep;
  std::function<void(int32_t)> setNetSplitOfferStep;
  std::function<void(int32_t mode)> selectEditMode;  // as the Edit menu's entry
  std::function<void()> publishIdle;                 // the application no longer busy
  std::function<int32_t()> currentItemKind;
  // The idle click's start: contexts closed, the view-port cursor removed;
  // false when another application of the suite is busy (its message shown).
  std::function<bool()> startIdleClick;
  // The idle click's end: a new backing copy when the view changed, and the
  // last mouse move replayed without snapping.
  std::function<void()> finishIdleClick;
  // The window has closed during the step (the host's "EX" while a dialog
  // of the command was open): the rest of the step leaves it alone, since
  // touching it would load it again.
  std::function<bool()> windowClosed;
  std::function<void()> noteBoxCopyCorner;   // the pointer's pixel, first corner
  std::function<void()> copyBoxToClipboard;  // the pointer's pixel, second corner, then the copy
  std::function<void(int32_t x1, int32_t y1, int32_t x2, int32_t y2)> zoomToRectangle;
  // The trace commands' window work: an option button pressed from code;
  // the backing copy renewed; the layer popup (copper layers
  // only) with its caption, true when a layer was chosen, which is then the
  // current layer; the panel's trace width with its text, read and put back;
  // the net overlay dropped without a play, whether one exists, and one
  // taken off for a click shown again; the next-node guideline switch; the
  // view drawn anew.
  std::function<void(int32_t index)> pressOption;
  std::function<void(int32_t index, bool visible, bool enabled)> setOptionShown;
  std::function<void(bool keepToolboxOnTop)> refreshViewCopy;
  std::function<bool(const std::string& caption)> chooseCopperLayer;
  std::function<bool(const std::string& caption)> chooseLayer;  // any layer
  std::function<std::string()> traceWidthText;
  std::function<void()> showTextSize;  // the panel's text-size list shows the current size
  std::function<void(int32_t width, const std::string& text)> setTraceWidth;
  std::function<void()> dropNetHighlight;
  std::function<bool()> netHighlightShown;
  std::function<void()> showHiddenNetHighlight;
  std::function<bool()> nextNodeGuidelines;
  std::function<void()> redrawView;
  // The window's common file dialog F_Fselect.
  std::function<rt::CommonDialog*()> fileDialog;
  // The Copper mode's markers 0..2: the one whose option is down taken off
  // (all = 0; all of them when none is down) or every one; marker `index`
  // placed at the point taken by `snapKind` (5 grid, 6 pin, 7 trace point or
  // item end, 8 item's nearest end, 9 item centre; others as clicked).
  std::function<void(int32_t all)> clearMarkers;
  std::function<void(int32_t x, int32_t y, int32_t snapKind, int32_t index)> placeMarker;
  // The net put into the panel's "Selected Net:" field as if chosen there.
  std::function<void(const std::string& name)> chooseSelectedNet;
};
EditingWindow& WindowHooks();

// Enters command state `state`: the next snap is skipped, the function
// panel is locked and the window prepares the state.
void EnterCommandState(int32_t state);
// The common end of a command: back to idle with every request cleared, the
// message line empty and the panel and menus unlocked.
void EndCommand();
// The same, when the state step began in `stepState` (the step may have
// cleared CommandState already): that state's object is drawn back into the
// view port.
void EndCommand(int32_t stepState);
// The rubber band of the states that have none: a pressed end button sets
// EndRequest and is released.
void TakeEndButtonPress();
// The idle click at (x, y): a pending box zoom or box copy enters state 99,
// otherwise the handler of the edit mode runs.
void DispatchModeClick(int32_t& x, int32_t& y);
// Every trace and via takes mark 1 (value 1) or loses it (0); the board
// outline never carries it.
void MarkTracesAndVias(int32_t value);
// The current net drawn anew into the open view context: its ratsnest, its
// highlight and the copper items marked for it.
void RedrawCurrentNet();
// Enables (flag 1) or disables (any other value) the function-button panel and
// the Edit, File and Auto menus.
void EnableCommandControls(int32_t flag);

// The prompts of a running command, recorded as the view's prompt highlight
// and shown, each with its text in the message line; the view's Paint asks
// for them again after a full redraw.
void HighlightComponentSelection();
void HighlightSplitPoints();
void DrawSelectedBranch(int32_t colourFlag);
void HighlightSelectedTrace();
void HighlightSwapGate();
void HighlightSwapPin();
// With `drawMarkedTraces` every trace marked 128 is drawn (a merge shows both
// nets), else the listed traces of the current net.
void HighlightPickedNet(bool drawMarkedTraces = false);
void HighlightSelectedItems();
// The cursor cross at the point: across the whole plane with `full`, else
// 8 (`small`) or 16 view pixels each way; the point goes to the readout.
void DrawCrosshair(int32_t full, int32_t small, int32_t x, int32_t y);

}  // namespace layed
