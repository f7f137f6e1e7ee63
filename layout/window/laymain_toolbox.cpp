// The toolbox: the function buttons of the current edit mode and the option
// buttons of the selected function, kept in step with the toolbox table,
// their hints in the message line, and the end button that ends the command
// in progress or springs back.
#include <string>

#include "frame/app_registry.h"
#include "frame/help.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/toolbox_pictures.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/modes/nets_mode.h"
#include "layout/modes/placement_cells.h"
#include "layout/verify/clearance_check.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kEndButton = 10;
constexpr int32_t kNetsMode = 4;
constexpr int32_t kNetPagesOption = 2;

frame::ToolboxModeRecord& ModeRecord(int32_t mode) {
  return frame::ToolboxModes()[static_cast<size_t>(mode)];
}

}  // namespace

// The buttons are set with their group numbers cleared, so that setting one
// pressed cannot release a button of the function set up before.
void LAYMAIN::SetupFunctionOptions(int32_t mode, int32_t function) {
  const bool wasEnabled = Enabled();
  SetEnabled(true);
  F_OSTPan.SetEnabled(true);
  frame::ToolboxFunctionEntry& entry = ModeRecord(mode).Functions[static_cast<size_t>(function)];
  entry.Options[kEndButton].Value = 0;
  ButtonSetup += 1;
  for (int32_t i = 0; i <= 10; ++i) {
    const frame::ToolboxOptionEntry& e = entry.Options[static_cast<size_t>(i)];
    rt::SSRibbon& button = F_OST(i);
    button.SetDisplayProperty(4, 2);
    frame::ShowToolboxCell(button, frame::OptionStrip(P_OST, mode), entry.FirstOptionPicture + i, e.Hint);
    button.SetEnabled(e.Enabled != 0);
    button.SetGroupNumber(0);
    if (e.Enabled != 0) {
      button.SetVisible(true);
      button.SetValue(e.Value != 0);
      button.SetGroupNumber(static_cast<int16_t>(e.Group));
      // Options of a group exclude each other, but a click releases a
      // pressed one as its function key does: with none of a group down
      // the function does its plain work.
      button.SetGroupAllowAllUp(true);
    } else {
      button.SetVisible(false);
      button.SetValue(false);
    }
  }
  ButtonSetup -= 1;
  SetEnabled(wasEnabled);
  EnableView();
}

void LAYMAIN::FSI_Click(int16_t index, int16_t state) {
  if (state == 0 || ButtonSetup != 0) return;
  const int32_t mode = Command().EditMode;
  if (mode == 7 || mode == 8) {
    // Hidden already, unless an output run of another application shows
    // them for its walk: it hides them again when it ends.
    int32_t busy = -1;  // asked without a message
    std::string caption;
    frame::CheckAppsBusy(busy, caption);
    if (busy == 0) {
      OM_MaskAll(DB_TraceMap(), 0, 1);
      OM_MaskAll(DB_ViaMap(), 0, 1);
    }
  } else {
    OM_MaskAll(DB_TraceMap(), 1, 1);
    OM_MaskAll(DB_ViaMap(), 1, 1);
    O_Mask(T_Trace(-1), 0, 1);
  }
  SelectFunction(index);
}

void LAYMAIN::OST_Click(int16_t index) {
  if (ButtonSetup != 0) return;
  bool pressed = F_OST(index).Value();
  if (index == kEndButton && pressed && CheckBusy() != 0) {
    RequestClearanceCheckCancel();
    F_OST(kEndButton).SetValue(false);
    return;
  }
  const int32_t mode = Command().EditMode;
  const int32_t selected = ModeRecord(mode).SelectedFunction;
  if (pressed) {
    frame::SetMenuHelpContext(3, mode, selected + 1, index + 1);
    if (Command().CommandState != 0) {
      OpenViewContext();
      DrawDragFeedback(1, CursorX, CursorY);
      // The host may have closed the window during a dialog of the step.
      if (!Loaded()) return;
      CloseViewContext();
      // A band that acts once releases its button: the table follows it.
      pressed = F_OST(index).Value();
    } else if (index == kEndButton) {
      F_OST(kEndButton).SetValue(false);
      return;
    }
  }
  RecordOption(index, pressed);
  EnableView();
}

// What the pointer moved goes back, a new object still following it goes.
// An end that leads into a follow-on command ends that one too; no net
// split is offered to a window that is closing.
void LAYMAIN::EndCommandBeforeClose() {
  constexpr int kRounds = 4;
  NetSplitOfferStep = 0;
  for (int round = 0; round < kRounds && Command().CommandState != 0; ++round) {
    F_OST(kEndButton).SetValue(false);
    F_OST(kEndButton).SetValue(true);
  }
  F_OST(kEndButton).SetValue(false);
}

// In Placement Patterns and Keep Off Zones the options are shared by all
// functions of the mode.
void LAYMAIN::OST_MouseUp(int16_t index) {
  if (index == kEndButton) return;
  const int32_t mode = Command().EditMode;
  const int32_t state = Command().CommandState;
  if (mode == kNetsMode && index == kNetPagesOption && (state == 10 || state == 11)) {
    ShowNetAcrossPages();
    return;
  }
  if (mode != 7 && mode != 8) return;
  HidePlacementCells();
  RedrawView();
  const bool pressed = F_OST(index).Value();
  const int32_t group = F_OST(index).GroupNumber();
  for (frame::ToolboxFunctionEntry& f : ModeRecord(mode).Functions) {
    for (int32_t j = 0; j <= 9; ++j) {
      frame::ToolboxOptionEntry& o = f.Options[static_cast<size_t>(j)];
      if (j == index)
        o.Value = pressed ? -1 : 0;
      else if (group != 0 && o.Group == group)
        o.Value = 0;
    }
  }
}

}  // namespace layed
