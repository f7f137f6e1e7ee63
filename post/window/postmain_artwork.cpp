// The artwork environment: its set-up over the Define Artworks dialog, the
// View menu's artwork toggles, and the ribbon rules that follow the artwork
// shown (the connectivity check's options, the relieve editing functions).
#include "frame/help.h"
#include "frame/menu_profile.h"
#include "frame/system_tables.h"
#include "post/gerber/postgbra.h"
#include "post/services/artworks.h"
#include "post/services/design_context.h"
#include "post/services/display_tables.h"
#include "post/services/host_services.h"
#include "post/services/layout_drawing.h"
#include "post/window/artwork_display.h"
#include "post/window/postmain.h"

namespace layps {

namespace {

constexpr int32_t kArtwork = 1;
constexpr int32_t kConnectivityFunction = 8;
constexpr int32_t kCentrelines = 160;

}  // namespace

// Swaps the global layer table for the artwork's own, resets the view toggles together with their
// check marks, then lets ChooseArtwork pick what is shown. The current table must be copied to
// savedLayers before it is overwritten, or its settings are lost.
void POSTMAIN::EnterArtworkEnvironment() {
  ArtworkViewState& v = ArtworkView();
  v.savedLayers = frame::LayerTable();
  frame::LayerTable() = v.artworkLayers;
  frame::ApplyLayerVisibility();
  SelectSpecialSymbol(2);
  SelectColourSet(1, -1);
  LayoutDrawing().artworkEnvironment = -1;
  v.relieveItemsDrawn = false;
  v.blackBackground = false;
  v.panelOverview = false;
  LayoutDrawing().centrelines = 0;
  M_ArtNegative.SetChecked(false);
  M_PanelOverview.SetChecked(false);
  M_ArtThin.SetChecked(false);
  for (rt::Menu* m : {&M_LoadBnotes, &M_SaveBnotes, &M_LoadTnotes, &M_SaveTnotes}) m->SetEnabled(false);
  ShowRelieveEditRibbons(false);
  // Non-zero makes ShortcutsHeld() true, so shortcuts stay held until ChooseArtwork returns,
  // including when it falls back to another environment.
  OperationFlag = -1;
  ChooseArtwork();
  OperationFlag = 0;
}

void POSTMAIN::ChooseArtwork() {
  ArtworkDialogExecute() = false;
  F_FSI(kConnectivityFunction).SetValue(true);
  POSTGBRA& dialog = rt::Default<POSTGBRA>();
  ShowDialogModal(dialog);
  if (dialog.Loaded()) dialog.Unload();
  // With no artwork left there is nothing to show, so the window leaves for the fall-back
  // environment and the layer selection below is skipped.
  if (ArtworkCount() == 0) {
    EnterEnvironment(FallbackEnvironment);
    RedrawBtn_Click();
    return;
  }
  const int32_t layer = SelectedArtworkLayer();
  // The layer is shown by raising its menu entry's Click, as if the user had picked it. Entries 16
  // to 31 run in reverse layer order: layer 16 raises entry 31, layer 31 raises entry 16.
  if (layer >= 16 && layer <= 31)
    M_SelLayS(static_cast<int16_t>(47 - layer)).Click.raise();
  else if (layer >= 0 && layer <= 15)
    M_SelLayC(static_cast<int16_t>(layer)).Click.raise();
  else
    RedrawScreen();
}

void POSTMAIN::ShowArtworkOptionRibbons(int32_t artworkIndex) {
  const int32_t poured = Artworks()[static_cast<size_t>(artworkIndex)].copperPourAreas;
  auto& options = frame::ToolboxModes()[kArtwork].Functions[kConnectivityFunction].Options;
  // The pour count serves as the flag: any non-zero count enables options 0 to 2. The table is
  // updated even when function 8 is not pressed; the buttons only while it is.
  for (size_t i = 0; i <= 2; ++i) options[i].Enabled = poured;
  if (F_FSI(kConnectivityFunction).Value())
    for (int16_t i = 0; i <= 2; ++i) F_OST(i).SetVisible(poured != 0);
}

void POSTMAIN::ShowRelieveEditRibbons(bool shown) {
  for (int16_t i = 0; i <= 5; ++i) F_FSI(i).SetVisible(shown);
  // Follows relieveItemsDrawn, not `shown`, so callers must set that flag first.
  M_OAmaskEdit.SetEnabled(ArtworkView().relieveItemsDrawn);
}

void POSTMAIN::ConnectArtworkMenus() {
  ArtworkViewState& v = ArtworkView();
  const auto toggle = [this](bool& on, rt::Menu& menu, int32_t sub) {
    if (sub != 0) frame::SetMenuHelpContext(6, 2, sub, 0);
    on = !on;
    menu.SetChecked(on);
    RedrawScreen();
  };
  M_ArtThin.Click.connect([this] {
    frame::SetMenuHelpContext(6, 2, 1, 0);
    int32_t& centrelines = LayoutDrawing().centrelines;
    // XOR flips between 0 and 160, and only exactly 160 shows the check mark.
    centrelines ^= kCentrelines;
    M_ArtThin.SetChecked(centrelines == kCentrelines);
    RedrawScreen();
  });
  M_ArtNegative.Click.connect([&v, toggle, this] { toggle(v.blackBackground, M_ArtNegative, 0); });
  M_OAmaskEdit.Click.connect([&v, toggle, this] { toggle(v.relieveEditView, M_OAmaskEdit, 2); });
  M_PanelOverview.Click.connect([&v, toggle, this] { toggle(v.panelOverview, M_PanelOverview, 8); });
  M_Aholes.Click.connect([&v, this] {
    frame::SetMenuHelpContext(6, 2, 3, 0);
    v.centreHoles = !v.centreHoles;
    M_Aholes.SetChecked(v.centreHoles);
    for (int16_t i = 1; i <= 3; ++i) M_AholS(i).SetEnabled(v.centreHoles);
    RedrawScreen();
  });
  M_AholS.On(&rt::Menu::Click, [&v, this](int16_t i) {
    frame::SetMenuHelpContext(6, 2, 3 + i, 0);
    v.holeDivisor = i;
    // The three entries act as a radio group: choosing 2 sets the divisor to 2 and unchecks 1 and
    // 3.
    for (int16_t k = 1; k <= 3; ++k) M_AholS(k).SetChecked(k == i);
    RedrawScreen();
  });
}

}  // namespace layps
