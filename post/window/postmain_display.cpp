// The View menu's Layout toggles and the Preferences' layer order: each
// changes one display setting, keeps its check mark in step and repaints
// (nodes and ratsnest draw straight into the view); and the Layer menu's
// choice of the active layer on either side.
#include "frame/app_registry.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/view_state.h"
#include "layout/dialogs/layactiv.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "post/editor/environments.h"
#include "post/services/artworks.h"
#include "post/services/display_tables.h"
#include "post/services/host_services.h"
#include "post/services/hr_pads.h"
#include "post/services/layout_drawing.h"
#include "post/window/artwork_display.h"
#include "post/window/postmain.h"

namespace layps {

namespace {

// Handles the menu clicks that change what the view shows and which layer is active. Most toggles
// follow one path: set the help context, remove the rubber band, change the setting, set the check
// mark, then call RedrawScreen. Nodes and the ratsnest being switched on are instead drawn between
// OpenViewContext and CloseViewContext. Layer choices from both sides meet in SelectActiveLayer,
// which updates the layer table, the menu marks and the remembered layer of the side.
// ConnectDisplayToggles ties the menus to these methods.
constexpr int32_t kArtwork = 1;

}  // namespace

// Works on settings that hold -1 for shown and 0 for hidden. With keepOn the result is -1 whatever
// the old value, so a click cannot hide the kind of item that is being edited.
void POSTMAIN::ToggleLayoutDisplay(int32_t& shown, rt::Menu& menu, int32_t sub, int32_t subsub, bool keepOn) {
  frame::SetMenuHelpContext(6, 1, sub, subsub);
  RemoveRubberBand();
  shown = keepOn || shown == 0 ? -1 : 0;
  menu.SetChecked(shown != 0);
  RedrawScreen();
}

// The base draw mode's bit flipped and remembered across environments.
void POSTMAIN::ToggleDrawFlag(int32_t bit, rt::Menu& menu, int32_t sub, bool checkedWhenSet) {
  frame::SetMenuHelpContext(6, 1, sub, 0);
  RemoveRubberBand();
  // The reference goes straight to the live flags, so the copy in RememberedDrawFlags must be
  // taken after the flip. EnterEnvironment loads the flags from that copy, and a stale one would
  // undo the toggle at the next switch.
  int32_t& flags = layed::View().drawFlags;
  flags ^= bit;
  RememberedDrawFlags = flags;
  // With checkedWhenSet false the mark is the opposite of the bit: M_TrueSize is checked while
  // KRN_DRAW_THIN is clear.
  menu.SetChecked(((flags & bit) != 0) == checkedWhenSet);
  RedrawScreen();
}

// Drawn straight into the view: the cached picture stays as it was.
void POSTMAIN::ToggleNodes() {
  if (frame::IsViewLocked() != 0) return;
  int32_t& shown = layed::View().nodesShown;
  OpenViewContext();
  // Showing and hiding end in the same N_DrawAllNodes call. Hiding differs only in the draw mode
  // set beforehand, so the mode has to be chosen while shown still holds the old state.
  if (shown != 0) {
    G_SetDrawMode(6);
    M_Nodes.SetChecked(false);
  } else {
    M_Nodes.SetChecked(true);
  }
  // Swaps 0 and 1. The -1 that other toggles store would become -2 here and still count as shown.
  shown ^= 1;
  N_SetNodeView(1);
  N_DrawAllNodes(1);
  CloseViewContext();
  frame::SetMenuHelpContext(6, 1, 4, 0);
}

// Hiding needs a full repaint, while showing only adds the net lines to the picture already in the
// view.
void POSTMAIN::ToggleRatsnest() {
  if (frame::IsViewLocked() != 0) return;
  int32_t& shown = layed::View().ratsnestShown;
  frame::SetMenuHelpContext(6, 1, 5, 0);
  if (shown != 0) {
    RemoveRubberBand();
    M_Ratsnest.SetChecked(false);
    shown = 0;
    RedrawScreen();
    return;
  }
  shown = 1;
  OpenViewContext();
  G_SetDrawMode(layed::View().drawFlags | 4);
  G_SetColor(66);
  M_Ratsnest.SetChecked(true);
  // The search moves the cursor on by itself, so the same call serves as start and step. A result
  // of zero or less ends the loop.
  int32_t cursor = OM_GetFirst(DB_NetMap());
  for (int32_t net = OM_SearchMask(DB_NetMap(), cursor, 1, 1); net > 0;
       net = OM_SearchMask(DB_NetMap(), cursor, 1, 1))
    N_DrawNetRatsnest(net, 0, 1);
  CloseViewContext();
  // The copy is taken after the ratsnest is drawn and the context closed, so a later
  // RestoreViewFromCopy brings the lines back too.
  TakeViewCopy();
  layed::View().viewChanged = 0;
}

void POSTMAIN::ShowActiveLayers() {
  frame::SetMenuHelpContext(7, 1, 0, 0);
  // The dialog is handed this flag. It is cleared first so that an old cancel cannot suppress the
  // repaint, and cleared again at the end so that this one does not linger.
  layed::View().redrawCancelled = 0;
  if (RubberBandMetafile != 0) {
    OpenViewContext();
    RemoveRubberBand();
    CloseViewContext();
  }
  // The layout editor's dialog over this library's layer table.
  layed::LAYACTIV form(layed::View().redrawCancelled);
  ShowDialogModal(form);
  if (layed::View().redrawCancelled == 0) RedrawScreen();
  layed::View().redrawCancelled = 0;
}

// Expects a layer from 0 to 31 and a side of 0 or 1, since both index tables without a check.
// SelectedArtwork stays 0 outside the artwork environment.
void POSTMAIN::SelectActiveLayer(int32_t layer, int32_t side) {
  SelectedArtwork = 0;
  auto& layers = frame::LayerTable();
  auto& artworkLayers = ArtworkView().artworkLayers;
  const bool artwork = CurrentEnvironment == kArtwork;
  if (artwork) {
    // The artwork environment shows one layer alone, so every other one is hidden in both tables.
    // EnterEnvironment puts the saved layer table back on leaving.
    for (size_t i = 0; i < 32; ++i) {
      layers[i].Shown = 0;
      artworkLayers[i].Shown = 0;
    }
    artworkLayers[static_cast<size_t>(layer)].Shown = 1;
    SelectedArtwork = ArtworkOfLayer(layer);
  }
  layers[static_cast<size_t>(layer)].Shown = 1;
  frame::ApplyLayerVisibility();
  auto& current = frame::Startup().currentLayers;
  if (side == 0) {
    // The remembered layer is checked against its side's range before it picks a menu entry, so a
    // value outside it unchecks nothing.
    if (current[0] >= 0 && current[0] <= 15) M_SelLayC(static_cast<int16_t>(current[0])).SetChecked(false);
    M_SelLayC(static_cast<int16_t>(layer)).SetChecked(true);
  } else {
    // The entries of this side run in reverse: layer 31 is entry 47 - 31 = 16 and layer 16 is
    // entry 31.
    if (current[1] >= 16 && current[1] <= 31)
      M_SelLayS(static_cast<int16_t>(47 - current[1])).SetChecked(false);
    M_SelLayS(static_cast<int16_t>(47 - layer)).SetChecked(true);
  }
  // Stored only now, because unchecking the old entry above needs the previous layer.
  current[static_cast<size_t>(side)] = layer;
  layed::View().layerSide = side;
  M_LayComp.SetChecked(side == 0);
  M_LaySold.SetChecked(side == 1);
  if (artwork) {
    RedrawBusy = -1;  // no paint meanwhile
    BuildHrPadSymbol(Artworks()[static_cast<size_t>(SelectedArtwork)]);
    RedrawBusy = 0;
    RedrawScreen();
    // Zero means that no artwork was found for the layer. The layer stays selected, and the user
    // gets a beep and a message with its name.
    if (SelectedArtwork == 0) {
      rt::Beep();
      SetMessageLine(frame::GetMessageText("Artwork of layer: ", "1588") +
                     artworkLayers[static_cast<size_t>(layer)].Name +
                     frame::GetMessageText(" not selected.", "15310"));
    }
  }
  // PopupLayerMenu clears this flag before its popup and returns it afterwards, so it must be set
  // on each completed choice.
  LayerChosen = true;
}

// Does nothing unless the artwork environment is current and an artwork is shown. OperationFlag is
// raised only while the symbol is being built.
void POSTMAIN::RebuildShownReliefPads() {
  if (CurrentEnvironment != 1 || ArtworkView().currentArtwork == 0) return;
  OperationFlag = -1;
  BuildHrPadSymbol(Artworks()[static_cast<size_t>(ArtworkView().currentArtwork)]);
  OperationFlag = 0;
}

// Selects the layer last used on that side again, so switching sides does not lose the choice.
void POSTMAIN::SelectLayerOfSide(int32_t side) {
  frame::SetMenuHelpContext(2, side == 0 ? 2 : 4, 0, 0);
  SelectActiveLayer(frame::Startup().currentLayers[static_cast<size_t>(side)], side);
}

void POSTMAIN::ConnectDisplayToggles() {
  M_TrueSize.Click.connect([this] { ToggleDrawFlag(KRN_DRAW_THIN, M_TrueSize, 2, false); });
  M_PadFrame.Click.connect([this] { ToggleDrawFlag(KRN_DRAW_PAD_FRAMES, M_PadFrame, 3, true); });
  M_Mirror.Click.connect([this] { ToggleDrawFlag(KRN_DRAW_MIRRORED, M_Mirror, 6, true); });
  M_ViewHolesL.Click.connect([this] { ToggleLayoutDisplay(LayoutHolesShown, M_ViewHolesL, 7, 0, false); });
  // The environment is read at each click, not when the handler is connected, so keepOn follows
  // the current environment.
  M_Copper.Click.connect([this] {
    ToggleLayoutDisplay(layed::View().copperShown, M_Copper, 8, 0, Editor().copperEnvironment != 0);
  });
  M_Notes.Click.connect(
      [this] { ToggleLayoutDisplay(NotesShown, M_Notes, 9, 0, Editor().notesEnvironment != 0); });
  M_Bitmaps.Click.connect(
      [this] { ToggleLayoutDisplay(BitmapsShown, M_Bitmaps, 10, 0, CurrentEnvironment == 8); });
  M_Dims.Click.connect(
      [this] { ToggleLayoutDisplay(DimensionsShown, M_Dims, 11, 0, Editor().dimensionsEnvironment != 0); });
  M_Mono.Click.connect([this] {
    frame::SetMenuHelpContext(6, 1, 11, 1);
    RemoveRubberBand();
    DisplayMode ^= 8;
    // The colour set is selected after the mode bit changes and before the repaint that uses it.
    SelectColourSet(0, -1);
    M_Mono.SetChecked((DisplayMode & 8) != 0);
    RedrawScreen();
  });
  M_PlayerTop.Click.connect([this] {
    frame::SetMenuHelpContext(4, 4, 0, 0);
    RemoveRubberBand();
    int32_t& onTop = layed::View().activeLayerOnTop;
    onTop ^= 1;
    M_PlayerTop.SetChecked(onTop != 0);
    RedrawScreen();
  });
  M_LayerSq.Click.connect([this] {
    frame::SetMenuHelpContext(4, 5, 0, 0);
    RemoveRubberBand();
    int32_t& stacked = layed::View().stackedLayers;
    stacked ^= 2;
    M_LayerSq.SetChecked(stacked != 0);
    RedrawScreen();
  });
  M_Nodes.Click.connect([this] { ToggleNodes(); });
  M_Ratsnest.Click.connect([this] { ToggleRatsnest(); });
  M_ActiveLayers.Click.connect([this] { ShowActiveLayers(); });
  M_LayComp.Click.connect([this] { SelectLayerOfSide(0); });
  M_LaySold.Click.connect([this] { SelectLayerOfSide(1); });
  M_SelLayC.On(&rt::Menu::Click, [this](int16_t i) {
    frame::SetMenuHelpContext(2, 3, 1, 0);
    SelectActiveLayer(i, 0);
  });
  // Turns the entry number back into a layer, the reverse of the mapping in SelectActiveLayer:
  // entry 16 gives 47 - 16 = 31.
  M_SelLayS.On(&rt::Menu::Click, [this](int16_t k) {
    frame::SetMenuHelpContext(2, 5, 1, 0);
    SelectActiveLayer(47 - k, 1);
  });
}

}  // namespace layps
