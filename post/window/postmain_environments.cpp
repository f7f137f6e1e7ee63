// The edit environments: the Edit menu's switch with the menus each
// environment enables, the environment ribbon of function buttons and the
// tool ribbon of the selected function's options, kept in step with the
// toolbox table.
#include <string>

#include "frame/help.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/toolbox_pictures.h"
#include "layout/data/view_state.h"
#include "post/editor/environments.h"
#include "post/editor/point_markers.h"
#include "post/services/layout_drawing.h"
#include "post/services/post_messages.h"
#include "post/window/artwork_display.h"
#include "post/window/postmain.h"

namespace layps {

namespace {

constexpr int32_t kEndButton = 10;
constexpr int32_t kArtwork = 1;
constexpr int32_t kFloodPointState = 80;

frame::ToolboxModeRecord& Environment(int32_t environment) {
  return frame::ToolboxModes()[static_cast<size_t>(environment)];
}

// The menus of an environment: enabled or not; the place caption's text and
// message number, none to keep it; whether the layer choices are enabled
// (else kept).
struct EnvironmentMenus {
  bool colours, templateView, templateRun, artworkView, gerberView, layoutView, layer;
  const char* placeCaption;
  const char* placeTag;
  bool layerChoices;
};

const EnvironmentMenus* MenusOf(int32_t environment) {
  static const EnvironmentMenus kArtworkMenus{
      false, false, false, true, false, false, true, "Edit Artwork Layer:", "15201", true};
  static const EnvironmentMenus kTemplateMenus{true,  true,  true,    false,   false,
                                               false, false, nullptr, nullptr, true};
  static const EnvironmentMenus kDrawingMenus{true, false, false,       false,    false,
                                              true, true,  "Place on:", "991050", false};
  static const EnvironmentMenus kCopperMenus{true, false, false,       false,    false,
                                             true, true,  "Place on:", "991050", true};
  static const EnvironmentMenus kGerberMenus{false, false, false,   false,   true,
                                             false, false, nullptr, nullptr, true};
  switch (environment) {
    case 1: return &kArtworkMenus;
    case 2:
    case 4: return &kTemplateMenus;
    case 3:
    case 6: return &kDrawingMenus;
    case 5:
    case 8: return &kCopperMenus;
    case 7: return &kGerberMenus;
    default: return nullptr;
  }
}

}  // namespace

void POSTMAIN::EnterEnvironment(int32_t index) {
  if (index == CurrentEnvironment) return;
  if (CurrentEnvironment >= 1 && CurrentEnvironment <= 8)
    M_FSI(static_cast<int16_t>(CurrentEnvironment)).SetChecked(false);
  if (CurrentEnvironment == kArtwork) {
    frame::LayerTable() = ArtworkView().savedLayers;
    frame::ApplyLayerVisibility();
  }
  CurrentEnvironment = index;
  if (index >= 1 && index <= 8) M_FSI(static_cast<int16_t>(index)).SetChecked(true);
  SetupEnvironmentRibbon(index);
  std::string caption = index >= 1 && index <= 8 ? M_FSI(static_cast<int16_t>(index)).Caption() : "";
  const size_t amp = caption.find('&');
  if (amp != std::string::npos) caption.erase(amp, 1);
  EnvironmentName = caption;
  PostTitles().operationCaption = caption;
  if (TemplateEnvironment != 0 && (index == 2 || index == 4)) return;

  // The copper symbol's items keep their drawn bits: they are design data.
  TemplateEnvironment = 0;
  GerberViewEnvironment = 0;
  LayoutDrawing().artworkEnvironment = 0;
  ClearEnvironmentFlags();
  HideToolPointMarkers();
  layed::View().drawFlags = RememberedDrawFlags;
  if (const EnvironmentMenus* m = MenusOf(index)) {
    M_Colors.SetEnabled(m->colours);
    M_TemplateView.SetEnabled(m->templateView);
    M_ExeGbrTmp.SetEnabled(m->templateRun);
    M_ArtworkView.SetEnabled(m->artworkView);
    M_GerberView.SetEnabled(m->gerberView);
    M_Vlay.SetEnabled(m->layoutView);
    M_Layer.SetEnabled(m->layer);
    if (m->placeCaption != nullptr)
      M_PlaceLayer.SetCaption(frame::GetMessageText(m->placeCaption, m->placeTag));
    if (m->layerChoices) {
      M_LayCompSel.SetEnabled(true);
      M_LaySoldSel.SetEnabled(true);
    }
  }
  switch (index) {
    case 1: EnterArtworkEnvironment(); break;
    case 2:
    case 4: EnterTemplateEnvironment(); break;
    case 3: EnterDimensionsEnvironment(); break;
    case 5: EnterCopperEnvironment(); break;
    case 6: EnterNotesEnvironment(); break;
    case 7: EnterGerberViewEnvironment(); break;
    case 8: EnterBitmapsEnvironment(); break;
    default: break;
  }
  // The artwork set-up may have gone back to the environment before it.
  if (CurrentEnvironment != index) return;
  F_NetH.SetVisible(Editor().copperEnvironment != 0);
  F_NetList.SetVisible(Editor().copperEnvironment != 0);
  SetMessageLine(index >= 0 && index <= 11 ? Environment(index).Hint : "");
  frame::SetMenuHelpContext(3, index, 0, 0);
  FallbackEnvironment = index == kArtwork ? 3 : index;
}

void POSTMAIN::SetupEnvironmentRibbon(int32_t environment) {
  if (environment < 0 || environment > 11) return;
  const frame::ToolboxModeRecord& record = Environment(environment);
  ButtonSetup += 1;
  for (int32_t i = 0; i <= 10; ++i) {
    const frame::ToolboxFunctionEntry& e = record.Functions[static_cast<size_t>(i)];
    rt::SSRibbon& button = F_FSI(i);
    button.SetDisplayProperty(4, 2);
    button.SetEnabled(e.Enabled != 0);
    frame::ShowToolboxCell(button, &P_FSI, record.FirstPicture + i, e.Hint);
    if (e.Enabled == 0) {
      button.SetVisible(false);
      continue;
    }
    button.SetVisible(true);
    button.SetValue(e.Pressed != 0);
    if (e.Pressed != 0) SetupFunctionOptions(environment, i);
  }
  ButtonSetup -= 1;
  EnableView();
}

// The buttons are set with their group numbers cleared, so that setting one
// pressed cannot release a button of the function set up before.
void POSTMAIN::SetupFunctionOptions(int32_t environment, int32_t function) {
  frame::ToolboxFunctionEntry& entry = Environment(environment).Functions[static_cast<size_t>(function)];
  entry.Options[kEndButton].Value = 0;
  ButtonSetup += 1;
  for (int32_t i = 0; i <= 10; ++i) {
    const frame::ToolboxOptionEntry& e = entry.Options[static_cast<size_t>(i)];
    rt::SSRibbon& button = F_OST(i);
    button.SetDisplayProperty(4, 2);
    frame::ShowToolboxCell(button, frame::OptionStrip(P_OST, environment), entry.FirstOptionPicture + i,
                           e.Hint);
    button.SetEnabled(e.Enabled != 0);
    button.SetGroupNumber(0);
    button.SetVisible(e.Enabled != 0);
    button.SetValue(e.Enabled != 0 && e.Value != 0);
    if (e.Enabled != 0) button.SetGroupNumber(static_cast<int16_t>(e.Group));
    // A click releases a pressed option of a group, as its function key does.
    button.SetGroupAllowAllUp(true);
  }
  ButtonSetup -= 1;
  EnableView();
}

void POSTMAIN::FSI_Click(int16_t index, int16_t value) {
  if (value == 0 || ButtonSetup != 0) return;
  SelectFunction(index);
}

void POSTMAIN::OST_Click(int16_t index) {
  if (ButtonSetup != 0) return;
  const int32_t selected = Environment(CurrentEnvironment).SelectedFunction;
  if (F_OST(index).Value()) {
    if (EditState == kFloodPointState && index == kEndButton) {
      EndConnectivityCheck();
      ButtonSetup += 1;
      F_OST(kEndButton).SetValue(false);
      ButtonSetup -= 1;
      RedrawScreen();
      return;
    }
    if (EditState != 0) {
      // The running state's band takes the button at the pointer.
      ReplayMouseMove();
    } else if (index == kEndButton) {
      // Ending with no tool running does not stay down.
      ButtonSetup += 1;
      F_OST(kEndButton).SetValue(false);
      ButtonSetup -= 1;
    }
  }
  const bool pressed = F_OST(index).Value();
  if (pressed) frame::SetMenuHelpContext(3, CurrentEnvironment, selected + 1, index + 1);
  RecordOption(index, pressed);
  // The relieve tool's option 6 of the artwork environment leaves only
  // option 1 among its neighbours.
  if (CurrentEnvironment == kArtwork && F_FSI(1).Value() && index == 6) {
    for (int16_t k : {0, 2, 3, 5}) F_OST(k).SetVisible(!pressed);
    if (pressed) {
      F_OST(5).SetValue(false);
      F_OST(1).SetValue(true);
    }
  }
  EnableView();
}

// Ends or cancels the running tool.
void POSTMAIN::PressEndButton() { F_OST(kEndButton).SetValue(true); }

// What the pointer moved goes back, a new item still following it goes. An
// end that leads into a follow-on state ends that one too.
void POSTMAIN::EndCommandBeforeClose() {
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds && EditState != 0; ++round) {
    F_OST(kEndButton).SetValue(false);
    PressEndButton();
  }
  F_OST(kEndButton).SetValue(false);
}

void POSTMAIN::ConnectEnvironmentHandlers() {
  M_FSI.On(&rt::Menu::Click, [this](int16_t i) { EnterEnvironment(i); });
  F_FSI.On(&rt::SSRibbon::Click, [this](int16_t i, int16_t value) { FSI_Click(i, value); });
  F_OST.On(&rt::SSRibbon::Click, [this](int16_t i, int16_t) { OST_Click(i); });
  ConnectRibbonHints();
  for (int32_t i = 0; i <= 10; ++i) F_FSI(i).SetGroupNumber(1);
}

}  // namespace layps
