// A main window that shows the layout: the view picture with its drawing
// context and backing copy, the zoom field and modes, the magnifier steps,
// the scroll bars, the right-button centring, the message line and the
// settings panel's shared lists. The layout editor and the post-processor
// derive their main windows from it; what differs between them is a hook.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "frame/host_window.h"
#include "frame/menu_profile.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

// Zoom modes of `ZoomMode`.
inline constexpr int32_t kZoomCurrent = 0;
inline constexpr int32_t kZoomCenter = 1;
inline constexpr int32_t kZoomBoard = 2;
inline constexpr int32_t kZoomComponent = 3;
inline constexpr int32_t kZoomError = 4;

// The box of a box zoom: corners and the extent first minus second.
struct SelectionBoxRecord {
  int32_t firstX = 0, firstY = 0;
  int32_t secondX = 0, secondY = 0;
  int32_t extentX = 0, extentY = 0;
};

// A board frame to fit: lower-left corner and size.
struct FitFrame {
  int32_t x1 = 0, y1 = 0;
  int32_t width = 0, height = 0;
};

// One magnifier step of `zoom`: 0 in, 1 out, by 5 percent within 100 and
// 2,540,000; other directions keep it.
int32_t SteppedZoom(int32_t zoom, int32_t direction);

class ViewWindow : public frame::HostWindow {
 public:
  // `pickApertureFactor` turns the pick aperture entry and the zoom into the
  // pick distance.
  ViewWindow(std::string name, int32_t pickApertureFactor);

  // Settings panel.
  rt::Frame F_MenuPan{this, "F_MenuPan"};
  rt::ComboBox ZoomCombo{&F_MenuPan, "ZoomCombo"};
  rt::ControlArray<rt::CommandButton> cmdMagnify{&F_MenuPan, "cmdMagnify", 0, 1};
  rt::CommandButton RedrawBtn{&F_MenuPan, "RedrawBtn"};
  rt::ComboBox ZoomMode{&F_MenuPan, "ZoomMode"};
  rt::CheckBox GridCheck3D{&F_MenuPan, "GridCheck3D"};
  rt::ComboBox F_Tsizes{&F_MenuPan, "F_Tsizes"};
  rt::ControlArray<rt::ComboBox> F_GridSnap{&F_MenuPan, "F_GridSnap", 0, 2};
  rt::TextBox F_Tgap{&F_MenuPan, "F_Tgap"};
  rt::Label F_NetH{&F_MenuPan, "F_NetH"};
  rt::ComboBox F_NetList{&F_MenuPan, "F_NetList"};
  // Toolbox columns.
  rt::Frame F_FSIPan{this, "F_FSIPan"};
  rt::ControlArray<rt::SSRibbon> F_FSI{&F_FSIPan, "F_FSI", 0, 10};
  rt::Label F_Busy{&F_FSIPan, "F_Busy"};
  rt::Frame F_OSTPan{this, "F_OSTPan"};
  rt::ControlArray<rt::SSRibbon> F_OST{&F_OSTPan, "F_OST", 0, 10};
  // The view, scroll bars and the status row.
  rt::PictureBox ViewPicture{this, "ViewPicture"};
  rt::HScrollBar ViewHScroll{this, "ViewHScroll"};
  rt::VScrollBar ViewVScroll{this, "ViewVScroll"};
  rt::Label F_Xpos{this, "F_Xpos"};
  rt::Label F_Ypos{this, "F_Ypos"};
  rt::Label F_MsgLine{this, "F_MsgLine"};

  // The view's drawing context; only one is ever open.
  void OpenViewContext();
  void CloseViewContext();
  // Keeps the view inside plus or minus 220,000,000.
  void ClampViewExtents();
  // Drops a pending paint, invalidates the backing copy and repaints now.
  void RedrawView();
  // The view drawn whole by `paint` into a kept image, put on the clipboard
  // as a device-independent bitmap.
  void CopyViewToClipboard(const std::function<void()>& paint);
  void TakeViewCopy();
  // Answers a Paint from the backing copy while it is valid (a window that was
  // partly off screen at its last full paint and has moved since is drawn
  // anew); true when it did.
  bool PaintFromViewCopy();
  // After a full paint: where the window stood and whether it was partly off
  // screen, then the backing copy taken.
  void FinishFullPaint();
  void RestoreViewFromCopy();
  void EnableView();
  void ShowPopupAt(rt::Menu& menu, double x, double y);
  void SetMessageLine(const std::string& text);

  // Zoom, scroll and centring.
  void UpdateZoomDisplay();
  void SyncScrollBars(int32_t x, int32_t y);
  void ZoomStep(int32_t direction);
  void ZoomToRectangle();
  void RedrawBtn_Click();
  // The host commands every view window answers alike ("RD", "MX", "MN",
  // "DF", "FL", "BL"); true when `command` was one of them.
  bool ExecuteViewCommand(const std::string& command);
  // Centres the view on the point under a view pixel.
  void CentreOnPixel(double x, double y);

  // Lays out the settings panel, the ribbon columns, the view, the scroll
  // bars and the status row in the inner area. The switches are 0 or 1;
  // `panelControls` are the window's own panel controls that scale with the
  // panel's width besides the shared ones.
  // The start of a resize: the view's contexts closed, its backing copy and
  // that copy's bitmap dropped.
  void DropViewForResize();
  // The end of a resize whose controls are placed: the first one after
  // start-up centres the view on (0, 0) at the default zoom (`fallbackZoom`
  // without one) and clears `firstResizePending`; then the view is redrawn
  // in full.
  void FinishViewResize(int32_t& firstResizePending, int32_t fallbackZoom);
  // `scalePanel` false keeps the panel's controls where they are.
  void PlaceViewControls(double toolbar, double scrollBars, double panel,
                         std::initializer_list<rt::Control*> panelControls, bool scalePanel = true);

  // Settings panel lists.
  void FillZoomCombo();
  void FillGridCombos();
  void ShowGapValue();
  void FillNetList();
  // F_GridSnap(2) filled with the angle presets; zero grid, snap and angle
  // settings take their defaults (0.1", 0.05", 1 degree); the field shows
  // the angle snap followed by `after`.
  void FillAngleCombo(const std::string& after);
  // A width typed in the display unit into `value` when above 0 and at most
  // `maximum`, the gap typed in F_Tgap into TraceGap when 0 to the largest
  // gap; else a beep. The field shows the value kept.
  void TakeLengthCombo(rt::ComboBox& combo, int32_t& value, int32_t maximum);
  void TakeGapField();
  // The grid, snap and angle snap fields (`index` 0..2) take a typed or
  // chosen value in range, else beep and keep the old one; a new grid shown
  // replaces the old one on the view. The grid box shows or hides the grid.
  void GridSnap_Click(int16_t index);
  void GridCheck3D_Click();
  // The display unit (0 inch, 1 millimetre) chosen in a Unit menu: the
  // menu's checks, and on a change the zoom, grid and gap fields and the
  // window's own lists (RefillUnitLists) in the new unit.
  void SetDisplayUnit(int32_t unit, rt::Menu& inches, rt::Menu& millimetres);

  // The keyboard, previewed before the focused control: Esc, cursor keys
  // over the view, F1..F11 toggling the option buttons, Shift with a letter
  // running a view command, "*" and two characters pressing a toolbox
  // function by its key, Ctrl+F1 the help topic and Enter with a modifier
  // clicking at the pointer.
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Form_KeyPress(int16_t& keyAscii);
  void Form_KeyUp(int16_t& keyCode, int16_t shift);
  // The hint of the current mode's `function` with its shortcut.
  void ShowFunctionHint(int32_t function);
  // Function `index` of the current mode selected in the table and on its
  // button, its options set up, its hint and help position shown.
  void SelectFunction(int16_t index);
  // Option `index` of the selected function recorded as `pressed`; pressed,
  // it releases the other options of its group (options of group 0 stand
  // alone, as their buttons do).
  void RecordOption(int16_t index, bool pressed);
  // The options of the current mode's `function` set on the option buttons.
  virtual void SetupFunctionOptions(int32_t mode, int32_t function) = 0;

  int32_t Initialising = 0;  // -1 while start-up or a design load runs
  int32_t TraceGap = 0;
  double Rx = 0;  // the last mouse position over the view, pixels
  double Ry = 0;
  int32_t CursorX = 0;  // the last cursor point over the view, y up
  int32_t CursorY = 0;
  int32_t ViewContextDepth = 0;
  int32_t RedrawBusy = 0;
  int32_t ResizePending = 0;
  int32_t ViewCopyValid = 0;
  int32_t ViewCopyBitmap = 0;
  int32_t ViewCopyDC = 0;
  int32_t ZoomModeIndex = 0;
  int32_t ComboClickMuted = 0;
  int32_t GridFieldEdited = 0;  // typed into a grid, snap or angle field
  int32_t ZoomTextTyped = 0;
  int16_t ScrollEventsArmed = 0;
  SelectionBoxRecord SelectionBox;
  int32_t PickAperture = 0;
  // Keys: the "*" shortcut pending (-1) and its characters, a Shift command
  // running.
  int32_t ShortcutPending = 0;
  std::string ShortcutKeys;
  bool KeyHandlerBusy = false;
  int32_t HintShown = 0;

 protected:
  int32_t lastPaintTop_ = 0;
  int32_t lastPaintLeft_ = 0;
  int32_t offScreenAtPaint_ = 0;

  // Hooks of the derived window.
  // Overlays that a redraw or a scroll makes stale are dropped.
  virtual void DiscardOverlays() {}
  // The overlay of the current selection is erased before a zoom step.
  virtual void ClearOverlays() {}
  // A zoom step that another picture (the view port) takes; true when taken.
  virtual bool StepOtherZoom(int32_t direction) {
    (void)direction;
    return false;
  }
  // After the Redraw button's redraw.
  virtual void AfterZoomRedraw() {}
  // Around a zoom step's redraw.
  virtual void BeforeStepRedraw() {}
  virtual void AfterStepRedraw() {}
  // The frame that the "Board" zoom fits.
  virtual FitFrame BoardZoomFrame();
  virtual void ReportComponentNotFound(const std::string& name) = 0;
  // The "Error" zoom: the error point the user chose to centre on, false
  // when none was chosen.
  virtual bool ChooseErrorPoint(int32_t& x, int32_t& y) {
    (void)x;
    (void)y;
    return false;
  }
  // The window's own lists of lengths, after a change of the display unit.
  virtual void RefillUnitLists() {}
  // After the view's context is opened and before it is closed.
  virtual void ViewContextOpened() {}
  virtual void ViewContextClosed() {}

  // The display grid drawn over the view in its open context as the grid
  // box and GridStep say, with the window's feedback on the step drawn.
  virtual void ShowViewGrid();
  // A new backing copy of the view as drawn now, without a paint.
  virtual void RecaptureView();

  // The toolbox mode (edit mode or environment) the ribbons show.
  virtual int32_t ToolboxMode() const { return 0; }
  // Esc: true when it was taken (the key then goes no further).
  virtual bool EscapeKey() { return false; }
  // Shift with `key` where no shared view command answers it.
  virtual void WindowShiftCommand(int16_t key) { (void)key; }
  // Shift+B and Shift+S: the next idle click starts a box zoom or copy.
  virtual void ArmBox(bool copy) { (void)copy; }
  // Shift+Z: the crosshair across the whole view on or off.
  virtual void ToggleCrosshair() {}
  // Shift+P, G, R: the reference point tool of `kind`.
  virtual void ReferencePointKey(int32_t kind) { (void)kind; }
  // After F1..F11 toggled option button `index`.
  virtual void OptionKeyToggled(int16_t index) { (void)index; }
  // A tool runs: typed characters are no shortcut.
  virtual bool ShortcutsHeld() const { return false; }
  // The shortcut of function `function` of the current mode.
  virtual void PressFunctionByKey(int32_t function);
  // Whether a shortcut may switch to `mode`, and the switch.
  virtual bool MaySwitchByKey(int32_t mode) {
    (void)mode;
    return false;
  }
  virtual void SwitchByKey(int32_t mode) { (void)mode; }
  // After a shortcut was searched.
  virtual void AfterShortcut() {}

  // Shows the ribbon hints on mouse-over: a function's, an option's, the
  // mode's over the columns.
  void ConnectRibbonHints();
  // A panel combo takes its value (`click`) when a list entry is clicked,
  // on Enter, and on leaving it after typing (`edited` set by a key-press).
  void ConnectPanelCombo(rt::ComboBox& combo, int32_t& edited, std::function<void()> click);
  // The grid, snap and angle fields and the grid box wired.
  void ConnectGridFields();

  // The world point of a view pixel with the view's context, clamped to
  // plus or minus 220,000,000; the context stays open.
  std::array<int32_t, 2> ViewPoint(double x, double y);
  void ReplayMouseMove();
  void PutOnTop(bool topmost);
  void ZoomCombo_Click();
  void ZoomMode_Click();

 private:
  void RunShiftCommand(int16_t key);
  void SearchShortcut();
  void ZoomCombo_KeyPress(int16_t& keyAscii);
  void ZoomCombo_LostFocus();
  void ZoomMode_KeyPress(int16_t& keyAscii);
  void cmdMagnify_Click(int16_t index);
  void ViewHScroll_Change();
  void ViewVScroll_Change();

  int32_t pickApertureFactor_;
};

}  // namespace layed
