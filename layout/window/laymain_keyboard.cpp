// The layout editor's part of the view window's keyboard: Esc cancels a
// running clearance check or ends the tool, Shift+Q, T and W clear error
// labels, run the integrity check and clear the error markers, and F-keys in
// the modes that share their options among all functions set them there.
#include <string>

#include "frame/app_registry.h"
#include "frame/menu_profile.h"
#include "layout/data/editor_options.h"
#include "layout/data/integrity_check.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/editing/command_state.h"
#include "layout/verify/check_markers.h"
#include "layout/verify/clearance_check.h"
#include "layout/window/laymain.h"

namespace layed {

namespace {

constexpr int16_t kEndButton = 10;

}  // namespace

int32_t LAYMAIN::ToolboxMode() const { return Command().EditMode; }

bool LAYMAIN::EscapeKey() {
  if (CheckBusy() != 0) {
    RequestClearanceCheckCancel();
    return false;
  }
  F_OST(kEndButton).SetValue(true);
  return true;
}

void LAYMAIN::ArmBox(bool copy) { (copy ? Command().BoxCopyPending : Command().BoxZoomPending) = -1; }

void LAYMAIN::WindowShiftCommand(int16_t key) {
  switch (key) {
    case 'Q':
      if (!frame::AnotherAppBusy()) DeleteErrorLabels();
      break;
    case 'T':
      if (!frame::AnotherAppBusy()) IntegrityCheck();
      break;
    case 'W': ClearErrorMarkers(); break;
    default: break;
  }
}

void LAYMAIN::OptionKeyToggled(int16_t index) {
  const int32_t mode = Command().EditMode;
  if (mode == 4 || mode == 7 || mode == 8) OST_MouseUp(index);
}

bool LAYMAIN::ShortcutsHeld() const { return Command().CommandState != 0 || Command().RedispatchClick != 0; }

// The hint of the function the key selected, as after a click on its button:
// pressing a button that is already down, or one that a mode's set-up
// presses, raises no Click.
void LAYMAIN::AfterShortcut() {
  const frame::ToolboxModeRecord& current = frame::ToolboxModes()[static_cast<size_t>(Command().EditMode)];
  const int32_t selected = current.SelectedFunction;
  if (selected >= 0 && selected <= 10 && current.Functions[static_cast<size_t>(selected)].Key == ShortcutKeys)
    ShowFunctionHint(selected);
}

// The error labels go from the design as well as from the view: erased
// only, they came back with the next redraw and were saved with the design.
void LAYMAIN::ClearErrorMarkers() {
  DrawAllTexts(6);
  DeleteMarkedItems(kOwnerLayoutTexts, 0, kMarkerMask);
  if (NonOrthogonalList.size() > 1) {
    OpenViewContext();
    DrawNonOrthogonalTraces(0);
    CloseViewContext();
  }
  ForgetNonOrthogonalTraces();
}

}  // namespace layed
