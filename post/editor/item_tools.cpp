// The tool dispatcher of the item environments (artwork, copper, notes): the
// tool pressed in the ribbon acts on the item of the edited symbol under the
// click or, on empty space, enters a block rectangle; moves and edits enter
// their states, whose clicks finish them.
#include <string>

#include "frame/error_table.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/net_highlight.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/editing/copper_items.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/item_picks.h"
#include "layout/editing/window_calls.h"
#include "layout/modes/tear_drops.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/editor/artwork_tools.h"
#include "post/editor/band_steps.h"
#include "post/editor/copper_mode_link.h"
#include "post/editor/edit_states.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/item_feedback.h"
#include "post/editor/point_markers.h"
#include "post/editor/text_tools.h"
#include "post/editor/tools.h"
#include "post/services/design_context.h"
#include "post/services/item_drawing.h"
#include "post/services/output_constants.h"
#include "post/services/picking.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

constexpr int32_t kArtworkGroup = 0, kCopperGroup = 1, kNotesGroup = 2;
constexpr int32_t kTemplateNotes = 2;
constexpr int32_t kLine = 1, kText = 6;
constexpr int32_t kGroupedLine = 8;  // attribute bit of a pour outline's lines

int32_t EditSymbol() { return SpecialSymbols().edited; }

void PressTool(int32_t k) {
  if (EditWindow().pressTool) EditWindow().pressTool(k);
}

void ReleaseOptions() {
  for (int32_t k = 0; k <= 10; ++k) SetOption(k, false);
}

int32_t CurrentNet() { return EditWindow().currentNet ? EditWindow().currentNet() : 0; }

bool IsPour() { return layed::ItemEdit().polylineSelected; }

// A picked pour outline numbered from 1 as the pour bands take it, the
// picked vertex the moving one.
void NumberPourOutline() {
  layed::ItemEditState& e = layed::ItemEdit();
  e.polylinePoints.insert(e.polylinePoints.begin(), layed::PolygonVertexRecord{});
  e.savedPolylinePoints.insert(e.savedPolylinePoints.begin(), layed::PolygonVertexRecord{});
  EditVars().PourVertexIndex = layed::ItemPick().PickedVertex + 1;
}

enum class Pick { kEmpty, kFailed, kItem };

// The item of the edited symbol under the point read as the current item.
Pick PickEditedItem(int32_t x, int32_t y) {
  int32_t error = 1, index = 0;
  layed::PickItem(error, EditSymbol(), x, y, index);
  if (error != 0 || index <= 0) return Pick::kEmpty;
  EditVars().EditItemIndex = index;
  std::string text;
  LoadItemForEdit(error, EditSymbol(), index, text);
  return error == 0 ? Pick::kItem : Pick::kFailed;
}

// Empty space: the snapped point starts a block rectangle.
void EnterBlock(int32_t state, int32_t x, int32_t y) {
  int32_t unchanged = 0;
  layed::SnapToGrid(unchanged, x, y);
  EditVars().PickX = x;
  EditVars().PickY = y;
  EnterEditState(state);
}

void DrawEdited(int32_t index) {
  BeginViewDrawing();
  DrawOwnerItem(EditSymbol(), index, BaseDrawMode() | 4);
  EndViewDrawing();
}

// The current item written back over item `index` and drawn.
void WriteBack(int32_t index) {
  layed::WriteSymbolItem(EditSymbol(), index, layed::CurrentItem());
  DrawEdited(index);
}

// A pour area rebuilt from its outline after a change of its first item
// (layer or link): the new one is made before the old one goes.
void RebuildPourArea(const ItemRecord& changed) {
  const layed::ItemEditState& e = layed::ItemEdit();
  const int32_t first = e.polylineFirst, last = e.polylineLast;
  ShareEditWithCopperMode();
  layed::CurrentItem() = changed;
  int32_t x = 0, y = 0, kind = 0;
  if (!layed::BeginPourArea(x, y, true, changed.link, kind)) {
    rt::Beep();
    return;
  }
  BeginViewDrawing();
  layed::EraseItemRange(true, EditSymbol(), first, last);
  EndViewDrawing();
}

void CreateTool(int32_t group, int32_t& x, int32_t& y) {
  if (!OptionDown(4)) {
    if (group == kArtworkGroup && (OptionDown(7) || OptionDown(8))) {
      ShareEditWithCopperMode();
      layed::PlaceTearDrops(OptionDown(7) ? 1 : 2, x, y);
      return;
    }
    const int32_t net = group == kCopperGroup && !OptionDown(6) ? CurrentNet() : 0;
    ShareEditWithCopperMode();
    int32_t continuation = 0, index = 0;
    if (!layed::CreateItemFromMarkers(x, y, net, continuation, index)) {
      rt::Beep();
      return;
    }
    if (index <= 0) return;
    EditVars().EditItemIndex = index;
    if (continuation == 0) {
      DrawEdited(index);
      return;
    }
    int32_t error = 1;
    std::string text;
    LoadItemForEdit(error, EditSymbol(), index, text);
    if (error != 0) return;
    layed::ComputeItemPickPoints(x, y);
    if (continuation == 1) {
      PressTool(3);
      ReleaseOptions();
      EnterEditState(21);
      return;
    }
    PressTool(4);
    ReleaseOptions();
    if (layed::CurrentItem().kind == 5 && continuation == 2) SetOption(1, true);
    if (layed::CurrentItem().kind == 5 && continuation == 4) SetOption(0, true);
    EnterEditState(22);
    return;
  }
  if (group != kCopperGroup) {
    // A text block typed in the dialog follows the pointer until placed.
    if (!AskNewTextBlock()) return;
    PressTool(3);
    ReleaseOptions();
    for (int32_t k = 2; k <= 9; ++k)
      if (EditWindow().showOption) EditWindow().showOption(k, false);
    const bool templ = EditWindow().currentEnvironment && EditWindow().currentEnvironment() == kTemplateNotes;
    EnterEditState(templ ? 54 : 64);
    return;
  }
  const int32_t net = OptionDown(6) ? 0 : CurrentNet();
  if (net == 0) {
    ShowPostMessage(103, "");
    return;
  }
  const int32_t layer = layed::CurrentLayer();
  if (layer < 2 || layer > 29) {
    ShowPostMessage(102, "");
    return;
  }
  ShareEditWithCopperMode();
  int32_t kind = 0;
  if (!layed::BeginPourArea(x, y, false, net, kind)) {
    rt::Beep();
    return;
  }
  if (kind == 0) return;
  // The outline in the pour band's numbering: vertex 1 first.
  layed::ItemEditState& e = layed::ItemEdit();
  e.polylinePoints.insert(e.polylinePoints.begin(), layed::PolygonVertexRecord{});
  EditVars().PourVertexIndex = 2;
  PressTool(4);
  ReleaseOptions();
  SetOption(2, true);
  EnterEditState(91);
}

void CopyTool(int32_t x, int32_t y) {
  const Pick p = PickEditedItem(x, y);
  if (p == Pick::kEmpty) return EnterBlock(24, x, y);
  if (p == Pick::kFailed) return;
  layed::ComputeItemPickPoints(x, y);
  if (IsPour()) {
    NumberPourOutline();
    ClearPointMarkers(-1);
    PressTool(3);
    ReleaseOptions();
    EnterEditState(94);
    return;
  }
  const layed::ItemEditState& e = layed::ItemEdit();
  int32_t error = 1, index = 0;
  const ItemRecord& source = layed::CurrentItem().kind == kText ? e.currentText : layed::CurrentItem();
  layed::CreateItemInOwner(error, layed::kOwnerSymbol, EditSymbol(), source, e.currentItemText, index);
  if (error != 0) return;
  ClearPointMarkers(-1);
  EditVars().EditItemIndex = index;
  std::string text;
  LoadItemForEdit(error, EditSymbol(), index, text);
  if (error != 0) return;
  O_Mask(OA_Object(S_SymbolItemArray(EditSymbol()), index), 0, 1);
  PressTool(3);
  ReleaseOptions();
  EnterEditState(23);
}

void MoveTool(int32_t x, int32_t y) {
  const Pick p = PickEditedItem(x, y);
  if (p == Pick::kEmpty) {
    ReleaseOptions();
    return EnterBlock(27, x, y);
  }
  if (p == Pick::kFailed) return;
  layed::ComputeItemPickPoints(x, y);
  if (IsPour()) NumberPourOutline();
  EnterEditState(IsPour() ? 93 : layed::CurrentItem().kind == kText ? 65 : 25);
}

void EditTool(int32_t x, int32_t y) {
  const Pick p = PickEditedItem(x, y);
  if (p == Pick::kEmpty) {
    if (EditWindow().unloadItemDialog) EditWindow().unloadItemDialog();
    return;
  }
  if (p == Pick::kFailed) return;
  if (OptionDown(7) && !IsPour()) return OpenItemPropertyEditor();
  EditVars().ItemSelected = 0;
  if (EditWindow().unloadItemDialog) EditWindow().unloadItemDialog();
  if (OptionDown(7)) {
    // The property editor takes no pour outline.
    SetOption(7, false);
    return;
  }
  layed::ComputeItemPickPoints(x, y);
  if (IsPour()) NumberPourOutline();
  EnterEditState(IsPour() ? 92 : 26);
}

void DeleteTool(int32_t x, int32_t y) {
  const int32_t symbol = EditSymbol();
  if (OptionDown(0)) {
    if (!frame::AskYesNo(frame::GetMessageText("Clear all items", "99415"))) return;
    ShareEditWithCopperMode();
    layed::DeleteItemsInRectangle(symbol, false);
  } else {
    const Pick p = PickEditedItem(x, y);
    if (p == Pick::kEmpty) return EnterBlock(29, x, y);
    if (p == Pick::kFailed) return;
    if (!EditWindow().askYesNoAtPointer ||
        !EditWindow().askYesNoAtPointer(frame::GetMessageText("Delete Item?", "99526")))
      return;
    const ItemRecord& r = layed::CurrentItem();
    const int32_t index = EditVars().EditItemIndex;
    BeginViewDrawing();
    if (r.kind == kLine && (r.status & kGroupedLine) != 0) {
      int32_t error = 1, first = 0, last = 0;
      layed::FindItemGroup(error, symbol, index, first, last);
      if (error == 0) layed::EraseItemRange(true, symbol, first, last);
      EndViewDrawing();
      return;
    }
    EraseItem(true, symbol, index);
    EndViewDrawing();
  }
  if (EditWindow().rebuildReliefMarks) EditWindow().rebuildReliefMarks(false);
}

// Tool 6 outside the artwork: one item's width, or its gap with option 1.
void WidthTool(int32_t x, int32_t y) {
  const Pick p = PickEditedItem(x, y);
  if (p == Pick::kEmpty) return EnterBlock(29, x, y);
  if (p == Pick::kFailed) return;
  if (IsPour()) {
    ShowPostMessage(100, "");
    return;
  }
  const int32_t index = EditVars().EditItemIndex;
  BeginViewDrawing();
  EraseItem(false, EditSymbol(), index);
  EndViewDrawing();
  ItemRecord& r = layed::CurrentItem();
  if (OptionDown(1))
    r.gap = layed::CurrentGap();
  else
    r.width = layed::CurrentWidth();
  WriteBack(index);
}

// Tool 7 outside the artwork: the item to the other side of the board, or
// to the layer chosen from the popup (option 0).
void LayerTool(int32_t x, int32_t y) {
  const Pick p = PickEditedItem(x, y);
  if (p == Pick::kEmpty) return EnterBlock(29, x, y);
  if (p == Pick::kFailed) return;
  ItemRecord r = layed::CurrentItem();
  if (OptionDown(0)) {
    const bool chosen = EditWindow().chooseLayer &&
                        EditWindow().chooseLayer(frame::GetMessageText("Change Item Layer", "99404"),
                                                 EditVars().CopperLayersOnly != 0);
    if (chosen) r.layerByte = static_cast<uint8_t>(layed::CurrentLayer() | 0x60);
  } else {
    r.layerByte ^= 0x1F;
  }
  if (IsPour()) return RebuildPourArea(r);
  const int32_t index = EditVars().EditItemIndex;
  BeginViewDrawing();
  EraseItem(false, EditSymbol(), index);
  EndViewDrawing();
  layed::CurrentItem() = r;
  if (r.kind == kText) {
    ItemRecord& t = layed::ItemEdit().currentText;
    t.layerByte = r.layerByte;
    layed::WriteTextItem(EditSymbol(), index, t);
    DrawEdited(index);
  } else {
    WriteBack(index);
  }
}

// Tool 9: the item's (or the pour area's) link to the current net; the
// notes have no net and give a text the current text size; the artwork
// only redraws other items.
void LinkTool(int32_t group, int32_t x, int32_t y) {
  const Pick p = PickEditedItem(x, y);
  if (p == Pick::kEmpty) return EnterBlock(29, x, y);
  if (p == Pick::kFailed) return;
  const int32_t net = group == kCopperGroup || group == kArtworkGroup ? CurrentNet() : 0;
  ItemRecord r = layed::CurrentItem();
  if (IsPour()) {
    r.link = net;
    return RebuildPourArea(r);
  }
  const int32_t index = EditVars().EditItemIndex;
  BeginViewDrawing();
  EraseItem(false, EditSymbol(), index);
  EndViewDrawing();
  if (group == kCopperGroup) {
    layed::CurrentItem().link = net;
    layed::WriteSymbolItem(EditSymbol(), index, layed::CurrentItem());
  } else if (group == kNotesGroup && r.kind == kText) {
    // The notes give a text the current text size.
    ItemRecord& t = layed::ItemEdit().currentText;
    const frame::TextSizeEntry& size = TextSizeRow(CurrentTextSize());
    t.shape1 = size.A;
    t.shape2 = size.B;
    t.width = size.C;
    layed::WriteTextItem(EditSymbol(), index, t);
  }
  DrawEdited(index);
}

// Tool 8 in the notes: a picked text edited in the text dialog.
void TextEditTool(int32_t x, int32_t y) {
  if (PickEditedItem(x, y) != Pick::kItem || layed::CurrentItem().kind != kText) return;
  ReplaceTextFromDialog();
}

// Tool 8 in the artwork and copper: the net at the point (or asked for by
// name) with its node, shown by state 10.
void NetQuery(int32_t x, int32_t y) {
  PostEditVars& v = EditVars();
  int32_t error = 1, net = 0, node = 0;
  std::string name;
  NetRecord netRecord;
  NodeRecord nodeRecord;
  FindNetAtPoint(error, 1, x, y, net, name, node, netRecord, nodeRecord);
  if (error != 0) {
    AskNetName(error, frame::GetMessageText("Test", "991304"), net, name, 0, netRecord, nodeRecord);
    if (error != 0) return;
    node = 0;
  }
  v.QueryNetId = net;
  v.QueryNetName = name;
  v.QueryNodeIndex = node;
  if (EditWindow().chooseNet) EditWindow().chooseNet(name);
  EnterEditState(10);
}

}  // namespace

void RunItemTool(int32_t group, int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  const PostEditWindow& w = EditWindow();
  int32_t tool = -1;
  for (int32_t k = 0; k <= 10 && tool < 0; ++k)
    if (w.toolDown && w.toolDown(k)) tool = k;
  if (tool < 0) return;
  if (PlaceRequestedMarker(tool, x, y)) return;
  switch (tool) {
    case 0: RunMarkerTool(x, y); break;
    case 1: CreateTool(group, x, y); break;
    case 2: CopyTool(x, y); break;
    case 3: MoveTool(x, y); break;
    case 4: EditTool(x, y); break;
    case 5: DeleteTool(x, y); break;
    case 6: group == kArtworkGroup ? ArtworkWidthTool(x, y) : WidthTool(x, y); break;
    case 7: group == kArtworkGroup ? ArtworkTraceInfoTool(x, y) : LayerTool(x, y); break;
    case 8:
      if (group == kNotesGroup) {
        TextEditTool(x, y);
        break;
      }
      if (group == kArtworkGroup && (OptionDown(0) || OptionDown(1)) && !ArtworkConnectivityTool()) break;
      NetQuery(x, y);
      break;
    case 9: LinkTool(group, x, y); break;
    case 10:
      if (group != kCopperGroup) {
        ArtworkChoiceTool();
      } else {
        if (OptionDown(2)) {
          EnterBlock(71, x, y);
          break;
        }
        int32_t nothing = 0;
        ApplyCopperTool(nothing, x, y);
        if (nothing != 0) {
          v.EditState = 70;
          layed::Command().EndRequest = -1;
        } else {
          EnterEditState(70);
        }
      }
      break;
    default: break;
  }
}

}  // namespace layps
