/*
 * Carries out a click in the Components mode according to the selected toolbox function. Most
 * functions first pick the component under the point into Current(), and the steps after that read
 * its record from Components().currentComponent. Placing, copying and moving end by entering a
 * command state, which takes over the following clicks; deleting, renaming and locking are
 * finished within the click. New and copied components become the current component before their
 * state is entered, so that the move acts on them.
 */
#include "layout/modes/components_mode.h"

#include <string>

#include "frame/error_table.h"
#include "frame/input_box.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/text_routines.h"
#include "layout/data/component_ops.h"
#include "layout/data/components.h"
#include "layout/data/library_dialog_exchange.h"
#include "layout/data/trace_picking.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/editing/component_command.h"
#include "layout/editing/mode_operations.h"
#include "layout/editing/window_calls.h"
#include "layout/modes/component_details.h"
#include "layout/modes/component_exchange.h"
#include "layout/modes/component_list.h"
#include "layout/modes/mode_window.h"
#include "layout/modes/new_components.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

constexpr int32_t kComponentsMode = 1;
// Status bit of a locked component, and also the value that asks LockComponentsByPrefix to lock.
constexpr int32_t kLocked = 32;
constexpr size_t kLongestName = 15;
constexpr int32_t kMoveFunction = 4;
constexpr int32_t kPositionSwapState = 17;

// The component at the point, with the entry (pin) hit; false when none.
bool Pick(int32_t x, int32_t y) {
  // Entry and error are preset, so a pick that sets neither counts as a miss on entry 1.
  EditingObjects& o = Current();
  o.CurrentEntry = 1;
  int32_t error = 1;
  PickComponent(error, x, y, o.CurrentComponent, o.CurrentEntry, o.CurrentComponentName);
  return error == 0;
}

std::string LockText(bool locked) {
  return locked ? frame::GetMessageText(" Locked", "99855") : frame::GetMessageText(" Unlocked", "991364");
}

bool IsLocked() { return (Components().currentComponent.status & kLocked) != 0; }

// Functions 0 and 1: a new component of a part or a package at the point,
// placed by a move (state 2 or 3) or as the first of an array (8 or 9).
void NewFromLibrary(int32_t kind, int32_t x, int32_t y) {
  LibraryDialogExchange& d = LibraryDialog();
  // The library dialog also serves the exchange of components, so its exchange mode must be off
  // before a new one is made.
  d.exchangeMode = false;
  int32_t error = 0;
  CreateComponentFromLibrary(error, kind, x, y);
  if (error != 0) {
    View().viewChanged = 0;
    return;
  }
  EditingObjects& o = Current();
  o.CurrentComponent = Components().currentComponentInfo.id;
  o.CurrentEntry = 1;
  ReadComponentRecord(error, 1, o.CurrentComponent, o.CurrentComponentName);
  if (error != 0) return;
  Picks().pickPoint = {0, 0};
  const bool part = kind == kPartLibraryDialog;
  // For an array the first component is measured to fill the array and component sizes, and the
  // array state is entered only if that succeeded.
  if (d.repeat) {
    ComponentCommandState& c = ComponentCommand();
    SizeComponentArray(error, o.CurrentComponent, d.columns, d.rows, d.pitchX, d.pitchY,
                       c.ComponentArraySize.data(), c.ComponentSize.data());
    if (error == 0) EnterCommandState(part ? kPartArrayState : kPackageArrayState);
    return;
  }
  PressFunction(kMoveFunction);
  EnterCommandState(part ? kPlacePartState : kPlacePackageState);
}

void Copy(int32_t x, int32_t y) {
  if (!Pick(x, y)) return;
  EditingObjects& o = Current();
  int32_t error = 0;
  CopyComponent(error, o.CurrentComponent, x, y);
  if (error != 0) return;
  // The copy's id is left in the template. From here on the copy is current, and the picked
  // original stays where it is.
  o.CurrentComponent = Components().currentComponentInfo.id;
  o.CurrentEntry = 1;
  ReadComponentRecord(error, 1, o.CurrentComponent, o.CurrentComponentName);
  if (error != 0) return;
  PressFunction(kMoveFunction);
  EnterCommandState(kPlaceCopyState);
}

void Move(int32_t x, int32_t y) {
  EditingObjects& o = Current();
  o.CurrentEntry = 1;
  // With option 3 down the component is asked for by name and the click point is not used to find
  // it.
  if (OptionDown(3)) {
    int32_t error = 1;
    AskForComponent(error, frame::GetMessageText("Relocate", "991102"), o.CurrentComponent, o.CurrentEntry,
                    o.CurrentComponentName);
    if (error != 0) return;
  } else if (!Pick(x, y)) {
    return;
  }
  // Tested before the swap as well as the move, so a locked component can start neither.
  if (IsLocked()) {
    SetMessage(o.CurrentComponentName + LockText(true));
    rt::Beep();
    return;
  }
  if (OptionDown(4)) {
    int32_t error = 0;
    SwapComponentPositions(error, 0, x, y);
    if (error == 0) EnterCommandState(kPositionSwapState);
    return;
  }
  EnterCommandState(kMoveComponentState);
}

void Delete(int32_t x, int32_t y) {
  if (!Pick(x, y)) return;
  const EditingObjects& o = Current();
  const std::string question = frame::GetMessageText("Delete ", "99521") + o.CurrentComponentName + "?";
  if (!Confirm(question)) return;
  DrawStateInViewPort(kMoveComponentState, 6);
  DeleteComponentAndRedraw(o.CurrentComponent);
}

void Rename(int32_t x, int32_t y) {
  if (!Pick(x, y)) return;
  DrawStateInViewPort(kMoveComponentState, 6);
  int32_t error = 0;
  AskRenameComponent(error, Current().CurrentComponent);
  // Runs after a refused or cancelled rename too, since error is not looked at here.
  DrawStateInViewPort(kMoveComponentState, View().drawFlags);
}

void Lock(int32_t x, int32_t y) {
  // Option 0 locks and option 1 unlocks; with both down, option 0 wins because it comes first.
  for (const auto& [option, prompt, value] :
       {std::tuple{0, frame::GetMessageText("Lock Components By Name Prefix :", "99854"), kLocked},
        std::tuple{1, frame::GetMessageText("Unlock Components By Name Prefix :", "991363"), 0}}) {
    if (!OptionDown(option)) continue;
    const std::string answer = frame::ShowInputBox(prompt, "", "");
    // An empty prefix would match every name, so a blank or cancelled answer must change nothing.
    if (!rt::Trim(answer).empty()) LockComponentsByPrefix(answer, value);
    return;
  }
  if (!Pick(x, y)) return;
  EditingObjects& o = Current();
  LayoutComponentRecord& r = Components().currentComponent;
  // The lock is toggled in the stored component and then in the record read from it, so the two
  // agree. A status of 33 becomes 1, and 1 becomes 33.
  const int32_t value = IsLocked() ? 0 : kLocked;
  O_Mask(L_Component(o.CurrentComponent), value, kLocked);
  r.status = (r.status & ~kLocked) | value;
  SetMessage(o.CurrentComponentName + LockText(value != 0));
  rt::Beep();
}

void MoveText(int32_t x, int32_t y) {
  EditingObjects& o = Current();
  o.CurrentEntry = 1;
  int32_t error = 1;
  // The index of the text that was hit is kept in CurrentCompText for the state entered next.
  PickComponentText(error, x, y, o.CurrentComponent, ComponentCommand().CurrentCompText,
                    o.CurrentComponentName);
  if (error == 0) EnterCommandState(kMoveComponentTextState);
}

// Function 9: a click on a text of the component empties its name text, a
// click elsewhere on it writes its name there again.
void RenewNameText(int32_t x, int32_t y) {
  EditingObjects& o = Current();
  o.CurrentEntry = 1;
  int32_t error = 1;
  int32_t textIndex = 0;
  PickComponentText(error, x, y, o.CurrentComponent, textIndex, o.CurrentComponentName);
  if (error == 0) {
    // The name held in Current() is what RenewCompNameText gets as the new text, so clearing it
    // empties the name text. In the other case Pick has just filled it with the component's name.
    o.CurrentComponentName.clear();
  } else if (!Pick(x, y)) {
    return;
  }
  DrawStateInViewPort(kMoveComponentState, 6);
  OpenView();
  // The erase must come before the text changes, while the drawing still matches the stored
  // component.
  EraseComponent(o.CurrentComponent);
  RenewCompNameText(error, o.CurrentComponent, Components().currentComponent.packageId,
                    o.CurrentComponentName);
  RedrawComponent(o.CurrentComponent);
  CloseView();
  DrawStateInViewPort(kMoveComponentState, View().drawFlags);
}

}  // namespace

// The handlers take copies of x and y, so the caller's point is left as it was.
void ComponentsModeClick(int32_t& x, int32_t& y) {
  int32_t error = 0;
  switch (frame::ToolboxModes()[kComponentsMode].SelectedFunction) {
    case 0:
      if (OptionDown(0)) {
        CreateComponentsFromList();
      } else {
        NewFromLibrary(kPartLibraryDialog, x, y);
      }
      break;
    case 1: NewFromLibrary(kPackageLibraryDialog, x, y); break;
    case 2:
      // The exchange works on CurrentComponent, so the pick has to succeed first.
      if (!Pick(x, y)) break;
      DrawStateInViewPort(kMoveComponentState, 6);
      ChangeComponentPartOrPackage(error);
      DrawStateInViewPort(kMoveComponentState, View().drawFlags);
      break;
    case 3: Copy(x, y); break;
    case 4: Move(x, y); break;
    case 5: Delete(x, y); break;
    case 6: Rename(x, y); break;
    case 7: Lock(x, y); break;
    case 8: MoveText(x, y); break;
    case 9: RenewNameText(x, y); break;
    case 10:
      if (Pick(x, y)) ShowComponentDetails();
      break;
    default: break;
  }
}

void LockComponentsByPrefix(const std::string& prefix, int32_t value) {
  const std::string p = rt::Trim(prefix);
  // Unlocking gives 32, so only locked components are visited. Locking gives 0, a mask that tests
  // no bit, so all of them are visited and those already locked are simply set again.
  const int32_t walk = value ^ kLocked;
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, walk, walk); id != 0;
       id = OM_SearchMask(map, cursor, walk, walk)) {
    LayoutComponentRecord r;
    if (L_ReadComponent(id, r) == 0) continue;
    // A match counts only at the start of the name: the prefix R1 takes R1 and R10 but not XR1.
    if (frame::ReadCString(r.name).rfind(p, 0) == 0) O_Mask(L_Component(id), value, kLocked);
  }
}

void AskRenameComponent(int32_t& error, int32_t componentId) {
  // Preset to failure, so each refusal below returns 1; past the checks it is the result of
  // RenameComponent.
  error = 1;
  EditingObjects& o = Current();
  const std::string answer =
      frame::ShowInputBox(frame::GetMessageText("Rename ", "991103") + o.CurrentComponentName +
                              frame::GetMessageText(" to: ", "991322"),
                          "", "");
  // Only the first word is used, so "U1 spare" gives U1, and a cancelled or blank prompt gives an
  // empty name.
  const std::string name = frame::GetFirstWord(answer);
  if (name.empty()) return;
  if (name.size() > kLongestName) {
    rt::Beep();
    return;
  }
  // The component's own present name is found as well, so entering it again is refused as
  // existing.
  if (FindComponentByName(1, name) != 0) {
    frame::ReportError(4, name);
    return;
  }
  OpenView();
  // Erased under the old name and redrawn under the new one.
  EraseComponent(componentId);
  RenameComponent(error, componentId, name);
  RedrawComponent(componentId);
  CloseView();
  N_SetNodeView(0);
  G_SetDrawMode(0);
  o.CurrentComponentName = name;
}

}  // namespace layed
