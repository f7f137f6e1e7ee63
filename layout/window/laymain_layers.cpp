// The Layer menu: the board side and the current layer of each side, also
// popped up at the cursor when an edit mode asks for a layer; and the menu
// commands that only open a dialog of another part or the help file.
#include <string>
#include <vector>

#include "frame/app_registry.h"
#include "frame/help.h"
#include "frame/settings.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/automation/dialogs/laytdrp.h"
#include "layout/data/view_state.h"
#include "layout/dialogs/layvpstk.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"

namespace layed {

namespace {

// The solder-side list runs from layer 31 down to 16: entry j is layer 47 - j.
constexpr int32_t kSolderEntrySum = 47;
constexpr int32_t kFirstCopper = KRN_LAYER_COMPONENT_SIDE, kLastCopper = KRN_LAYER_SOLDER_SIDE;

}  // namespace

void LAYMAIN::SelectSide(int32_t side) {
  frame::SetMenuHelpContext(2, side == 0 ? 0 : 4, 0, 0);
  View().layerSide = side;
  M_LayComp.SetChecked(side == 0);
  M_LaySold.SetChecked(side == 1);
  frame::ApplyLayerVisibility();
  LayerChosen = -1;
}

void LAYMAIN::SelectLayer(int32_t layer, int32_t side) {
  frame::SetMenuHelpContext(2, side == 0 ? 3 : 5, 1, 0);
  frame::LayerTable()[static_cast<size_t>(layer)].Shown = 1;
  frame::ApplyLayerVisibility();
  int32_t& current = frame::Startup().currentLayers[static_cast<size_t>(side)];
  if (side == 0) {
    if (M_SelLayC.Exists(current)) M_SelLayC(current).SetChecked(false);
    M_SelLayC(layer).SetChecked(true);
  } else {
    if (M_SelLayS.Exists(kSolderEntrySum - current)) M_SelLayS(kSolderEntrySum - current).SetChecked(false);
    M_SelLayS(kSolderEntrySum - layer).SetChecked(true);
  }
  current = layer;
  View().layerSide = side;
  M_LayComp.SetChecked(side == 0);
  M_LaySold.SetChecked(side == 1);
  LayerChosen = -1;
}

void LAYMAIN::PopupLayerMenu(double x, double y, const std::string& caption, int32_t copperOnly) {
  const std::string kept = M_PlaceLayer.Caption();
  // A side entry makes that side's current layer the chosen one: it goes
  // with the layers while that layer is not a copper layer.
  const auto& current = frame::Startup().currentLayers;
  const auto copper = [](int32_t layer) { return layer >= kFirstCopper && layer <= kLastCopper; };
  std::vector<rt::Menu*> nonCopper = {&M_SelLayC(0), &M_SelLayC(1), &M_SelLayS(16), &M_SelLayS(17)};
  if (!copper(current[0])) nonCopper.push_back(&M_LayComp);
  if (!copper(current[1])) nonCopper.push_back(&M_LaySold);
  if (copperOnly != 0)
    for (rt::Menu* m : nonCopper) m->SetEnabled(false);
  M_PlaceLayer.SetCaption(caption);
  LayerChosen = 0;
  ShowPopupAt(M_Layer, x, y);
  M_PlaceLayer.SetCaption(kept);
  if (copperOnly != 0)
    for (rt::Menu* m : nonCopper) m->SetEnabled(true);
}

void LAYMAIN::ConnectLayerHandlers() {
  M_LayComp.Click.connect([this] { SelectSide(0); });
  M_LaySold.Click.connect([this] { SelectSide(1); });
  M_SelLayC.On(&rt::Menu::Click, [this](int16_t i) { SelectLayer(i, 0); });
  M_SelLayS.On(&rt::Menu::Click, [this](int16_t i) { SelectLayer(kSolderEntrySum - i, 1); });
  M_ViaPstack.Click.connect([this] {
    frame::SetMenuHelpContext(3, 10, 0, 0);
    // Every via of the type shows its new pads at once.
    if (!frame::AnotherAppBusy() && ShowViaPadStackDialog()) RedrawView();
  });
  M_TearDrop.Click.connect([] {
    frame::SetMenuHelpContext(4, 4, 0, 0);
    ShowTearDropDialog();
  });
  M_Help.Click.connect(
      [] { frame::CallWinHelp(frame::Settings().programDirectory + "\\QRTLAYED.HLP", 3, "Qarto32"); });
}

}  // namespace layed
