// The autorouter's main window: start-up on the open design, the two router
// variants, the host commands, loading the board into the engine and saving
// the routes, the menus and the two toolbar groups, the view with the
// engine's board, and the commands at a board point.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/window_services.h"
#include "layout/window/view/view_window.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_menu.h"

namespace layrt {

// Command states of the window.
inline constexpr int32_t kStateIdle = 0;
inline constexpr int32_t kStateFanoutDrag = 10;
inline constexpr int32_t kStateToolCommand = 20;
inline constexpr int32_t kStateBox = 99;

// Toolbar groups.
inline constexpr int32_t kGroupNotLoaded = 1;
inline constexpr int32_t kGroupLoaded = 2;

class RTMAIN : public layed::ViewWindow {
 public:
  RTMAIN();

  rt::Label ZoomLabel{&F_MenuPan, "ZoomLabel"};
  rt::Label F_MsgLineR{&F_MenuPan, "F_MsgLineR"};
  rt::CommandButton StopButt{&F_MenuPan, "StopButt"};
  // The toolbox pictures: the functions' cells and each group's options' cells.
  rt::PictureClip P_FSI{this, "P_FSI"};
  rt::ControlArray<rt::PictureClip> P_OST{this, "P_OST", 1, 2};

  rt::Menu M_File{this, "M_File"};
  rt::Menu M_Bload{&M_File, "M_Bload"};
  rt::Menu M_BloadOptions{&M_File, "M_BloadOptions"};
  rt::Menu M_BloadOptionsFixPrerouted{&M_BloadOptions, "M_BloadOptionsFixPrerouted"};
  rt::Menu M_BloadOptionsCopper{&M_BloadOptions, "M_BloadOptionsCopper"};
  rt::Menu M_Bsave{&M_File, "M_Bsave"};
  rt::Menu M_Scopy{&M_File, "M_Scopy"};
  rt::Menu M_Exit{&M_File, "M_Exit"};
  rt::Menu M_Edit{this, "M_Edit"};
  rt::MenuArray M_FSI{&M_Edit, "M_FSI", 1, 2};
  rt::Menu M_Prefs{this, "M_Prefs"};
  rt::Menu M_TBar{&M_Prefs, "M_TBar"};
  rt::Menu M_SBars{&M_Prefs, "M_SBars"};
  rt::Menu M_Tpan{&M_Prefs, "M_Tpan"};
  rt::Menu M_Strategy{this, "M_Strategy"};
  rt::Menu M_View{this, "M_View"};
  rt::Menu M_ActiveLayers{&M_View, "M_ActiveLayers"};
  rt::Menu M_CompOut{&M_View, "M_CompOut"};
  rt::Menu M_Nodes{&M_View, "M_Nodes"};
  rt::Menu M_Copper{&M_View, "M_Copper"};
  rt::Menu M_UnroutesList{&M_View, "M_UnroutesList"};
  rt::Menu M_Unroutes{&M_View, "M_Unroutes"};
  rt::Menu M_UnroutesAll{&M_Unroutes, "M_UnroutesAll"};
  rt::Menu M_UnroutesNet{&M_Unroutes, "M_UnroutesNet"};
  rt::Menu M_UnitMenu{this, "M_UnitMenu"};
  rt::Menu M_Inches{&M_UnitMenu, "M_Inches"};
  rt::Menu M_Mm{&M_UnitMenu, "M_Mm"};
  rt::Menu M_Conf{this, "M_Conf"};
  rt::Menu M_Query{&M_Conf, "M_Query"};
  rt::Menu M_Yes{&M_Conf, "M_Yes"};
  rt::Menu M_No{&M_Conf, "M_No"};
  rt::Menu M_Help{this, "M_Help"};

  using frame::HostWindow::AP_Shell;
  void AP_Shell(std::string sFileName, int16_t iMode, std::string sCommand);
  void AP_ExeCmd(std::string& sCommand);
  void ResetVariables();
  void InitByRouterType();
  // After the engine lost its board (a failed save or mitering): group
  // "Not Loaded", View, Strategy and Save disabled, the view drawn without
  // the routes.
  void BoardClosed();

  void M_FSI_Click(int16_t index);
  void SetupGroupFunctions(int32_t group);
  void SetupFunctionOptions(int32_t group, int32_t function) override;

  // View.
  void OpenRouterViewContext();
  void ShowRouterCoordinates(int32_t x, int32_t y);
  void SetRouterMessageLine(const std::string& text);
  void ZoomRouterView(int32_t direction);
  void ZoomRouterToBox();
  void RefreshRouterViewCopy();

  // Clicks.
  void DispatchViewClick(int32_t x, int32_t y);
  void ExecuteToolCommand(int32_t x, int32_t y);
  void EnterRouterState(int32_t state);
  void DrawStateFeedback(int32_t flags, int32_t x, int32_t y);
  void FinishStateAtPoint(int32_t x, int32_t y);
  void CancelPointState();
  void SnapRouterPoint(int32_t& unchanged, int32_t& x, int32_t& y);

  // Window state.
  bool VelmoraVariant = false;
  int32_t ToolbarGroup = kGroupNotLoaded;
  int32_t CommandState = kStateIdle;
  int32_t SettingsPanelShown = 1;
  int32_t ToolbarShown = 1;
  int32_t ScrollBarsShown = 0;
  int32_t ComponentOutlines = 0;
  int32_t CopperShown = 0;
  int32_t NodesShown = 0;
  int32_t EngineRedrawSkip = 0;
  int32_t EngineRedrawSkipCount = 0;
  int32_t LastPercentage = 0;
  int32_t NoSnap = 0;
  int32_t EndRequest = 0;
  int32_t BoxCursor = 0;
  int32_t BoxZoomPending = 0;
  int32_t BoxCopyPending = 0;
  // A box copy's corners in view pixels: first x, y, second x, y.
  std::array<int32_t, 4> BoxPixelCorners{};
  int32_t RefreshPending = 0;
  int32_t SkipMouse = 0;
  int32_t CancelF10 = 0;
  int32_t ReactivateEditor = 0;
  bool HostCloseAfterRun = false;  // the host's "EX" came during a run: closed when it ends
  bool ExitAnswer = false;
  bool YesNoAnswer = false;
  int32_t RubberBandMetafile = 0;
  int32_t FanoutStartX = 0, FanoutStartY = 0;
  int32_t LastSnappedX = 0, LastSnappedY = 0;
  int32_t Resizing = 0;
  double MinimumHeight = 0;  // the window's size at load: it is never made smaller
  double MinimumWidth = 0;
  int32_t FirstResizePending = 0;  // the first resize after start-up sets the zoom
  int32_t StartupPositioning = 0;  // set while start-up moves the window

 protected:
  void ReportComponentNotFound(const std::string& name) override;
  void DiscardOverlays() override { RemoveViewPortCursor(); }

 private:
  void Form_Load();
  void Form_Resize();
  void Form_QueryUnload(int16_t& cancel, int16_t unloadMode);
  void Form_Unload(int16_t& cancel);
  // The host's "EX": closed without a question, the results dropped.
  void CloseForHost();
  void CloseIfHostAsked();
  bool SetupZoomModesAndMenus();
  void ConnectMenus();
  void M_Bload_Click();
  void M_Bsave_Click();
  void M_Strategy_Click();
  void ToggleRatsnest(bool all);
  // Zoom mode "Board": the whole board in the view.
  void FitBoardIntoView();
  void F_FSI_Click(int16_t index, int16_t value);
  void F_OST_Click(int16_t index);
  void F_OST_MouseUp(int16_t index);
  void StopButt_Click();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void ViewPicture_Paint();
  void ViewPicture_MouseMove(int16_t button, int16_t shift, float x, float y);
  void ViewPicture_MouseUp(int16_t button, int16_t shift, float x, float y);
  void DrawEngineBoard();
  void BlankRouterView();
  void DrawRouterBackground();
  void DrawBoxRubberBand(int32_t flags, int32_t x, int32_t y);
  void RemoveViewPortCursor();
  void EnablePanels(bool enabled);
  void RunPassOption(int32_t option);
  int32_t PressedOption() const;
  void ReleaseOption(int32_t option);
};

// The view's pointers.
inline constexpr int16_t kHourglassPointer = frame::kHourglass;
inline constexpr int16_t kDefaultPointer = frame::kDefaultPointer;

}  // namespace layrt
