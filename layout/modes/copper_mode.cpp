/*
 * Turns a click in the Copper mode into work on the items of the current symbol, by the selected
 * toolbox function. Most handlers read the item under the point through PickFailed, which makes it
 * the current item; where nothing is hit, several start a selection box instead. A plain item is
 * changed by erasing it, editing CurrentItem() and writing and drawing it again, while a pour area
 * is rebuilt or handed to command states of its own. Window work goes through hooks that may be
 * unset, so each is tested before its call.
 */
#include "layout/modes/copper_mode.h"

#include <string>

#include "frame/error_table.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "layout/data/editor_options.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/net_highlight.h"
#include "layout/data/nets.h"
#include "layout/editing/copper_items.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/hatch_fill.h"
#include "layout/editing/item_edit.h"
#include "layout/editing/item_picks.h"
#include "layout/editing/item_steps.h"
#include "layout/modes/mode_window.h"
#include "layout/modes/tear_drops.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

[[maybe_unused]] constexpr int32_t kLine = 1, kText = 6, kArc = 5;

void ClearMarkers(int32_t all) {
  if (WindowHooks().clearMarkers) WindowHooks().clearMarkers(all);
}

// The item at the point read as the current item: true when its read
// failed; `found` false when nothing is there.
bool PickFailed(int32_t x, int32_t y, bool& found) {
  int32_t error = 1, index = 0;
  PickItem(error, CurrentSymbol(), x, y, index);
  found = error == 0;
  // An empty spot is not a failure: the result is false as well, so callers must test found after
  // the return value.
  if (!found) return false;
  ItemEditData().CurrentItem = index;
  std::string text;
  ReadCurrentItem(error, CurrentSymbol(), index, text);
  return error != 0;
}

// Answers for the item read last, so the handlers ask only after PickFailed has read one.
bool IsPourArea() { return ItemEdit().polylineSelected; }

// A selection box starts at the snapped point.
void StartBox(int32_t x, int32_t y, int32_t state) {
  int32_t unchanged = 0;
  // x and y are copies, so snapping them moves the anchor but not the caller's point.
  SnapToGrid(unchanged, x, y);
  Command().AnchorPoint = {x, y};
  EnterCommandState(state);
}

// The pour area's net becomes the command's.
void TakeAreaNet() {
  EditingObjects& o = Current();
  o.CurrentNet = CurrentItem().link;
  o.CurrentNode = 0;
  // Cleared first, so that a net that is missing or has no name leaves an empty name and not the
  // previous one.
  o.CurrentNetName.clear();
  if (const int32_t net = N_Net(o.CurrentNet); net != 0)
    if (const char* name = O_GetName(net)) o.CurrentNetName = name;
}

// Second half of a change begun by EraseForChange: the record is stored before the item is drawn
// from its index, and the view opened there is closed here.
void RedrawWritten() {
  WriteSymbolItem(CurrentSymbol(), ItemEditData().CurrentItem, CurrentItem());
  DrawItemOrText(CurrentSymbol(), ItemEditData().CurrentItem);
  CloseView();
}

// Opens the view and leaves it open for RedrawWritten, so the two must be paired. The erase goes
// by symbol and index, not by CurrentItem(), and has to come before the changed record is stored.
void EraseForChange() {
  OpenView();
  G_SetDrawMode(4);
  EraseItemOrText(false, CurrentSymbol(), ItemEditData().CurrentItem);
}

void MarkerFunction(int32_t x, int32_t y) {
  if (OptionDown(3)) {
    ClearMarkers(0);
    return;
  }
  int32_t index = -1;
  // The lowest option down among 0 to 2 picks the marker; with none down, option 0 is pressed and
  // marker 0 used.
  for (int32_t i = 0; i <= 2 && index < 0; ++i)
    if (OptionDown(i)) index = i;
  if (index < 0) {
    index = 0;
    PressOption(0);
  }
  // Options 4 to 8 become snap values 5 to 9, the lowest one down winning: option 6 gives 7. With
  // none down the value is 0.
  int32_t snap = 0;
  for (int32_t option = 4; option <= 8 && snap == 0; ++option)
    if (OptionDown(option)) snap = option + 1;
  if (WindowHooks().placeMarker) WindowHooks().placeMarker(x, y, snap, index);
}

void CreateFunction(int32_t& x, int32_t& y) {
  // Option 6 makes the item without a net, whatever net is selected.
  const int32_t net = OptionDown(6) ? 0 : SelectedNet();
  if (OptionDown(7)) {
    PlaceTearDrops(1, x, y);
    return;
  }
  if (OptionDown(8)) {
    PlaceTearDrops(2, x, y);
    return;
  }
  if (OptionDown(4)) {
    // A pour area needs a net, so option 6 together with option 4 ends here too.
    if (net == 0) {
      frame::ReportError(303, "");
      return;
    }
    if (CurrentLayer() < 2 || CurrentLayer() > 29) {
      frame::ReportError(302, "");
      return;
    }
    int32_t kind = 0;
    BeginPourArea(x, y, false, net, kind);
    // Kind 0 means no area was begun, so the toolbox is left as it is.
    if (kind == 0) return;
    PressFunction(kCopperEdit);
    // The options are released before option 2 is pressed, or it would be released with them.
    ReleaseAllOptions();
    PressOption(2);
    EditingObjects& o = Current();
    o.CurrentNet = net;
    o.CurrentNode = 0;
    // The net is not 0 here, so it came from SelectedNet() and the selected net's name belongs to
    // it.
    o.CurrentNetName = Options().selectedNet.name;
    EnterCommandState(91);
    return;
  }
  int32_t continuation = 0, index = ItemEditData().CurrentItem;
  if (!CreateItemFromMarkers(x, y, net, continuation, index)) {
    rt::Beep();
    return;
  }
  ItemEditData().CurrentItem = index;
  // With no continuation the item is finished and needs only drawing, and index 0 means there is
  // none to draw. Continuation 1 goes on as a move in state 65; other values go on as an edit in
  // state 67, with option 0 pressed for 4.
  if (continuation == 0) {
    if (index == 0) return;
    OpenView();
    DrawItemOrText(CurrentSymbol(), index);
    CloseView();
    return;
  }
  int32_t error = 1;
  std::string text;
  ReadCurrentItem(error, CurrentSymbol(), index, text);
  if (error != 0) return;
  ComputeItemPickPoints(x, y);
  if (continuation == 1) {
    PressFunction(kCopperMove);
    ReleaseAllOptions();
    EnterCommandState(65);
    return;
  }
  PressFunction(kCopperEdit);
  ReleaseAllOptions();
  if (continuation == 4) PressOption(0);
  EnterCommandState(67);
}

void CopyFunction(int32_t x, int32_t y) {
  bool found = false;
  if (PickFailed(x, y, found)) return;
  if (!found) return StartBox(x, y, 69);
  // No copy is made here for a pour area; its net and pick points are set up and state 94 goes on
  // from there.
  if (IsPourArea()) {
    ClearMarkers(1);
    PressFunction(kCopperMove);
    ReleaseAllOptions();
    TakeAreaNet();
    ComputeItemPickPoints(x, y);
    EnterCommandState(94);
    return;
  }
  int32_t error = 1, index = 0;
  std::string text = CurrentItem().kind == kText ? ItemEdit().currentItemText : std::string();
  CreateItemInOwner(error, kOwnerSymbol, CurrentSymbol(), CurrentItem(), text, index);
  if (error != 0) return;
  ClearMarkers(1);
  // The copy becomes the current item and is read back, so the move that follows carries the copy
  // and leaves the original in place.
  ItemEditData().CurrentItem = index;
  ReadCurrentItem(error, CurrentSymbol(), index, text);
  if (error != 0) return;
  O_Mask(S_SymbolItem(CurrentSymbol(), index), 0, 1);
  ComputeItemPickPoints(x, y);
  PressFunction(kCopperMove);
  ReleaseAllOptions();
  EnterCommandState(78);
}

void MoveFunction(int32_t x, int32_t y) {
  bool found = false;
  if (PickFailed(x, y, found)) return;
  // Like StartBox, but the options are released too before the state is entered.
  if (!found) {
    int32_t unchanged = 0;
    SnapToGrid(unchanged, x, y);
    Command().AnchorPoint = {x, y};
    ReleaseAllOptions();
    EnterCommandState(70);
    return;
  }
  // The pick points are computed from the click before any move state is entered.
  ComputeItemPickPoints(x, y);
  if (IsPourArea()) {
    TakeAreaNet();
    EnterCommandState(93);
  } else {
    EnterCommandState(CurrentItem().kind == kText ? 65 : 66);
  }
}

void EditFunction(int32_t x, int32_t y) {
  bool found = false;
  if (PickFailed(x, y, found)) return;
  if (!found) {
    CloseItemEditDialog();
    return;
  }
  ItemEditing& d = ItemEditData();
  // Option 7 edits a plain item in the dialog. The target is set and marked active before
  // ShowItemForEdit is called.
  if (!IsPourArea() && OptionDown(7)) {
    if (WindowHooks().restoreViewFromCopyOnTop) WindowHooks().restoreViewFromCopyOnTop();
    d.ItemEditPending = true;
    d.ItemEditTarget = {CurrentSymbol(), true};
    ShowItemForEdit();
    RefreshView(true);
    if (Links().showItemEditDialog) Links().showItemEditDialog();
    d.ItemEditWindowShown = true;
    EnterCommandState(81);
    return;
  }
  // Every other edit makes the dialog's target inactive. A pour area has no dialog, so option 7 on
  // it only closes an open one and releases the option.
  d.ItemEditTarget.active = false;
  if (IsPourArea() && OptionDown(7)) {
    CloseItemEditDialog();
    ReleaseOption(7);
    return;
  }
  CloseItemEditDialog();
  ComputeItemPickPoints(x, y);
  if (IsPourArea()) {
    TakeAreaNet();
    EnterCommandState(92);
    return;
  }
  PrepareItemForDrag(CurrentSymbol(), d.CurrentItem);
  EnterCommandState(68);
}

void DeleteFunction(int32_t x, int32_t y) {
  if (OptionDown(0)) {
    if (frame::AskYesNo(frame::GetMessageText("Clear all items", "99415")))
      DeleteItemsInRectangle(CurrentSymbol(), false);
    return;
  }
  bool found = false;
  if (PickFailed(x, y, found)) return;
  if (!found) return StartBox(x, y, 71);
  if (!Confirm(frame::GetMessageText("Delete Item?", "99526"))) return;
  const ItemRecord& r = CurrentItem();
  // A line with status bit 8 belongs to a group, and the whole range from first to last is deleted
  // on the one confirmation already given.
  if ((r.status & 0x08) != 0 && r.kind == kLine) {
    int32_t error = 1, first = 0, last = 0;
    FindItemGroup(error, CurrentSymbol(), ItemEditData().CurrentItem, first, last);
    if (error != 0) return;
    OpenView();
    EraseItemRange(true, CurrentSymbol(), first, last);
    CloseView();
    return;
  }
  OpenView();
  EraseItemOrText(true, CurrentSymbol(), ItemEditData().CurrentItem);
  CloseView();
}

// A tear drop is found and removed with its pad or via by its net, by the
// tag in its width field and by its tip on its trace's segment: a width, a
// net or a side given to it would leave it behind, copper of no trace. A
// click on one beeps.
bool RefusedOnTearDrop() {
  if ((CurrentItem().status & kTearDrop) == 0) return false;
  rt::Beep();
  return true;
}

void WidthFunction(int32_t x, int32_t y) {
  bool found = false;
  if (PickFailed(x, y, found)) return;
  if (!found) return StartBox(x, y, 71);
  if (IsPourArea()) {
    frame::ReportError(300, "");
    return;
  }
  // Option 1 changes the gap, which a tear drop may take; the refusal is only for its width, where
  // its tag is kept.
  if (!OptionDown(1) && RefusedOnTearDrop()) return;
  EraseForChange();
  if (OptionDown(1)) {
    CurrentItem().gap = CurrentGap();
  } else {
    CurrentItem().width = CurrentWidth();
  }
  RedrawWritten();
}

// A pour area made anew with its changed record; the old one stays when the
// new one cannot be made.
void RebuildPourArea(int32_t x, int32_t y) { ReplacePourArea(x, y); }

void LayerFunction(int32_t x, int32_t y) {
  bool found = false;
  if (PickFailed(x, y, found)) return;
  if (!found) return StartBox(x, y, 71);
  if (RefusedOnTearDrop()) return;
  ItemRecord& r = CurrentItem();
  if (OptionDown(0)) {
    // If no layer is chosen the layer byte stays, and the item is still written and drawn again
    // below.
    if (WindowHooks().chooseCopperLayer &&
        WindowHooks().chooseCopperLayer(frame::GetMessageText("Change Item Layer", "99404")))
      r.layerByte = static_cast<uint8_t>(CurrentLayer() | KRN_LAYOUT_LAYER_BYTE);
  } else {
    // Mirrors the layer by flipping the low five bits and keeping the upper ones: layer 2 becomes
    // 29, and a second click brings back 2.
    r.layerByte ^= 0x1F;
  }
  if (IsPourArea()) return RebuildPourArea(x, y);
  EraseForChange();
  RedrawWritten();
}

void NetFunction(int32_t x, int32_t y) {
  EditingObjects& o = Current();
  NetRecord net;
  NodeRecord node;
  int32_t error = 1;
  PickNetAt(error, x, y, o.CurrentNet, o.CurrentNetName, o.CurrentNode, net, node);
  // With no net at the point the user is asked for one by name, and no node is current.
  if (error != 0) {
    o.CurrentNode = 0;
    AskForNet(error, frame::GetMessageText("Test", "991304"), o.CurrentNet, o.CurrentNetName, 0, net, node);
    if (error != 0) return;
  }
  NodeInfoRecord info;
  ReadNodeInfo(o.CurrentNet, o.CurrentNode, net, node, info);
  // The hook, where set, is given the name and does the selecting; otherwise name and id are
  // stored directly.
  if (WindowHooks().chooseSelectedNet) {
    WindowHooks().chooseSelectedNet(o.CurrentNetName);
  } else {
    Options().selectedNet = {o.CurrentNetName, o.CurrentNet};
  }
  EnterCommandState(10);
}

void LinkFunction(int32_t x, int32_t y) {
  bool found = false;
  if (PickFailed(x, y, found)) return;
  if (!found) return StartBox(x, y, 71);
  if (IsPourArea()) {
    // A pour area never loses its net.
    if (SelectedNet() == 0) {
      frame::ReportError(303, "");
      return;
    }
    CurrentItem().link = SelectedNet();
    return RebuildPourArea(x, y);
  }
  if (RefusedOnTearDrop()) return;
  EraseForChange();
  // Unlike a pour area, a plain item may take net 0, which removes its link.
  CurrentItem().link = SelectedNet();
  RedrawWritten();
}

void HatchFunction(int32_t x, int32_t y) {
  if (OptionDown(2)) return StartBox(x, y, 72);
  if (PickOrHatchItems(x, y)) {
    CommandFlags& c = Command();
    c.CommandState = 79;
    c.EndRequest = -1;
    return;
  }
  EnterCommandState(79);
}

}  // namespace

// Only CreateFunction gets x and y by reference and can change the caller's point; the other
// handlers work on copies.
void CopperModeClick(int32_t& x, int32_t& y) {
  switch (frame::ToolboxModes()[kCopperMode].SelectedFunction) {
    case kCopperMarkers: MarkerFunction(x, y); return;
    case kCopperCreate: CreateFunction(x, y); return;
    case kCopperCopy: CopyFunction(x, y); return;
    case kCopperMove: MoveFunction(x, y); return;
    case kCopperEdit: EditFunction(x, y); return;
    case kCopperDelete: DeleteFunction(x, y); return;
    case kCopperWidth: WidthFunction(x, y); return;
    case kCopperLayer: LayerFunction(x, y); return;
    case kCopperNet: NetFunction(x, y); return;
    case kCopperLink: LinkFunction(x, y); return;
    case kCopperHatch: HatchFunction(x, y); return;
    default: return;
  }
}

}  // namespace layed
