// The tools of the dimension environments (group 0 the board's "@BRDDIM",
// 1 the template's "@PANDIM"): markers, linear and angular dimensions from
// the markers or from what lies under the click, a new text block and a
// text edited in the text dialog, the legend frame and texts moved, sized
// and deleted, dimensions deleted one by one or all.
#include <string>

#include "frame/geometry.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/editor/band_steps.h"
#include "post/editor/dimension_points.h"
#include "post/editor/edit_states.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/item_at_point.h"
#include "post/editor/point_markers.h"
#include "post/editor/text_tools.h"
#include "post/editor/tools.h"
#include "post/services/design_context.h"
#include "post/services/item_drawing.h"
#include "post/services/output_constants.h"

namespace layps {

namespace {

constexpr int32_t kTemplateGroup = 1;
constexpr int32_t kText = 6;

int32_t EditSymbol() { return SpecialSymbols().edited; }

bool MarkerSet(int32_t n) { return EditVars().MarkerTable[static_cast<size_t>(n)].set != 0; }

void FromMarker(int32_t n, double& x, double& y) {
  const PointMarker& m = EditVars().MarkerTable[static_cast<size_t>(n)];
  x = m.x;
  y = m.y;
}

// The item of the edited symbol under the point read as the current item;
// with `textOnly` only a text.
bool PickEdited(int32_t x, int32_t y, bool textOnly) {
  int32_t index = 0;
  if (!PickItemAt(EditSymbol(), x, y, index)) return false;
  EditVars().EditItemIndex = index;
  return !textOnly || layed::CurrentItem().kind == kText;
}

bool AskAtPointer(const std::string& question) {
  return EditWindow().askYesNoAtPointer && EditWindow().askYesNoAtPointer(question);
}

// Every item of the edited symbol carrying `link` (any link for 0) erased
// and deleted, the last first so the indices hold.
void PurgeLinkedItems(int32_t link) {
  const int32_t symbol = EditSymbol();
  const int32_t items = S_SymbolItemArray(symbol);
  BeginViewDrawing();
  for (int32_t k = OA_GetCount(items); k >= 1; --k) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(items, k), r) == 0) continue;
    if (link == 0 ? r.link != 0 : r.link == link) EraseItem(true, symbol, k);
  }
  EndViewDrawing();
}

void LinearTool(int32_t x, int32_t y) {
  PostEditVars& v = EditVars();
  v.DimensionKind = 1;
  if (MarkerSet(0) && MarkerSet(1)) {
    FromMarker(0, v.DimP1X, v.DimP1Y);
    FromMarker(1, v.DimP2X, v.DimP2Y);
  } else {
    int32_t error = 1;
    PickDimensionPoints(error, 0, x, y);
    if (error != 0) {
      rt::Beep();
      v.DimensionKind = 0;
      return;
    }
  }
  EnterEditState(41);
}

// Degrees to 1/1000 degree within -180..180.
double HalfTurnMilli(double degrees) { return (degrees <= 180 ? degrees : degrees - 360) * 1000; }

void AngularTool(int32_t x, int32_t y) {
  PostEditVars& v = EditVars();
  SetOption(1, false);
  SetOption(7, false);
  v.DimensionKind = 2;
  if (MarkerSet(0) && MarkerSet(1) && MarkerSet(2)) {
    FromMarker(0, v.DimP1X, v.DimP1Y);
    FromMarker(1, v.DimP2X, v.DimP2Y);
    FromMarker(2, v.DimCentreX, v.DimCentreY);
  } else {
    int32_t error = 1;
    PickDimensionPoints(error, 1, x, y);
    if (error != 0) {
      v.DimensionKind = 0;
      rt::Beep();
      return;
    }
  }
  const double v1x = v.DimP1X - v.DimCentreX, v1y = v.DimP1Y - v.DimCentreY;
  const double v2x = v.DimP2X - v.DimCentreX, v2y = v.DimP2Y - v.DimCentreY;
  if (frame::GetVectorLength(v1x, v1y) * frame::GetVectorLength(v2x, v2y) == 0) {
    rt::Beep();
    return;
  }
  DimensionGeometry& g = v.Dimension;
  g.a2 = frame::GetVectorAngle(v2x, v2y);
  g.a1 = frame::GetVectorAngle(v1x, v1y);
  double sweep = g.a2 - g.a1;
  if (sweep < 0) sweep += 360;
  if (sweep == 0 || sweep == 360) return;
  g.sweep = sweep;
  g.startMilli = HalfTurnMilli(g.a1);
  g.sweepMilli = HalfTurnMilli(sweep);
  EnterEditState(43);
}

void TextSizeOrWidthTool(int32_t tool, int32_t x, int32_t y) {
  if (!PickEdited(x, y, true)) return;
  const int32_t symbol = EditSymbol(), index = EditVars().EditItemIndex;
  BeginViewDrawing();
  EraseItem(false, symbol, index);
  ItemRecord r = layed::CurrentItem();
  if (tool == 5) {
    r.width = layed::CurrentWidth();
  } else {
    const frame::TextSizeEntry& size = TextSizeRow(CurrentTextSize());
    r.shape1 = size.A;
    r.shape2 = size.B;
    r.width = size.C;
  }
  layed::WriteTextItem(symbol, index, r);
  DrawOwnerItem(symbol, index, 4);
  EndViewDrawing();
}

}  // namespace

void RunDimensionTool(int32_t group, int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  v.DimensionKind = 0;
  int32_t tool = -1;
  for (int32_t k = 0; k <= 10 && tool < 0; ++k)
    if (ToolDown(k)) tool = k;
  if (tool < 0) return;
  if (PlaceRequestedMarker(tool, x, y)) return;
  switch (tool) {
    case 0: RunMarkerTool(x, y); break;
    case 1: LinearTool(x, y); break;
    case 2: AngularTool(x, y); break;
    case 3:
      if (AskNewTextBlock()) EnterEditState(44);
      break;
    case 4:
      // A legend frame of no size is none: the point it would name (the
      // template's centre while no frame is set) picks the text there.
      if (group == kTemplateGroup && v.FrameLeft < v.FrameRight && v.FrameBottom < v.FrameTop &&
          v.ClickX >= v.FrameLeft && v.ClickX <= v.FrameRight && v.ClickY >= v.FrameBottom &&
          v.ClickY <= v.FrameTop) {
        EnterEditState(40);
        break;
      }
      if (PickEdited(x, y, true)) EnterEditState(45);
      break;
    case 5:
    case 7: TextSizeOrWidthTool(tool, x, y); break;
    case 6:
      if (PickEdited(x, y, true)) ReplaceTextFromDialog();
      break;
    case 8:
      if (PickEdited(x, y, true) && AskAtPointer(frame::GetMessageText("Delete text?", "99530"))) {
        BeginViewDrawing();
        EraseItem(true, EditSymbol(), v.EditItemIndex);
        EndViewDrawing();
      }
      break;
    case 9:
      if (OptionDown(0)) {
        if (frame::ShowMessageBox(frame::GetMessageText("Clear all dimensions", "15126"),
                                  frame::kButtonsYesNo, "") == frame::kAnswerYes)
          PurgeLinkedItems(0);
        break;
      }
      if (!PickEdited(x, y, false) || layed::CurrentItem().link == 0) break;
      if (AskAtPointer(frame::GetMessageText("Delete Dimension?", "15161")))
        PurgeLinkedItems(layed::CurrentItem().link);
      break;
    default: break;
  }
}

}  // namespace layps
