// Start-up of the post-processor window on the open design, the design load
// that "UP" repeats, the host commands, the environment switch and the
// shut-down.
#include <string>

#include "frame/app_registry.h"
#include "frame/design_attach.h"
#include "frame/help.h"
#include "frame/library.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "frame/toolbox_pictures.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/printer/printer.h"
#include "platform/runtime/win32/screen.h"
#include "post/checks/artwork_net_test.h"
#include "post/checks/postucnd.h"
#include "post/drill/cam_extras.h"
#include "post/drill/drill_database.h"
#include "post/drill/drill_template.h"
#include "post/editor/edit_window.h"
#include "post/editor/environments.h"
#include "post/editor/pictures/bitmap_index.h"
#include "post/gerber/run_state.h"
#include "post/print/viewer/gerber_viewer_settings.h"
#include "post/services/aperture_table.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/display_tables.h"
#include "post/services/host_services.h"
#include "post/services/layout_drawing.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"
#include "post/services/post_messages.h"
#include "post/services/window_link.h"
#include "post/window/artwork_display.h"
#include "post/window/postmain.h"

namespace layps {

namespace {

// The same number serves as a raised error in Form_Load and as the message number
// LoadDesignIntoWindow shows itself.
constexpr int32_t kNoOutline = 11;

}  // namespace

// Packs the request into one comma-separated string with the program name passed beside it: mode 1
// and argument "a.txt" are raised as "SHELL,1,a.txt".
void POSTMAIN::AP_Shell(std::string sFileName, int16_t iMode, std::string Cmd) {
  std::string command = "SHELL," + rt::CStr(static_cast<int32_t>(iMode)) + "," + Cmd;
  NotifyClass.raise(sFileName, command);
}

void POSTMAIN::ReportComponentNotFound(const std::string& name) { ShowPostMessage(23, name); }

// The view commands are tried first, so "UP" and "EX" are reached only when ExecuteViewCommand
// declines. A Basic error in any of them shuts the window down.
void POSTMAIN::AP_ExeCmd(std::string& sCommand) {
  if (sCommand.empty()) return;
  try {
    const std::string command = CommandFor(sCommand);
    if (ExecuteViewCommand(command)) return;
    if (command == "UP") {
      // The load overwrites window state as it goes, so a failed repeat ends the window instead of
      // returning to the earlier design.
      if (!LoadDesignIntoWindow()) {
        ShutDown();
        return;
      }
      RedrawScreen();
    } else if (command == "EX") {
      EndCommandBeforeClose();
      // Form_QueryUnload cancels the close while either of these two is nonzero, so both must be
      // cleared before Unload.
      EditState = 0;
      OperationFlag = 0;
      Unload();
    }
  } catch (const rt::BasicError&) {
    ShutDown();
  }
}

// Checks the design first, then prepares the frame services, then loads the design; the window is
// shown only after all of that succeeded. Every failure raised on the way ends in AbandonStartup.
void POSTMAIN::Form_Load() {
  try {
    ExitAnyWay = false;
    CurrentEnvironment = 0;
    EnvironmentName.clear();
    BeginStartup();
    int32_t database = 0;
    ReadCurrentDesign(database);
    if (database == 0) return;  // the window has closed itself
    layed::UpdateBoardFrame();
    if (layed::Board().boardOutlineExists == 0) {
      // Set before the raise so that Form_Unload skips the release of view resources, which have
      // not been set up at this point.
      ExitAnyWay = true;
      rt::Raise(kNoOutline);
    }
    frame::ChooseUIFont(hWnd(), hDC());
    frame::SetupForm(*this);
    PostTitles().applicationTitle = frame::GetMessageText("Postprocessing", "15359");
    ViewPicture.SetEnabled(false);
    frame::LoadAppRegistry();
    rt::Screen().SetMousePointer(frame::kHourglass);
    frame::ApplyServerPath();
    frame::SetHelpFilePath();
    InitOutputCodeTables();
    // The unit display of the shared lists.
    frame::InitStartupDefaults();
    frame::InitDefaultSettings();
    frame::LoadSystemTables();
    ToolbarShown = 1;
    M_Tbar.SetChecked(true);
    SettingsPanelShown = 1;
    M_Tpan.SetChecked(true);
    // The size the window has now becomes the lower limit that Form_Resize enforces from here on.
    MinimumHeight = Height();
    MinimumWidth = Width();
    FirstResizePending = -1;
    // While this is nonzero, Form_Resize places the controls but returns before FinishViewResize.
    // A resize raised by the two moves therefore does not use up FirstResizePending.
    StartupPositioning = -1;
    SetTop(315);
    SetLeft(0);
    StartupPositioning = 0;
    // kStartupAbort itself is not below the limit tested in the handler, so these two failures
    // close the window without another message from there.
    if (!LoadZoomModesAndMenuProfile()) rt::Raise(frame::kStartupAbort);
    if (!LoadDesignIntoWindow()) rt::Raise(frame::kStartupAbort);
    CreateViewCursors(ViewPicture);
    Show(0);
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
    RedrawScreen();
    EnableView();
    frame::SetMenuHelpContext(0, 0, 0, 0);
  } catch (const rt::BasicError& e) {
    if (e.Number() < frame::kStartupAbort) ShowPostMessage(e.Number(), "");
    AbandonStartup();
  }
}

// Runs once per window, apart from the load that "UP" repeats, so the combo does not gain its
// entries twice. The order gives the list positions, Current 0 to Component 3, by which the load
// selects an entry.
bool POSTMAIN::LoadZoomModesAndMenuProfile() {
  ZoomMode.AddItem(frame::GetMessageText("Current", "99494"));
  ZoomMode.AddItem(frame::GetMessageText("Center", "99400"));
  ZoomMode.AddItem(frame::GetMessageText("Board", "99252"));
  ZoomMode.AddItem(frame::GetMessageText("Component", "99460"));
  // Unreadable: message 12 and the window shuts down.
  if (!LoadMenuProfile(frame::Library().menuProfile)) return false;
  frame::BuildToolboxStrips("POSTMAIN", P_FSI, P_OST);
  layed::View().drawFlags |= KRN_DRAW_THIN;
  // Taken after the thin flag is added; LoadDesignIntoWindow puts these flags back near its end.
  RememberedDrawFlags = layed::View().drawFlags;
  return true;
}

// Serves both start-up and "UP", so it sets each menu check, list and flag explicitly instead of
// counting on a fresh window. Returns false for no database, no board outline or any Basic error.
bool POSTMAIN::LoadDesignIntoWindow() {
  // The services read the window's display mode and side, and ask it for a
  // view background and for a program started with an argument.
  PostWindowLink& link = WindowLink();
  link.displayMode = [this] { return DisplayMode; };
  link.activeSide = [] { return layed::View().layerSide; };
  link.setViewBackground = [this](int32_t rgb) {
    // The kept copy of the view still has the old background, so it must not be reused after the
    // colour changes.
    ViewCopyValid = 0;
    ViewPicture.SetBackColor(rgb);
  };
  link.shell = [this](const std::string& name, int16_t mode, const std::string& argument) {
    AP_Shell(name, mode, argument);
  };
  link.enableEnvironment = [this](int32_t index, bool enabled) {
    M_FSI(static_cast<int16_t>(index)).SetEnabled(enabled);
  };
  link.enableMechanicalPlot = [this](bool enabled) { M_ExeGbrMec.SetEnabled(enabled); };
  link.messageLine = [this](const std::string& text) {
    F_MsgLine.SetCaption(text);
    F_MsgLine.Refresh();
  };
  link.bitmapMailbox = [this](const std::string& word) { F_Bitm.SetText(word); };
  try {
    // Without a printer (headless machines) the printouts keep their
    // default orientation and the load goes on.
    try {
      if (rt::Printers().Count() > 0) PrinterOrientation = rt::Printer().Orientation();
    } catch (const rt::BasicError&) {}
    PrinterCopies = 1;
    // Cleared only on the path that returns true; both callers give up the window when the load
    // returns false.
    Initialising = -1;
    int32_t database = 0;
    ReadCurrentDesign(database);
    if (database == 0) return false;
    InitUnitConstants();
    layed::UpdateBoardFrame();
    if (layed::Board().boardOutlineExists == 0) {
      ShowPostMessage(kNoOutline, "");
      return false;
    }
    T_MaskAllRecords(1, 1);
    OM_MaskAll(DB_TraceMap(), 1, 1);
    // Trace -1 is the exception to the two general masks: it gets 0 where they pass 1, so it has
    // to follow them.
    O_Mask(T_Trace(-1), 0, 1);
    EnvironmentName.clear();
    EnsureSpecialSymbols();
    LoadArtworkList();
    ReadCamExtrasRecord(CamExtras().record);
    NormaliseDimensionItems(SpecialSymbols().boardDimensions);
    frame::ReadIniFileName();
    Bitmaps().viewKind = 1;
    OpenBitmapIndex();
    LoadKernelSystemTables();
    SelectColourSet(0, 0);
    frame::LoadLayerTable();
    // The artwork environment's own layer table starts with no layer shown.
    ArtworkView().artworkLayers = frame::LayerTable();
    for (frame::LayerTableEntry& e : ArtworkView().artworkLayers) e.Shown = 0;
    frame::ReadDirectories();
    LoadDrillSettings();
    LoadPickPlaceSettings();
    LoadGerberSettings();
    LoadDimensionSettings();
    ReadApertureTableName();
    GerberNames().nameBase.clear();  // the next run names its files after this board
    ReadProductIdentity();
    const GerberSettings& gerber = OutputSettings().gerber;
    GerberViewerSettings& reading = GerberViewer();
    // Seeds the viewer with the format of the output settings, so LoadGerberSettings must have
    // run. With XYFormB 2 and XYFormA 4, both entries of integerDigits become 2 and both of
    // decimals 4.
    reading.integerDigits = {gerber.XYFormB, gerber.XYFormB};
    reading.decimals = {gerber.XYFormA, gerber.XYFormA};
    reading.zeroOmission = gerber.OMZeros;
    reading.scale = {gerber.XYScale, gerber.XYScale};
    reading.unit = gerber.XYcunit;
    int32_t error = 0;
    LoadApertureTable(error, ".APT");
    frame::SystemTables& t = frame::Tables();
    InitLayerSelection();
    TraceGap = t.defaultGaps[0];
    // Must be set before FillLineSizeList, which shows this width as the combo's text.
    LayoutDrawing().lineWidth = t.lineWidthList[0];
    GridCheck3D.SetValue(layed::View().gridShown != 0 ? 1 : 0);
    const auto& layers = frame::LayerTable();
    // The first menu lists layers 0 to 15 upwards, the second runs backwards: item 16 is captioned
    // with layer 31 and item 31 with layer 16.
    for (int16_t i = 0; i <= 15; ++i) {
      M_SelLayC(i).SetCaption(layers[static_cast<size_t>(i)].Name);
      M_SelLayC(i).SetChecked(false);
      M_SelLayS(static_cast<int16_t>(16 + i)).SetCaption(layers[static_cast<size_t>(31 - i)].Name);
      M_SelLayS(static_cast<int16_t>(16 + i)).SetChecked(false);
    }
    const auto& current = frame::Startup().currentLayers;
    if (current[0] >= 0 && current[0] <= 15) M_SelLayC(static_cast<int16_t>(current[0])).SetChecked(true);
    // Turns a layer into its item in the reversed menu: layer 31 gives 47 - 31 = 16, layer 16
    // gives 31. A layer outside 16 to 31 leaves the menu without a check.
    if (current[1] >= 16 && current[1] <= 31)
      M_SelLayS(static_cast<int16_t>(47 - current[1])).SetChecked(true);
    layed::View().layerSide = 0;
    M_LayComp.SetChecked(true);
    M_LaySold.SetChecked(false);
    ZoomMode.SetListIndex(layed::kZoomCurrent);
    FillAngleCombo(" ");
    const bool mm = frame::Startup().displayUnit == 1;
    M_Mm.SetChecked(mm);
    M_Inches.SetChecked(!mm);
    FillLineSizeList();
    FillTextSizeChoices(F_Tsize);
    FillZoomCombo();
    FillGridCombos();
    DrillDatabase().ClearTools();
    FindSmallestDrilledPad(CamExtras().CouponPadSize, CamExtras().CouponDrillSize);
    // A zoom already in use survives a repeated load; only 0 is replaced, by the table's default
    // or, if that is 0 too, by 12700. It has to be settled before UpdateZoomDisplay.
    if (layed::View().viewZoom == 0) layed::View().viewZoom = t.defaultZoom != 0 ? t.defaultZoom : 12700;
    UpdateZoomDisplay();
    ShowGapValue();
    FillNetList();
    M_XYmeasure(0).SetChecked(true);
    M_XYmeasure(1).SetChecked(false);
    M_XYmeasure(2).SetChecked(false);
    CoordinateOrigin = 0;
    for (rt::Menu* m : {&M_TemplateView, &M_ExeGbrTmp, &M_GerberView}) m->SetEnabled(false);
    // Item 4 also answers the print scheduler's question whether a drill template is ready; the
    // enableEnvironment link can switch these items on again.
    M_FSI(4).SetEnabled(false);
    M_FSI(2).SetEnabled(false);
    EnterEnvironment(3);
    // Kept in step with the menu checks that follow: divisor 2 belongs to item 2.
    ArtworkView().holeDivisor = 2;
    M_AholS(2).SetChecked(true);
    M_AholS(1).SetChecked(false);
    M_AholS(3).SetChecked(false);
    ViewPicture.SetBackColor(Colours().screenBackgroundRgb);
    layed::View().drawFlags = RememberedDrawFlags;
    layed::View().copperShown = -1;
    M_Copper.SetChecked(true);
    NetTestResultList().clear();
    NetTestReportText().clear();
    // The bitmap belongs to the previous load. Left nonzero, it would also keep PrintArtwork from
    // printing.
    if (ConnectivityBitmap != 0) G_DeleteBitmapDC(ConnectivityBitmap);
    ConnectivityBitmap = 0;
    ArtworkView().bitmapMode = false;
    if (IsNetTestWindowShown()) CloseNetTestWindow();
    Initialising = 0;
    return true;
  } catch (const rt::BasicError&) {
    return false;
  }
}

// Plays the recorded band over the view once more before deleting it, but only while a view
// context is open. The handle is zeroed, so a second call returns at once.
void POSTMAIN::RemoveRubberBand() {
  if (RubberBandMetafile == 0) return;
  if (ViewContextDepth > 0) G_PlayEnhMetaFile(ViewPicture.hDC(), RubberBandMetafile);
  G_DeleteEnhMetaFile(RubberBandMetafile);
  RubberBandMetafile = 0;
}

// Refuses to close during an edit or a running operation; RunPrintJob, for one, holds
// OperationFlag at -1 until its job has ended.
void POSTMAIN::Form_QueryUnload(int16_t& cancel, int16_t) {
  if (EditState != 0 || OperationFlag != 0) cancel = rt::True;
}

// Releases the window's drawing resources, then the other windows, then the links into this one,
// with FinishShutdown last. Each handle is zeroed after its release, so no later call finds a
// stale one.
void POSTMAIN::Form_Unload(int16_t&) {
  if (!ExitAnyWay) {
    RT_TRY(DeleteTemplateSymbols());
    for (int32_t* metafile : {&RubberBandMetafile, &SecondOverlayMetafile}) {
      if (*metafile != 0) RT_TRY(G_DeleteEnhMetaFile(*metafile));
      *metafile = 0;
    }
    if (ConnectivityBitmap != 0) RT_TRY(G_DeleteBitmapDC(ConnectivityBitmap));
    ConnectivityBitmap = 0;
    // The bitmap and its device context are released in one call, so both handles are cleared
    // together.
    if (ViewCopyBitmap != 0) RT_TRY(G_DeleteObject(ViewCopyBitmap, ViewCopyDC));
    ViewCopyBitmap = 0;
    ViewCopyDC = 0;
    CloseViewContext();
    RT_TRY(frame::SetViewCursor(ViewPicture, -1));
    ReleaseFrameResources();
  }
  UnloadOtherWindows();
  WindowLink() = PostWindowLink{};  // its handlers point into this window
  EditWindow() = PostEditWindow{};
  FinishShutdown();
}

}  // namespace layps
