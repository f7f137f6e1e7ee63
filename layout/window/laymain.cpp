#include "layout/window/laymain.h"

#include "frame/app_registry.h"
#include "frame/design_attach.h"
#include "frame/dialog_routines.h"
#include "frame/error_table.h"
#include "frame/help.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "layout/window/command_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

LAYMAIN::LAYMAIN() : frame::HostWindow("LAYMAIN") {
  SetCaption("Qarto32 - Layout Design");
  SetTag("14110");
  SetBorderStyle(2);
  Move(0, 0, 9540, 5970);
  ZoomMode.Move(1560, 420, 915, 288);
  ViewPicture.Move(3060, 1200, 6315, 2895);
  ViewPicture.SetScaleMode(3);
  ViewPicture.SetBackColor(0xFFFFFF);
  F_PicView.Move(5280, 1200, 3075, 2355);
  F_PicView.SetScaleMode(3);
  F_PicView.SetBackColor(0xFFFFFF);
  F_PicView.SetVisible(false);
  M_Pref.SetCaption("&Preferences");
  M_TBar.SetCaption("Toolbar");
  M_TBar.SetTag("991324");
  M_TBar.SetShortcut('B', 2);
  M_Tpan.SetCaption("Settings Panel");
  M_Tpan.SetTag("991204");
  M_Tpan.SetShortcut('U', 2);
  M_Short.SetCaption("Toolbox");
  Load.connect([this] { Form_Load(); });
  QueryUnload.connect([this](int16_t& cancel, int16_t mode) { Form_QueryUnload(cancel, mode); });
  Unload.connect([this](int16_t& cancel) { Form_Unload(cancel); });
}

void LAYMAIN::AP_ExeCmd(std::string& sCommand) {
  const std::string command = CommandFor(sCommand);
  if (command == "EX") {
    Command().CommandState = 0;
    Command().PendingRedispatch = 0;
    Unload();
  } else if (command == "PX") {
    frame::ReadPackagingPreferences();
  } else if (command == "UP") {
    InitialiseFromSettings();
  }
}

void LAYMAIN::ResetWindowState() {
  ExitAnyWay = false;
  Initialising = 0;
  SettingsPanelShown = 0;
  ToolbarShown = 0;
  LoadHeight = 0;
  LoadWidth = 0;
  ViewPortShown = 0;
  ResizeMuted = 0;
  FirstResizePending = 0;
  TraceGap = 0;
  TraceWidth = 0;
  ArcRadius = 0;
}

void LAYMAIN::Form_Load() {
  try {
    ResetWindowState();
    BeginStartup();
    frame::ChooseUIFont(hWnd(), hDC());
    frame::SetupForm(*this);
    ViewPicture.SetEnabled(false);
    F_PicView.SetEnabled(false);
    int32_t database = 0;
    frame::GetCurrentDatabase(database);
    if (database == 0) return;  // the window has closed itself
    rt::Screen().SetMousePointer(frame::kHourglass);
    frame::ApplyServerPath();
    frame::SetHelpFilePath();
    frame::LoadAppRegistry();
    frame::Titles().applicationTitle = frame::GetMessageText("Layout Design", "99814");
    SettingsPanelShown = 1;
    M_Tpan.SetChecked(true);
    ToolbarShown = 1;
    M_TBar.SetChecked(true);
    LoadHeight = Height();
    LoadWidth = Width();
    FirstResizePending = -1;
    ResizeMuted = -1;
    SetTop(315);
    SetLeft(0);
    ResizeMuted = 0;
    frame::InitStartupDefaults();
    EditMode = 1;
    if (!LoadZoomModesAndProfile()) rt::Raise(frame::kStartupAbort);
    InitialiseFromSettings();
    if (!Loaded()) return;
    CreateViewCursors(ViewPicture);
    Show(0);
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
    ViewPicture.SetEnabled(true);
    F_PicView.SetEnabled(true);
    frame::SetMenuHelpContext(0, 0, 0, 0);
  } catch (const rt::BasicError&) {
    AbandonStartup();
  }
}

bool LAYMAIN::LoadZoomModesAndProfile() {
  frame::Titles().currentModeName.clear();
  ZoomMode.AddItem(frame::GetMessageText("Current", "99494"));
  ZoomMode.AddItem(frame::GetMessageText("Center", "99400"));
  ZoomMode.AddItem(frame::GetMessageText("Board", "99252"));
  ZoomMode.AddItem(frame::GetMessageText("Component", "99460"));
  ZoomMode.AddItem(frame::GetMessageText("Error", "99660"));
  if (!frame::ReadMenuProfile(frame::Library().menuProfile)) return false;
  DrawFlags |= 0x20;
  frame::AddSizingBorder(F_PicView.hWnd(), *this);
  ViewPortShown = 0;
  return true;
}

void LAYMAIN::InitialiseFromSettings() {
  Initialising = -1;
  frame::Titles().currentModeName.clear();
  int32_t database = 0;
  frame::GetCurrentDatabase(database);
  if (database == 0) {
    Initialising = 0;
    return;
  }
  frame::InitDefaultSettings();
  frame::ReadIniFileName();
  frame::LoadSystemTables();
  frame::LoadLayerTable();
  EnsureBoardSymbols();
  frame::ReadDirectories();
  frame::ReadLibraryLists();
  frame::ReadShortcutKeys();
  frame::ReadPackagingPreferences();
  M_Short.SetEnabled(frame::Settings().ShortcutCount() >= 1);
  EnsureDefaultViaPadstacks();
  TraceGap = frame::Tables().defaultGaps[0];
  TraceWidth = frame::Tables().lineWidthList[0];
  ArcRadius = frame::Defaults().arcRadiusList[0];
  UpdateBoardFrame();
  Initialising = 0;
}

void LAYMAIN::Form_QueryUnload(int16_t& cancel, int16_t unloadMode) {
  (void)unloadMode;
  if (Command().CommandState != 0 || Command().PendingRedispatch != 0) cancel = rt::True;
}

void LAYMAIN::Form_Unload(int16_t& cancel) {
  (void)cancel;
  if (!ExitAnyWay) {
    RT_TRY(N_SetNodeView(0));
    RT_TRY(G_SetDrawMode(0));
    RT_TRY(frame::SetViewCursor(ViewPicture, -1));
    ReleaseFrameResources();
    // Every other window of the library closes, last loaded first.
    while (rt::Forms().Count() > 1) {
      rt::DoEvents();
      rt::Form& last = rt::Forms()(rt::Forms().Count() - 1);
      if (&last == this) break;
      last.Unload();
      if (last.Loaded()) break;  // a window that refuses to close ends the loop
    }
  }
  FinishShutdown();
}

}  // namespace layed
