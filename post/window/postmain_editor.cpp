// The item editor's calls into the window: the view's drawing and copy,
// the ribbons and menus it locks, the pointer, the box copy and zoom, the
// set-ups' menus and layers, and the connectivity check's clicks.
#include <algorithm>

#include "frame/box_copy.h"
#include "frame/window_services.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/screen.h"
#include "platform/runtime/win32/win32.h"
#include "post/checks/item_dialogs.h"
#include "post/editor/edit_window.h"
#include "post/editor/item_feedback.h"
#include "post/editor/point_markers.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/hr_pads.h"
#include "post/services/output_constants.h"
#include "post/window/artwork_display.h"
#include "post/window/postmain.h"

namespace layps {

// Fills the callback tables through which the item editor and the shared editing core reach this
// window, so that neither needs to know POSTMAIN. Edit state and the end request are reset first,
// then the hooks of EditWindow are assigned, and last those of WindowHooks, some of which are
// copies of the former. Many hooks capture this window and read its state when called, so they
// must not be called once it is gone. PopupLayerMenu serves the layer question for both tables.
void POSTMAIN::ConnectItemEditor() {
  EditVars() = PostEditVars{};
  layed::Command().EndRequest = 0;
  PostEditWindow& w = EditWindow();
  w.beginViewDrawing = [this] { OpenViewContext(); };
  w.endViewDrawing = [this] { CloseViewContext(); };
  // Open and close calls are counted, and any depth above zero means that drawing is in progress.
  w.drawingOpen = [this] { return ViewContextDepth > 0; };
  w.viewDC = [this] { return ViewPicture.hDC(); };
  w.recaptureViewCopy = [this] {
    PutOnTop(true);
    TakeViewCopy();
    PutOnTop(false);
  };
  w.redrawScreen = [this] { RedrawScreen(); };
  w.setDisplayUnit = [this](int32_t unit) { SetDisplayUnit(unit, M_Inches, M_Mm); };
  w.setMessageLine = [this](const std::string& text) { SetMessageLine(text); };
  w.enableMainMenus = [this](bool enabled) {
    for (rt::Menu* m : {&M_Edit, &M_File, &M_Gerber, &M_Drill, &M_PickPlace}) m->SetEnabled(enabled);
  };
  w.enableViewMenus = [this](bool enabled) {
    M_View.SetEnabled(enabled);
    M_Layer.SetEnabled(enabled);
  };
  w.enableToolRibbon = [this](bool enabled) { F_FSIPan.SetEnabled(enabled); };
  w.toolDown = [this](int32_t k) { return F_FSI(static_cast<int16_t>(k)).Value(); };
  w.pressTool = [this](int32_t k) {
    // A button already down raises no Click: the tool is selected all the same.
    if (F_FSI(static_cast<int16_t>(k)).Value())
      FSI_Click(static_cast<int16_t>(k), 1);
    else
      F_FSI(static_cast<int16_t>(k)).SetValue(true);
  };
  w.optionDown = [this](int32_t k) { return F_OST(static_cast<int16_t>(k)).Value(); };
  w.setOption = [this](int32_t k, bool down) { F_OST(static_cast<int16_t>(k)).SetValue(down); };
  w.showOption = [this](int32_t k, bool shown) { F_OST(static_cast<int16_t>(k)).SetVisible(shown); };
  w.setViewCursor = [this](int32_t flag) { frame::SetViewCursor(ViewPicture, flag); };
  w.replayMouseMove = [this] { ReplayMouseMove(); };
  w.pointerPixel = [this] { return std::pair{Rx, Ry}; };
  w.currentEnvironment = [this] { return CurrentEnvironment; };
  w.copyBoxToClipboard = [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    frame::CopyViewBoxToClipboard(ViewPicture, {x1, y1, x2, y2});
  };
  // The box is stored even when it has no width or height, but only a real area is zoomed. The
  // last two fields are first minus second corner: x from 100 to 400 stores -300.
  w.zoomToBox = [this](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    SelectionBox = {x1, y1, x2, y2, x1 - x2, y1 - y2};
    if (x1 == x2 || y1 == y2) return;
    ZoomToRectangle();
  };
  // Only switches a display on and checks its menu entry. It does not repaint, so the caller has
  // to ask for that.
  w.showDisplay = [this](DisplaySwitch s) {
    switch (s) {
      case DisplaySwitch::kCopper:
        layed::View().copperShown = -1;
        M_Copper.SetChecked(true);
        break;
      case DisplaySwitch::kNotes:
        NotesShown = -1;
        M_Notes.SetChecked(true);
        break;
      case DisplaySwitch::kDimensions:
        DimensionsShown = -1;
        M_Dims.SetChecked(true);
        break;
      case DisplaySwitch::kBitmaps:
        BitmapsShown = -1;
        M_Bitmaps.SetChecked(true);
        break;
      case DisplaySwitch::kHoles:
        LayoutHolesShown = -1;
        M_ViewHolesL.SetChecked(true);
        break;
    }
  };
  // Four kinds are read from their check marks, which works because ToggleLayoutDisplay and
  // showDisplay set mark and value together. Holes are read from the value itself.
  w.displayShown = [this](DisplaySwitch s) {
    switch (s) {
      case DisplaySwitch::kCopper: return M_Copper.Checked();
      case DisplaySwitch::kNotes: return M_Notes.Checked();
      case DisplaySwitch::kDimensions: return M_Dims.Checked();
      case DisplaySwitch::kBitmaps: return M_Bitmaps.Checked();
      case DisplaySwitch::kHoles: return LayoutHolesShown != 0;
    }
    return false;
  };
  w.enableNotesEntries = [this](bool board, bool templ) {
    M_LoadBnotes.SetEnabled(board);
    M_SaveBnotes.SetEnabled(board);
    M_LoadTnotes.SetEnabled(templ);
    M_SaveTnotes.SetEnabled(templ);
  };
  // Raises the menu clicks so that the choice runs through SelectActiveLayer like a user's. Entry
  // 0 is layer 0 and entry 16 is layer 47 - 16 = 31. The click on M_LayComp comes last, which
  // leaves side 0 active with layer 0. The layer choices are then disabled until an environment
  // that allows them is entered.
  w.selectDrawingLayers = [this] {
    M_SelLayC(0).Click.raise();
    M_SelLayS(16).Click.raise();
    M_LayComp.Click.raise();
    M_LayCompSel.SetEnabled(false);
    M_LaySoldSel.SetEnabled(false);
  };
  w.clickConnectivityPoint = [this](int32_t x, int32_t y) { ClickConnectivityPoint(x, y); };
  w.endConnectivityCheck = [this] { EndConnectivityCheck(); };
  ConnectArtworkTools();
  w.artworkCentrelines = [this] { return M_ArtThin.Checked(); };
  w.artworkShown = [] { return ArtworkView().currentArtwork != 0; };
  // With reliefEditOnly the marks are rebuilt only while the relieve edit view is on.
  // OperationBusy is raised just for the build and must be cleared after it.
  w.rebuildReliefMarks = [this](bool reliefEditOnly) {
    const ArtworkViewState& a = ArtworkView();
    if (CurrentEnvironment != 1 || a.currentArtwork == 0 || (reliefEditOnly && !a.relieveEditView)) return;
    EditVars().OperationBusy = -1;
    BuildHrPadSymbol(Artworks()[static_cast<size_t>(a.currentArtwork)]);
    EditVars().OperationBusy = 0;
  };
  // The binding is a local object, but the addresses in it point to state that outlives this call.
  // The remaining members are callbacks into the window.
  w.loadItemDialog = [this] {
    PostItemEditBinding b;
    b.ownerSymbol = &SpecialSymbols().edited;
    b.itemIndex = &EditVars().EditItemIndex;
    b.refreshOnActivate = &EditVars().ItemDialogRefresh;
    b.environment = [this] { return CurrentEnvironment; };
    b.bitmapMailbox = [this](const std::string& word) { F_Bitm.SetText(word); };
    b.enableUnitMenu = [this](bool enabled) { M_UnitMenu.SetEnabled(enabled); };
    b.pressLastOption = [this] { F_OST(10).SetValue(true); };
    // Set before the window is loaded, so that the dialog finds the refresh request from the
    // start.
    EditVars().ItemDialogRefresh = true;
    LoadItemPropertyWindow(b);
  };
  w.unloadItemDialog = [] { UnloadItemPropertyWindow(); };
  w.restoreViewCopyOnTop = [this] {
    PutOnTop(true);
    RestoreViewFromCopy();
  };

  w.currentNet = [this] { return static_cast<int32_t>(rt::Val(SelectedNetId)); };
  // The list's handler is called directly after the text is set, so the new net takes effect at
  // once.
  w.chooseNet = [this](const std::string& name) {
    F_NetList.SetText(name);
    NetList_Click();
  };
  // The popup leaves its answer in YesNoAnswer, which is read only after the call has returned.
  w.askYesNoAtPointer = [this](const std::string& question) {
    AskYesNoByPopup(question, Rx, Ry);
    return YesNoAnswer;
  };
  w.chooseLayer = [this](const std::string& caption, bool copperOnly) {
    return PopupLayerMenu(caption, copperOnly);
  };

  // The editing core's end button, options, drawing, markers and cross-hair
  // readout, for the bands and the Copper mode's routines the item editor
  // shares.
  layed::EditingWindow& core = layed::WindowHooks();
  core.endButtonDown = [this] { return F_OST(10).Value(); };
  core.releaseEndButton = [this] { F_OST(10).SetValue(false); };
  core.showCursorCoordinates = [this](int32_t x, int32_t y) { ShowCursorPosition(x, y); };
  // Takes over the handler assigned to w above, as do several hooks below, so those assignments
  // have to come first.
  core.optionDown = w.optionDown;
  core.releaseOption = [this](int32_t k) { F_OST(static_cast<int16_t>(k)).SetValue(false); };
  core.pressOption = [this](int32_t k) { F_OST(static_cast<int16_t>(k)).SetValue(true); };
  core.openViewContext = w.beginViewDrawing;
  core.closeViewContext = w.endViewDrawing;
  core.redrawView = w.redrawScreen;
  core.restoreViewFromCopy = [this] { RestoreViewFromCopy(); };
  // Text sizes count from 1 and list entries from 0, so size 3 selects entry 2.
  core.showTextSize = [this] { F_Tsize.SetListIndex(CurrentTextSize() - 1); };
  core.setMessageLine = w.setMessageLine;
  // Any nonzero argument is turned into -1, the value used for clearing all markers: 5 becomes -1,
  // and 0 stays 0.
  core.clearMarkers = [](int32_t all) { ClearPointMarkers(all == 0 ? 0 : -1); };
  // CopperLayersOnly is read when the question is asked, so a change made after connecting still
  // counts.
  core.chooseCopperLayer = [this](const std::string& caption) {
    return PopupLayerMenu(caption, EditVars().CopperLayersOnly != 0);
  };
  // The net number is ignored, and only the drawing callback goes into the info overlay.
  core.recordNetHighlight = [](int32_t, const std::function<void()>& draw) { RecordInfoOverlay(draw); };
}

// Shows the Layer menu at the pointer and returns whether a layer was picked; the layer itself
// ends up in the state that SelectActiveLayer sets. It relies on ShowPopupAt returning only after
// the menu's click has been handled.
bool POSTMAIN::PopupLayerMenu(const std::string& caption, bool copperOnly) {
  // The caption is borrowed for the question, so the environment's own text is kept and put back
  // afterwards.
  const std::string kept = M_PlaceLayer.Caption();
  // By the 47 - k mapping these entries stand for layers 0, 1, 31 and 30, the two outermost
  // numbers at each end of the table.
  rt::Menu* const nonCopper[] = {&M_SelLayC(0), &M_SelLayC(1), &M_SelLayS(16), &M_SelLayS(17)};
  if (copperOnly)
    for (rt::Menu* m : nonCopper) m->SetEnabled(false);
  M_PlaceLayer.SetCaption(caption);
  // Cleared just before the popup, or an earlier choice would be reported when the user closes the
  // menu without picking.
  LayerChosen = false;
  ShowPopupAt(M_Layer, Rx, Ry);
  M_PlaceLayer.SetCaption(kept);
  if (copperOnly)
    for (rt::Menu* m : nonCopper) m->SetEnabled(true);
  return LayerChosen;
}

}  // namespace layps
