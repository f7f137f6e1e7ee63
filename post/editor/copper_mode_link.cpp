/*
 * Lets the item editor use the layout editor's routines for copper items, blocks and pour areas.
 * Each wrapper first copies the item editor's symbol, net, markers, rectangle and transform into
 * the layout editor's global state, because the routines work from there and would otherwise see
 * the values of an earlier operation. Outcomes come back as integer flags or, for a block copy, as
 * a beep.
 */
#include "post/editor/copper_mode_link.h"

#include "layout/data/board.h"
#include "layout/data/editor_options.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/editing/block_transforms.h"
#include "layout/editing/command_state.h"
#include "layout/editing/copper_items.h"
#include "layout/editing/hatch_fill.h"
#include "platform/runtime/user/user.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/item_feedback.h"
#include "post/editor/text_tools.h"
#include "post/services/design_context.h"
#include "post/services/output_constants.h"
#include "post/services/picking.h"
#include "post/services/post_messages.h"

namespace layps {

void ShareEditWithCopperMode() {
  const PostEditVars& v = EditVars();
  layed::Board().currentBoardSymbol = SpecialSymbols().edited;
  layed::Options().selectedNet.id = EditWindow().currentNet ? EditWindow().currentNet() : 0;
  for (size_t i = 0; i < 3; ++i) {
    layed::Marker& m = layed::Options().markers[i];
    m.set = v.MarkerTable[i].set;
    m.x = v.MarkerTable[i].x;
    m.y = v.MarkerTable[i].y;
  }
  layed::CommandFlags& c = layed::Command();
  // Built from the reference corner and not from BlockLeft and BlockBottom, which follow the block
  // while it is moved. The sizes keep the sign they got from the rectangle band.
  c.SelectionBox = {v.BlockRefX, v.BlockRefY, v.BlockWidth, v.BlockHeight};
  c.AnchorPoint = {v.PickX, v.PickY};
  layed::BlockTransform& t = layed::Transform();
  t.TransformAngle = v.BlockAngle;
  t.TransformScale = v.BlockScale;
  t.MirrorX = v.MirrorXShown;
  t.MirrorY = v.MirrorYShown;
  t.MoveVector = {v.BlockVectorX, v.BlockVectorY};
}

void ModifyBlockItems(int32_t symbolId, int32_t operation, int32_t askLayer) {
  ShareEditWithCopperMode();
  layed::ModifyItemsInRectangle(symbolId, operation, askLayer != 0, TextSizeRow(CurrentTextSize()));
}

void ApplyCopperTool(int32_t& nothingSelected, int32_t x, int32_t y) {
  ShareEditWithCopperMode();
  const bool hatching = OptionDown(0);
  // The checks on a single item apply only when neither hatching (option 0) nor option 2 is on.
  // Where they stop the tool, PickOrHatchItems is not reached.
  if (!hatching && !OptionDown(2)) {
    // One item: a pour outline is refused with its message, a text selects
    // nothing.
    const int32_t symbol = SpecialSymbols().edited;
    int32_t error = 1, index = 0;
    layed::PickItem(error, symbol, x, y, index);
    if (error == 0 && index > 0) {
      std::string text;
      LoadItemForEdit(error, symbol, index, text);
      if (error != 0) {
        nothingSelected = 1;
        return;
      }
      if (layed::ItemEdit().polylineSelected) {
        ShowPostMessage(100, "");
        nothingSelected = 0;
        return;
      }
      if (layed::CurrentItem().kind == KRN_ITEM_TEXT) {
        nothingSelected = 0;
        return;
      }
    }
  }
  // The condition is the whole || expression, so hatching reports 1 whatever the call returns. The
  // call stands first so that it still runs when hatching is on.
  nothingSelected = layed::PickOrHatchItems(x, y) || hatching ? 1 : 0;
}

void BeginPourArea(int32_t& error, layed::PointArray& points, int32_t continueFlag, int32_t netId) {
  layed::ItemEditState& e = layed::ItemEdit();
  const int32_t first = e.polylineFirst, last = e.polylineLast;
  // A copy is needed because the caller may pass polylinePoints itself, which is reassigned below.
  const layed::PointArray numbered = points;
  ShareEditWithCopperMode();
  // The item editor numbers its vertices from 1, so element 0 is dropped for the layout routine:
  // {unused, A, B, C, A} is passed as {A, B, C, A}.
  e.polylinePoints.assign(numbered.begin() + (numbered.empty() ? 0 : 1), numbered.end());
  ItemRecord& r = layed::CurrentItem();
  // A net of 0 keeps the link already in the current item record.
  if (netId != 0) r.link = netId;
  int32_t x = 0, y = 0, kind = 0;
  error = layed::BeginPourArea(x, y, continueFlag != 0, r.link, kind) ? 0 : 1;
  // The numbered list and the item range are put back, since MakeArea still needs polylineFirst
  // afterwards to delete the area being replaced.
  e.polylinePoints = numbered;
  e.polylineFirst = first;
  e.polylineLast = last;
}

void DeleteItemsInRectangle(int32_t symbolId, int32_t rectangleFlag) {
  ShareEditWithCopperMode();
  layed::DeleteItemsInRectangle(symbolId, rectangleFlag != 0);
}

void CopyItemsInRectangle(int32_t symbolId) {
  ShareEditWithCopperMode();
  if (!layed::CopyItemsInRectangle(symbolId)) rt::Beep();
}

}  // namespace layps
