/*
 * Builds the autorouter's main window and ties its menus to the engine and the open design. The
 * constructor lays out the controls, Form_Load starts the window up, and InitByRouterType brings
 * it to the state without a board, at start and again on the host's UP command. From there loading
 * a board enables viewing, strategies and saving, and BoardClosed takes them away again. The
 * window shares Run() with the passes: PassRunning blocks closing, StopRequested ends a run, and
 * BoardLoaded with ResultsChanged decides whether the user is asked about unsaved routes.
 */
#include "router/frontend/rtmain.h"

#include "frame/app_registry.h"
#include "frame/error_table.h"
#include "frame/help.h"
#include "frame/library.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "frame/toolbox_pictures.h"
#include "layout/data/board.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtshr.h"
#include "router/strategies/dialogs/parameter_dialogs.h"

namespace layrt {

namespace {

void Item(rt::Menu& m, const char* caption, const char* tag) {
  m.SetCaption(caption);
  m.SetTag(tag);
}

// Start-up failures at or above this number have been reported already.
constexpr int32_t kReportedFailure = frame::kStartupAbort;

}  // namespace

// Only creates the layout and connects the events; nothing here needs an open design. Design and
// settings are read in Form_Load.
RTMAIN::RTMAIN() : layed::ViewWindow("RTMAIN", 1) {
  SetCaption("Qarto32 - Autorouter");
  SetTag("14110");
  SetBorderStyle(2);
  SetKeyPreview(true);
  // Large enough for the settings panel, the eleven buttons of each toolbar
  // column and the view.
  Move(0, 0, 12000, 7200);
  F_MenuPan.Move(0, 0, 9495, 795);
  ZoomLabel.SetCaption("Zoom Precision:");
  ZoomLabel.SetTag("991461");
  ZoomLabel.Move(60, 120, 1188, 195);
  ZoomCombo.Move(30, 420, 1155, 315);
  cmdMagnify(0).Move(1290, 60, 345, 315);
  cmdMagnify(1).Move(1290, 420, 345, 315);
  RedrawBtn.SetCaption("Redra&w");
  RedrawBtn.SetTag("991094");
  RedrawBtn.Move(1680, 60, 1095, 315);
  ZoomMode.SetStyle(2);
  ZoomMode.Move(1680, 420, 1095, 315);
  F_MsgLineR.Move(2880, 120, 5400, 255);
  StopButt.SetCaption("Stop");
  StopButt.SetTag("991261");
  StopButt.Move(8340, 60, 975, 315);
  StopButt.SetVisible(false);
  for (rt::Control* c :
       std::initializer_list<rt::Control*>{&GridCheck3D, &F_Tsizes, &F_GridSnap(0), &F_GridSnap(1),
                                           &F_GridSnap(2), &F_Tgap, &F_NetH, &F_NetList})
    c->SetVisible(false);
  F_FSIPan.Move(0, 810, 555, 5265);
  F_OSTPan.Move(540, 810, 555, 5235);
  // Eleven buttons of height 420 in each column: button 0 starts at 60, button 10 at 4260 and ends
  // at 4680, which is the top given to F_Busy below.
  for (int32_t i = 0; i <= 10; ++i) {
    F_FSI(i).Move(30, 60 + 420 * i, 450, 420);
    F_FSI(i).SetVisible(false);
    F_FSI(i).SetGroupNumber(1);
    F_OST(i).Move(30, 60 + 420 * i, 450, 420);
    F_OST(i).SetVisible(false);
  }
  F_Busy.SetCaption("Busy");
  F_Busy.SetTag("99275");
  F_Busy.SetBackColor(0x0000FF);
  F_Busy.SetVisible(false);
  F_Busy.Move(60, 4680, 435, 255);
  ViewPicture.Move(1200, 840, 8200, 4300);
  ViewPicture.SetScaleMode(3);
  ViewHScroll.Move(1200, 5580, 8200, 255);
  ViewVScroll.Move(9240, 840, 255, 4300);
  ViewHScroll.SetVisible(false);
  ViewVScroll.SetVisible(false);
  F_Xpos.Move(1200, 5200, 1200, 255);
  F_Ypos.Move(2450, 5200, 1200, 255);
  F_MsgLine.Move(3700, 5200, 5700, 255);

  Item(M_File, "&File", "9939");
  Item(M_Bload, "Load Board to Route from Database", "16308");
  M_Bload.SetShortcut('L', 2);
  Item(M_BloadOptions, "Load &Options ..", "16309");
  Item(M_BloadOptionsFixPrerouted, "&Fix Prerouted Traces", "16310");
  Item(M_BloadOptionsCopper, "Include &Copper Planes", "16311");
  Item(M_Bsave, "&Save Router Results in Database", "16312");
  Item(M_Scopy, "Copy Screen to Clipboard", "99492");
  M_Scopy.SetShortcut('C', 2);
  Item(M_Exit, "E&xit", "99593");
  Item(M_Edit, "&Edit", "9933");
  M_Edit.SetVisible(false);
  Item(M_FSI(1), "Not Loaded", "16313");
  Item(M_FSI(2), "Loaded", "16315");
  Item(M_Prefs, "P&references", "99991");
  Item(M_TBar, "Toolbar", "991324");
  M_TBar.SetShortcut('B', 2);
  Item(M_SBars, "Scroll Bars", "991161");
  M_SBars.SetShortcut('R', 2);
  Item(M_Tpan, "Settings Panel", "991204");
  M_Tpan.SetShortcut('U', 2);
  Item(M_Strategy, "&Strategy", "991262");
  Item(M_View, "&View", "9991");
  Item(M_ActiveLayers, "&Layer Display Status", "16316");
  Item(M_CompOut, "Component &Outlines", "16317");
  Item(M_Nodes, "&Nodes", "9959");
  Item(M_Copper, "Co&pper", "99427");
  Item(M_UnroutesList, "List of &Unroutes", "16123");
  Item(M_Unroutes, "&Unroutes", "16318");
  Item(M_UnroutesAll, "&All", "9910");
  Item(M_UnroutesNet, "&Net", "1610");
  Item(M_UnitMenu, "&Unit", "9988");
  Item(M_Inches, "&Inches", "9945");
  Item(M_Mm, "&Millimeters", "9952");
  Item(M_Conf, " ", "");
  M_Conf.SetVisible(false);
  M_Conf.SetEnabled(false);
  Item(M_Query, " ", "");
  Item(M_Yes, "Yes", "991426");
  Item(M_No, "No", "99938");
  Item(M_Help, "&?Help", "993");

  // Connected after the layout, so that the moves and sizes set above do not reach Form_Resize
  // before the window is loaded.
  Load.connect([this] { Form_Load(); });
  Resize.connect([this] { Form_Resize(); });
  QueryUnload.connect([this](int16_t& cancel, int16_t mode) { Form_QueryUnload(cancel, mode); });
  Unload.connect([this](int16_t& cancel) { Form_Unload(cancel); });
  ConnectMenus();
}

// Resets the window's own members only. What is kept in Run() and Settings() is not touched;
// InitByRouterType and the board load look after that.
void RTMAIN::ResetVariables() {
  VelmoraVariant = false;
  CommandState = kStateIdle;
  SettingsPanelShown = ToolbarShown = 1;
  ScrollBarsShown = 0;
  ComponentOutlines = CopperShown = NodesShown = 0;
  EngineRedrawSkip = EngineRedrawSkipCount = LastPercentage = 0;
  NoSnap = EndRequest = BoxCursor = BoxZoomPending = BoxCopyPending = 0;
  RefreshPending = SkipMouse = HintShown = CancelF10 = ReactivateEditor = 0;
  RubberBandMetafile = 0;
  FanoutStartX = FanoutStartY = LastSnappedX = LastSnappedY = 0;
  Resizing = 0;
  MinimumHeight = MinimumWidth = 0;
  FirstResizePending = StartupPositioning = 0;
  ExitAnswer = YesNoAnswer = false;
  HostCloseAfterRun = false;
}

void RTMAIN::AP_Shell(std::string sFileName, int16_t iMode, std::string sCommand) {
  // The mode travels as text between two commas: mode 1 with command X raises SHELL,1,X.
  std::string command = "SHELL," + rt::CStr(static_cast<int32_t>(iMode)) + "," + sCommand;
  NotifyClass.raise(sFileName, command);
}

// Commands that ExecuteViewCommand takes are finished there; of the rest only UP and EX do
// anything. A runtime error shuts the window down instead of reaching the host.
void RTMAIN::AP_ExeCmd(std::string& sCommand) {
  if (sCommand.empty()) return;
  try {
    const std::string command = CommandFor(sCommand);
    if (command.empty() || ExecuteViewCommand(command)) return;
    if (command == "UP") {
      InitByRouterType();
      RedrawView();
    } else if (command == "EX") {
      // During a run the window closes once the run has stopped: closed now,
      // the run would go on without its board and show the window again.
      if (Run().PassRunning != 0) {
        // The running pass sees this at its next StopPressed. The close itself is left to
        // CloseIfHostAsked, which waits until PassRunning is 0.
        Run().StopRequested = true;
        HostCloseAfterRun = true;
      } else {
        CloseForHost();
      }
    }
  } catch (const rt::BasicError&) {
    ShutDown();
  }
}

// Clears what would hold up the unload: with no loaded board or changed results Form_Unload asks
// nothing, and with an idle command state Form_QueryUnload lets it through, provided PassRunning
// is already 0. Unsaved routes are dropped, and the editor is not brought forward.
void RTMAIN::CloseForHost() {
  HostCloseAfterRun = false;
  Run().BoardLoaded = false;
  Run().ResultsChanged = false;
  ReactivateEditor = 0;
  CommandState = kStateIdle;
  Unload();
}

void RTMAIN::CloseIfHostAsked() {
  if (HostCloseAfterRun && Run().PassRunning == 0) CloseForHost();
}

void RTMAIN::ReportComponentNotFound(const std::string& name) { ShowRouterMessage(23, name); }

void RTMAIN::Form_Load() {
  try {
    BeginStartup();
    frame::ChooseUIFont(hWnd(), hDC());
    frame::PublishAppState(-1, -1);
    frame::SetupForm(*this);
    ResetVariables();
    ViewPicture.SetEnabled(false);
    ReadRouterDesign();
    if (!Loaded() || DB_DataBase() == 0) return;  // the window has closed itself
    rt::Screen().SetMousePointer(kHourglassPointer);
    frame::ApplyServerPath();
    frame::SetHelpFilePath();
    frame::LoadAppRegistry();
    Shared().moduleTitle = frame::GetMessageText("Autorouter", "1623");
    SettingsPanelShown = ToolbarShown = 1;
    M_Tpan.SetChecked(true);
    M_TBar.SetChecked(true);
    // The size the window has at this point becomes its minimum, so this has to stay after
    // SetupForm.
    MinimumHeight = Height();
    MinimumWidth = Width();
    FirstResizePending = -1;
    // Raised only around the two position changes, to mark them as the start-up's own and not the
    // user's.
    StartupPositioning = -1;
    SetTop(315);
    SetLeft(0);
    StartupPositioning = 0;
    InitRouterUnits();
    ToolbarGroup = kGroupNotLoaded;
    // Raised with the number that the handler below treats as already reported, so the user gets
    // no second message.
    if (!SetupZoomModesAndMenus()) rt::Raise(kReportedFailure);
    InitByRouterType();
    // A zoom already in the view state is kept. Zero means none: the table's default is taken, and
    // if that is zero too, 12700.
    if (layed::View().viewZoom == 0) {
      const int32_t z = frame::Tables().defaultZoom;
      layed::View().viewZoom = z != 0 ? z : 12700;
    }
    UpdateZoomDisplay();
    CreateViewCursors(ViewPicture);
    // Missing pictures do not stop the start-up; they are only named in the message line.
    if (const std::string report = frame::MissingPicturesReport(P_FSI, P_OST, frame::Library().menuProfile);
        !report.empty())
      SetMessageLine(report);
    Show(0);
    rt::Screen().SetMousePointer(kDefaultPointer);
    // The window opens on the whole board, not on a corner of it.
    FitBoardIntoView();
    EnableView();
    frame::SetMenuHelpContext(0, 0, 0, 0);
    // Up and idle for the other applications.
    frame::PublishAppState(-1, 0);
  } catch (const rt::BasicError& e) {
    // Both kinds of failure abandon the start-up; they differ only in whether a message is still
    // due.
    if (e.Number() < kReportedFailure) ShowRouterMessage(e.Number(), "");
    AbandonStartup();
  }
}

void RTMAIN::InitByRouterType() {
  Initialising = -1;
  M_Inches.SetChecked(frame::Startup().displayUnit == 0);
  M_Mm.SetChecked(frame::Startup().displayUnit == 1);
  Shared().currentCommandName.clear();
  ReadRouterDesign();
  if (DB_DataBase() == 0) return;  // the window has closed itself
  InitRouterDefaultSettings();
  frame::ReadIniFileName();
  frame::ReadDirectories();
  frame::LoadSystemTables();
  frame::LoadLayerTable();
  FillZoomCombo();
  ViewPicture.SetBackColor(frame::Tables().displayColours[63].colour);
  ZoomModeIndex = layed::kZoomCurrent;
  // Muted while the code sets the list index, so that the combo's click handling can tell this
  // from a choice by the user.
  ComboClickMuted = -1;
  ZoomMode.SetListIndex(layed::kZoomCurrent);
  ComboClickMuted = 0;
  layed::UpdateBoardFrame();
  // Leaves one empty entry rather than an empty list.
  Shared().nonOrthogonal.assign(1, "");
  const std::string type = frame::ReadCString(E_GetString("ROUTERTYPE"));
  // An exact comparison: any other text, an empty one included, gives the standard router, whose
  // Strategy menu is hidden.
  VelmoraVariant = type == "VELMORA";
  if (VelmoraVariant) {
    SetCaption(frame::GetMessageText("Qarto32 - Velmora Autorouter", "1692"));
    M_Strategy.SetVisible(true);
  } else {
    SetCaption(frame::GetMessageText("Qarto32 - Standard Autorouter", "1693"));
    M_Strategy.SetVisible(false);
  }
  M_View.SetEnabled(false);
  M_Strategy.SetEnabled(false);
  M_Bsave.SetEnabled(false);
  // These check marks repeat what SetRouterDefaults sets below: copper loaded, prerouted traces
  // fixed, both ratsnest displays off. A changed default needs its mark changed too.
  M_BloadOptionsCopper.SetChecked(true);
  M_BloadOptionsFixPrerouted.SetChecked(true);
  M_UnroutesAll.SetChecked(false);
  M_UnroutesNet.SetChecked(false);
  ComponentOutlines = 1;
  M_CompOut.SetChecked(true);
  CopperShown = 1;
  M_Copper.SetChecked(true);
  Run().ResultsChanged = false;
  Run().RoutingClosed = false;
  SetRouterDefaults();
  // Makes Form_Unload bring the layout editor forward when this window closes.
  ReactivateEditor = -1;
  const int32_t previous = ToolbarGroup;
  ToolbarGroup = kGroupNotLoaded;
  SetupGroupFunctions(kGroupNotLoaded);
  // The old item is unchecked before the new one is checked. At start-up both are the same item,
  // and in the opposite order it would end up unchecked.
  M_FSI(previous).SetChecked(false);
  M_FSI(kGroupNotLoaded).SetChecked(true);
  for (int32_t i = 0; i <= 10; ++i) F_OST(i).SetVisible(false);
  Initialising = 0;
  rt::Screen().SetMousePointer(kDefaultPointer);
}

// For callers that have already closed the engine's board and cleared BoardLoaded, as a failed
// mitering or save does. The window stays open and a board can be loaded again.
void RTMAIN::BoardClosed() {
  M_View.SetEnabled(false);
  M_Strategy.SetEnabled(false);
  M_Bsave.SetEnabled(false);
  M_FSI_Click(kGroupNotLoaded);
  // The routes the engine held are gone from the view too.
  RedrawView();
}

void RTMAIN::M_Bload_Click() {
  frame::SetMenuHelpContext(1, 1, 0, 0);
  const bool wasLoaded = Run().BoardLoaded;
  // The load replaces the engine's board: routing done since the last load
  // goes unless it is in the design, so the user decides first, as on close.
  if (wasLoaded && Run().ResultsChanged) {
    const std::string question =
        frame::GetMessageText("Loading the board again drops the router results not saved in the database.",
                              "") +
        "\r\n" + frame::GetMessageText("Continue?", "99479");
    // Declining leaves the engine's board and its routes untouched.
    if (!frame::AskYesNo(question)) return;
  }
  F_MsgLine.SetCaption(frame::GetMessageText("Checking for nonorthogonal traces ... ", "1467"));
  rt::Screen().SetMousePointer(kHourglassPointer);
  int32_t found = 0;
  // found comes back by reference; anything but zero leads to the highlighting and the question
  // below.
  CollectNonOrthogonalSegments(found);
  if (found != 0) {
    // Opening and closing the view context belong together; Form_Unload closes those still open by
    // counting down ViewContextDepth.
    OpenRouterViewContext();
    HighlightNonOrthogonalSegments(true);
    CloseViewContext();
  }
  rt::Screen().SetMousePointer(kDefaultPointer);
  F_MsgLine.SetCaption("");
  if (found != 0) {
    const std::string br = "\r\n";
    ShowRouterMessage(200, frame::GetMessageText("Warning!", "991398") + br +
                               frame::GetMessageText("Nonorthogonal traces detected! ", "14159") + br +
                               frame::GetMessageText("Only orthogonal traces are accepted", "14163") + br +
                               frame::GetMessageText("as pre-routed by autorouter ", "1432"));
    if (!frame::AskYesNo(frame::GetMessageText("Orthogonalise Traces on the Board? ", ""))) return;
  }
  // Back to its value at the click, because LoadBoardIntoRouter decides by it whether to keep the
  // nets' settings and close the old board first.
  Run().BoardLoaded = wasLoaded;
  // The load has already reported its error, so the window shuts down without another message.
  if (!LoadBoardIntoRouter()) {
    ShutDown();
    return;
  }
  M_FSI_Click(kGroupLoaded);
  M_View.SetEnabled(true);
  M_Strategy.SetEnabled(true);
  M_Bsave.SetEnabled(true);
  FitBoardIntoView();
  frame::SetMenuHelpContext(1, 1, 0, 0);
}

// Sets the list entry with its click muted and the mode index by hand, so that the view is redrawn
// once, by the explicit call at the end.
void RTMAIN::FitBoardIntoView() {
  ComboClickMuted = -1;
  ZoomMode.SetListIndex(layed::kZoomBoard);
  ZoomModeIndex = layed::kZoomBoard;
  ComboClickMuted = 0;
  RedrawBtn_Click();
}

void RTMAIN::M_Bsave_Click() {
  // While another application is busy the command ends without a message.
  if (frame::AnotherAppBusy()) return;
  const std::string br = "\r\n";
  const std::string question =
      frame::GetMessageText("Saving autorouted and preloaded traces will overwrite ", "16216") + br +
      frame::GetMessageText("existing traces in the layout database. ", "16103") + br +
      frame::GetMessageText("Continue?", "99479");
  if (!frame::AskYesNo(question)) return;
  SaveRoutesToDatabase();
  frame::SetMenuHelpContext(1, 3, 0, 0);
}

// Refused while a command or a pass runs (a strategy's too): the engine
// would lose the board under it.
void RTMAIN::Form_QueryUnload(int16_t& cancel, int16_t) {
  // A cancel other than zero keeps the window open.
  if (CommandState != kStateIdle || Run().PassRunning != 0) cancel = 1;
}

void RTMAIN::Form_Unload(int16_t& cancel) {
  // With ExitAnyWay set, the question and all the releasing below are passed over and only
  // FinishShutdown runs.
  if (!ExitAnyWay) {
    while (ViewContextDepth > 0) CloseViewContext();
    RT_TRY(engine::LG_CloseDc());
    RunState& run = Run();
    if (run.BoardLoaded && run.ResultsChanged && !ClosingRegardless) {
      // Preset to no, so that a dialog left without an answer keeps the window open. The engine's
      // board is closed only further down, so after a cancel the routes are still there.
      ExitAnswer = false;
      ShowExitDialog();
      if (!ExitAnswer) {
        cancel = 1;
        return;
      }
    }
    Resizing = -1;
    RT_TRY(engine::LRT_DBaseClose(0));
    run.BoardLoaded = false;
    run.ResultsChanged = false;
    RemoveViewPortCursor();
    // Both handles are zeroed after the release, so a second pass through here does not delete
    // them twice.
    if (ViewCopyBitmap != 0) {
      G_DeleteObject(ViewCopyBitmap, ViewCopyDC);
      ViewCopyBitmap = ViewCopyDC = 0;
    }
    frame::SetViewCursor(ViewPicture, -1);
    ReleaseFrameResources();
    std::string caption;
    int32_t state = 0, a = 0, b = 0, c = 0;
    if (ReactivateEditor != 0) RT_TRY(frame::ReadAppState("QRTLAYED", caption, state, a, b, c));
    // The editor is activated only if its state came back with a caption; an empty one leaves it
    // alone.
    if (ReactivateEditor != 0 && !caption.empty()) frame::StartOrActivateApp("QRTLAYED", 0);
    UnloadOtherWindows();
  }
  FinishShutdown();
}

}  // namespace layrt
