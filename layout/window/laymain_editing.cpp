// The main window's side of the editing core: the end button, the panel and
// menus a command locks, the message line, the view contexts, the choice of
// an edit mode from the Edit menu, and the box zoom and box copy.
#include <algorithm>
#include <functional>
#include <string>

#include "frame/app_registry.h"
#include "frame/box_copy.h"
#include "frame/error_table.h"
#include "frame/help.h"
#include "frame/menu_profile.h"
#include "frame/startup_defaults.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "layout/data/editor_options.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/view_state.h"
#include "layout/dialogs/layinet.h"
#include "layout/editing/command_state.h"
#include "layout/editing/component_command.h"
#include "layout/editing/net_states.h"
#include "layout/editing/placement_cell_states.h"
#include "layout/editing/text_command.h"
#include "layout/editing/trace_steps.h"
#include "layout/modes/edit_modes.h"
#include "layout/modes/placement_cells.h"
#include "layout/verify/information_windows.h"
#include "layout/verify/layntest.h"
#include "layout/verify/net_test.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"
#include "platform/runtime/win32/win32.h"

namespace layed {

namespace {

// Fills the table returned by WindowHooks() with lambdas, through which the editing commands reach
// this window's buttons, menus, drawing contexts and highlights, and carries out a change of edit
// mode. Prompts and net highlights are recorded as metafiles in a context of their own, after
// which the view's context is opened again. The hooks share the context depths, the metafile
// handles and the flag that tells whether the net highlight is hidden. A mode change settles the
// mode number first, then adapts the controls, the copper marks and the drawing to it.
constexpr int32_t kModeTraces = 2;
constexpr int32_t kModeBoardOutline = 6;
constexpr int32_t kModeCopper = 9;

// Modes 7 and 8 are treated alike: a switch between them does not count as entering or leaving the
// pattern modes.
bool PatternMode(int32_t mode) { return mode == 7 || mode == 8; }

int32_t RoundToInt(double v) { return static_cast<int32_t>(rt::Round(v)); }

}  // namespace

// The hooks capture this window, so they may be called only while it exists. ConnectTraceCommands,
// called last, adds its hooks to the same table.
void LAYMAIN::ConnectEditingCore() {
  InstallEditModes();
  EditingWindow& w = WindowHooks();
  w.endButtonDown = [this] { return F_OST(10).Value(); };
  w.optionDown = [this](int32_t index) { return F_OST(index).Value(); };
  w.releaseEndButton = [this] { F_OST(10).SetValue(false); };
  w.releaseOption = [this](int32_t index) { F_OST(index).SetValue(false); };
  w.fileDialog = [this] { return &F_Fselect; };
  w.enableFunctions = [this](bool on) { F_FSIPan.SetEnabled(on); };
  w.enableMenus = [this](bool on) {
    M_Edit.SetEnabled(on);
    M_File.SetEnabled(on);
    M_Auto.SetEnabled(on);
  };
  w.setMessageLine = [this](const std::string& text) { SetMessageLine(text); };
  w.finishCommandView = [this](int32_t) {
    RemoveNetHighlight();
    RemoveViewPortCursor();
    RT_TRY(frame::SetViewCursor(ViewPicture, -1));
    RefreshViewCopy(true);
  };
  w.prepareCommandState = [this](int32_t state) {
    // State 11 starts without the unroutes: the flag is cleared before the redraw, and both come
    // before the view context is opened for the steps below.
    if (state == 11 && NetTest().UnroutesShown != 0) {
      M_UnroutesOff.SetEnabled(false);
      NetTest().UnroutesShown = 0;
      RedrawView();
    }
    NoteEditModeForViewPort();
    UnloadDensityWindows([this] { RestoreViewFromCopy(); });
    // The component, trace, net and text steps share this one view context; the placement cells
    // are prepared after it is closed.
    OpenViewContext();
    PrepareComponentState(state);
    PrepareTraceState(state);
    PrepareNetState(state);
    PrepareTextState(state);
    CloseViewContext();
    PreparePlacementCellState(state);
    // A net shown with the mode's option 1 brings the net test window.
    if ((state == 10 || state == 11) && F_OST(1).Value()) ShowNetTestWindow();
  };
  w.openViewContext = [this] { OpenViewContext(); };
  w.closeViewContext = [this] { CloseViewContext(); };
  w.removeHighlight = [this] { RemoveHighlight(); };
  w.recordPrompt = [this](const std::function<void()>& draw, bool ownContext) {
    // HighlightMetafile holds a single prompt, so the old one is removed before its handle is
    // overwritten.
    RemoveHighlight();
    if (ownContext) {
      // The contexts in use are closed before the prompt's own one is opened on the same picture.
      if (ViewContextDepth > 0) CloseViewContext();
      if (ViewPortContextDepth > 0) CloseViewPortContext();
      OpenHighlightContext();
    }
    G_OpenMF(ViewPicture.hDC());
    draw();
    HighlightMetafile = G_CloseMF();
    if (ownContext) {
      // This closes the highlight context, which OpenHighlightContext counts in ViewContextDepth
      // like an ordinary one. The view's own context is then opened whether or not one was open on
      // entry.
      CloseViewContext();
      OpenViewContext();
    }
    ShowHighlight();
  };
  w.showCursorCoordinates = [this](int32_t x, int32_t y) { ShowCursorCoordinates(x, y); };
  // Works like recordPrompt with ownContext set, but keeps its result in NetHighlightMetafile, so
  // a prompt and a net highlight can exist side by side. The hidden flag and the kind are set
  // before the new highlight is shown.
  w.recordNetHighlight = [this](int32_t kind, const std::function<void()>& draw) {
    RemoveNetHighlight();
    if (ViewContextDepth > 0) CloseViewContext();
    if (ViewPortContextDepth > 0) CloseViewPortContext();
    OpenHighlightContext();
    G_OpenMF(ViewPicture.hDC());
    draw();
    NetHighlightMetafile = G_CloseMF();
    CloseViewContext();
    OpenViewContext();
    NetHighlightHidden = 0;
    NetHighlightKind = kind;
    ShowNetHighlight();
  };
  w.drawInViewPort = [this](const std::function<void()>& draw) {
    // With the view port closed the drawing is skipped altogether, so draw must not do work that
    // is needed elsewhere.
    if (ViewPortShown == 0) return;
    OpenViewPortContext();
    RemoveViewPortCursor();
    draw();
    CloseViewPortContext();
  };
  w.refreshViewPort = [this] { RefreshViewPort(); };
  w.restoreViewFromCopy = [this] { RestoreViewFromCopy(); };
  w.pointerPixel = [this] { return std::pair{Rx, Ry}; };
  w.fullCrosshair = [this] { return FullScreenCrosshair; };
  w.pressFunction = [this](int32_t index) { F_FSI(index).SetValue(true); };
  w.restoreViewFromCopyOnTop = [this] {
    PutOnTop(true);
    // Drops the pending repaint of the whole picture, as the saved copy is about to cover it.
    win::ValidateRect(ViewPicture.hWnd(), nullptr);
    if (ViewCopyBitmap != 0 && ViewCopyDC != 0)
      G_DispView(ViewPicture.hWnd(), ViewPicture.hDC(), ViewCopyBitmap);
    PutOnTop(false);
  };
  w.takeViewCopy = [this] { TakeViewCopy(); };
  w.hideNetHighlight = [this] {
    if (NetHighlightMetafile == 0) return;
    // ShowNetHighlight serves both to hide and to show the highlight; NetHighlightHidden records
    // which of the two happened last. The metafile is kept, so showHiddenNetHighlight can bring it
    // back.
    ShowNetHighlight();
    NetHighlightHidden = -1;
  };
  w.removeNetHighlight = [this] { RemoveNetHighlight(); };
  w.closeNetTextWindow = [] {
    if (rt::Exists<LAYINET>() && rt::Default<LAYINET>().Loaded()) rt::Default<LAYINET>().Unload();
  };
  w.netSplitOfferStep = [this] { return NetSplitOfferStep; };
  w.setNetSplitOfferStep = [this](int32_t step) { NetSplitOfferStep = step; };
  w.selectEditMode = [this](int32_t mode) { SelectEditMode(mode); };
  w.publishIdle = [] { frame::PublishAppState(-1, 0); };
  // Returns false when another application is busy, by which time the view context is closed and
  // the view port cursor removed. Otherwise viewChanged is cleared, so that finishIdleClick
  // refreshes the view copy only if it was set since.
  w.startIdleClick = [this] {
    CloseViewContext();
    OpenViewPortContext();
    RemoveViewPortCursor();
    CloseViewPortContext();
    if (frame::AnotherAppBusy()) return false;
    View().viewChanged = 0;
    return true;
  };
  w.windowClosed = [this] { return !Loaded(); };
  w.finishIdleClick = [this] {
    if (View().viewChanged != 0) RefreshViewCopy(Command().CommandState == 0);
    ReplayMouseMove();
  };
  // Stores the first corner, in pixels, in elements 0 and 1. It has to run before
  // copyBoxToClipboard, which adds the second corner in elements 2 and 3 and copies the box.
  w.noteBoxCopyCorner = [this] {
    BoxPixelCorners[0] = RoundToInt(Rx);
    BoxPixelCorners[1] = RoundToInt(Ry);
  };
  w.copyBoxToClipboard = [this] {
    BoxPixelCorners[2] = RoundToInt(Rx);
    BoxPixelCorners[3] = RoundToInt(Ry);
    frame::CopyViewBoxToClipboard(ViewPicture, BoxPixelCorners);
  };
  w.zoomToRectangle = [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The last two values are the first corner minus the second: (100, 50) and (400, 250) give
    // -300 and -200.
    SelectionBox = {x1, y1, x2, y2, x1 - x2, y1 - y2};
    ZoomToRectangle();
  };
  ConnectTraceCommands();
}

void LAYMAIN::ConnectTraceCommands() {
  EditingWindow& w = WindowHooks();
  w.pressOption = [this](int32_t index) { F_OST(static_cast<int16_t>(index)).SetValue(true); };
  w.setOptionShown = [this](int32_t index, bool visible, bool enabled) {
    F_OST(static_cast<int16_t>(index)).SetVisible(visible);
    F_OST(static_cast<int16_t>(index)).SetEnabled(enabled);
  };
  w.refreshViewCopy = [this](bool keepToolboxOnTop) { RefreshViewCopy(keepToolboxOnTop); };
  // This hook and chooseLayer differ only in the last argument of the layer menu. A LayerChosen of
  // 0 counts as no choice and gives false.
  w.chooseCopperLayer = [this](const std::string& caption) {
    PopupLayerMenu(Rx, Ry, caption, -1);
    return LayerChosen != 0;
  };
  w.chooseLayer = [this](const std::string& caption) {
    PopupLayerMenu(Rx, Ry, caption, 0);
    return LayerChosen != 0;
  };
  w.traceWidthText = [this] { return F_Tsizes.Text(); };
  // Text sizes count from 1 and list entries from 0, so size 3 selects entry 2.
  w.showTextSize = [this] { F_Tsize.SetListIndex(frame::Startup().textSize - 1); };
  w.setTraceWidth = [this](int32_t width, const std::string& text) {
    TraceWidth = width;
    F_Tsizes.SetText(text);
  };
  // Frees the metafile without calling ShowNetHighlight, unlike hideNetHighlight. Clearing the
  // handle keeps the other hooks from using the deleted metafile.
  w.dropNetHighlight = [this] {
    if (NetHighlightMetafile != 0) G_DeleteEnhMetaFile(NetHighlightMetafile);
    NetHighlightMetafile = 0;
    NetHighlightHidden = 0;
  };
  w.netHighlightShown = [this] { return NetHighlightMetafile != 0; };
  w.showHiddenNetHighlight = [this] {
    // A highlight that is already showing is left alone, since the same call is also what hides
    // it.
    if (NetHighlightMetafile == 0 || NetHighlightHidden == 0) return;
    ShowNetHighlight();
    NetHighlightHidden = 0;
  };
  w.nextNodeGuidelines = [] { return Options().nextNodeGuidelines != 0; };
  w.redrawView = [this] { RedrawView(); };
  w.clearMarkers = [this](int32_t all) { ClearMarkers(all); };
  w.placeMarker = [this](int32_t x, int32_t y, int32_t snapKind, int32_t index) {
    PlaceMarker(x, y, snapKind, index);
  };
  w.chooseSelectedNet = [this](const std::string& name) {
    F_NetList.SetText(name);
    NetList_Click();
  };
}

// A drawing context on the view as the view's own, but centred on (0, 0):
// prompts are recorded in it.
void LAYMAIN::OpenHighlightContext() {
  while (ViewContextDepth > 0) CloseViewContext();
  // Counted as a view context, so that CloseViewContext can close it.
  ViewContextDepth += 1;
  N_SetNodeView(1);
  ViewRecord record;
  record.zoom = View().viewZoom;
  record.width = RoundToInt(ViewPicture.ScaleWidth());
  record.height = RoundToInt(ViewPicture.ScaleHeight());
  record.drawMode = View().drawFlags | KRN_DRAW_DRAW;
  G_OpenDC(ViewPicture.hDC(), record);
}

void LAYMAIN::NoteEditModeForViewPort() {
  // PortMode remembers the mode last noted here, so the view port cursor is removed once per mode
  // change and not at each new command state.
  if (Command().EditMode == PortMode) return;
  PortMode = Command().EditMode;
  OpenViewPortContext();
  RemoveViewPortCursor();
  CloseViewPortContext();
}

// Selecting an edit mode from the Edit menu. While the board has no outline
// every choice gives Board Outline and the check marks stay as they are.
void LAYMAIN::SelectEditMode(int32_t index) {
  CommandFlags& c = Command();
  const int32_t previous = c.EditMode;
  UpdateBoardFrame();
  // The pattern modes hide the copper by the marks that an output run of
  // another application walks: while one works they are not changed.
  const int32_t target = Board().boardOutlineExists != 0 ? index : kModeBoardOutline;
  // With another application busy, a change from 2 to 7 stops here before any state is altered,
  // while 7 to 8 goes on.
  if (target != previous && PatternMode(target) != PatternMode(previous) && frame::AnotherAppBusy()) return;
  c.PreviousEditMode = previous;
  if (Board().boardOutlineExists != 0) {
    // Choosing the current mode again ends here. Without an outline there is no such exit, so the
    // Board Outline mode is set up anew each time.
    if (index == previous) return;
    // The previous mode may have no entry in the menu, hence the test before its check mark is
    // removed.
    if (M_FSI.Exists(previous)) M_FSI(previous).SetChecked(false);
    c.EditMode = index;
    M_FSI(index).SetChecked(true);
  } else {
    c.EditMode = kModeBoardOutline;
  }
  const int32_t mode = c.EditMode;
  // All four controls are hidden first, so each branch below only has to show those its mode uses.
  F_TypeSize.SetVisible(false);
  F_Isizes.SetVisible(false);
  F_NetList.SetVisible(false);
  F_NetH.SetVisible(false);
  SetupModeFunctions(mode);
  std::string title = M_FSI(mode).Caption();
  // Takes the access key mark out of the caption: "&Copper" would become "Copper".
  if (const size_t amp = title.find('&'); amp != std::string::npos) title.erase(amp, 1);
  frame::Titles().currentModeName = title;
  SetMessageLine(frame::ToolboxModes()[static_cast<size_t>(mode)].Hint);
  if (mode == kModeTraces || mode == kModeBoardOutline) {
    // No trace is current after the change, so DeleteErrorLabels has none to check again until one
    // is picked.
    TraceCursor().traceId = 0;
    F_TypeSize.SetVisible(true);
    F_Isizes.SetVisible(true);
  } else if (mode == kModeCopper) {
    M_LayCompSel.SetEnabled(true);
    M_LaySoldSel.SetEnabled(true);
    F_NetList.SetVisible(true);
    F_NetH.SetVisible(true);
    M_Copper.SetChecked(true);
    View().copperShown = -1;
    CopperModeEntered = -1;
    SelectBoardSymbol(3);
    CopperLayersOnly = -1;
    FillNetList();
    // Coming from a pattern mode, the redraw is left to the branch below, which first restores the
    // marks of the traces and vias.
    if (!PatternMode(previous)) RedrawView();
  }
  if (PatternMode(previous) && !PatternMode(mode)) {
    // The marks are set back and the cells hidden before the redraw, so that one redraw shows both
    // changes.
    MarkTracesAndVias(1);
    HidePlacementCells();
    RedrawView();
  } else if (PatternMode(mode)) {
    // Also reached on a change between 7 and 8. The unroutes flag is cleared before the redraw.
    MarkTracesAndVias(0);
    NetTest().UnroutesShown = 0;
    c.NetFromNetTest = 0;
    RedrawView();
  }
  // Has to follow the assignment of EditMode, which it compares with PortMode.
  NoteEditModeForViewPort();
  // The help follows the entry that was picked, even where the mode became Board Outline instead.
  frame::SetMenuHelpContext(3, index, 0, 0);
}

}  // namespace layed
