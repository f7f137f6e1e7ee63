#include "post/editor/dimension_points.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "frame/system_tables.h"
#include "layout/data/items.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_picking.h"
#include "layout/data/view_state.h"
#include "layout/editing/item_picks.h"
#include "platform/kernel.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/item_at_point.h"
#include "post/editor/pin_picks.h"
#include "post/services/design_context.h"
#include "post/services/picking.h"

namespace layps {

namespace {

constexpr int32_t kDimensionsEnvironment = 3;
constexpr int32_t kLine = 1, kRectangle = 3, kCircle = 4, kArc = 5, kText = 6;
constexpr int32_t kDraw = 4;

}  // namespace

void SetDimensionPoints(int32_t& error, int32_t mode, int32_t kind, const ItemPickPoints& p) {
  PostEditVars& v = EditVars();
  error = 0;
  const auto set = [](double& x, double& y, double px, double py) {
    x = px;
    y = py;
  };
  const bool linear = mode == 0;
  switch (kind) {
    case kLine:
      if (linear) {
        set(v.DimP1X, v.DimP1Y, p.farX, p.farY);
        set(v.DimP2X, v.DimP2Y, p.nearX, p.nearY);
      } else {
        set(v.DimCentreX, v.DimCentreY, p.nearX, p.nearY);
        set(v.DimP2X, v.DimP2Y, p.farX, p.farY);
        set(v.DimP1X, v.DimP1Y, p.nearX + 1, p.nearY);
      }
      break;
    case kRectangle:
    case kText: {
      // A corner number outside 0..3 sets no corner point; it still succeeds.
      const int32_t k = p.nearCorner;
      const bool corner = k >= 0 && k <= 3;
      const auto at = [&p](int32_t i) { return p.corners[static_cast<std::size_t>(i % 4)]; };
      if (linear) {
        if (!corner) break;
        set(v.DimP1X, v.DimP1Y, at(k)[0], at(k)[1]);
        set(v.DimP2X, v.DimP2Y, at(k + 1)[0], at(k + 1)[1]);
      } else {
        set(v.DimCentreX, v.DimCentreY, p.nearX, p.nearY);
        if (corner) set(v.DimP2X, v.DimP2Y, at(k + 3)[0], at(k + 3)[1]);
        set(v.DimP1X, v.DimP1Y, p.nearX + 1, p.nearY);
      }
      break;
    }
    case kArc:
      if (linear) {
        v.DimensionKind = 3;
        set(v.DimP1X, v.DimP1Y, p.centreX, p.centreY);
        set(v.DimP2X, v.DimP2Y, p.nearX, p.nearY);
      } else {
        set(v.DimCentreX, v.DimCentreY, p.centreX, p.centreY);
        set(v.DimP2X, v.DimP2Y, p.farX, p.farY);
        set(v.DimP1X, v.DimP1Y, p.nearX, p.nearY);
      }
      break;
    case kCircle:
    case kPadHoleKind:
      if (!linear) {
        error = 1;
        break;
      }
      v.DimensionKind = kind == kCircle ? 5 : 4;
      v.Dimension.pickedNear = {p.nearX, p.nearY};
      set(v.DimCentreX, v.DimCentreY, p.centreX, p.centreY);
      set(v.DimP1X, v.DimP1Y, 2 * p.centreX - p.nearX, 2 * p.centreY - p.nearY);
      set(v.DimP2X, v.DimP2Y, p.nearX, p.nearY);
      break;
    default: error = 1; break;
  }
}

namespace {

bool Shown(DisplaySwitch s) { return EditWindow().displayShown && EditWindow().displayShown(s); }

// The board outline's segment under the point as a line between its two
// vertices (the nearer one the near end) or as an arc from its start to its
// end.
bool OutlineSegment(int32_t x, int32_t y, int32_t& kind, ItemPickPoints& p) {
  layed::TraceEditCursor& c = layed::TraceCursor();
  frame::SetLayerVisibility(0, 1);
  int32_t error = 0, distance = 0;
  layed::PickTrace(error, layed::kPickBoardOutline, 0, x, y, distance, c.traceId, c.curIndex, c.header);
  frame::SetLayerVisibility(0, frame::LayerTable()[0].Shown);
  TraceVertexRecord end, before, start;
  if (error != 0 || T_ReadRecord(c.traceId, c.curIndex, end) <= 0 ||
      T_ReadRecord(c.traceId, c.curIndex - 1, before) <= 0)
    return false;
  if (before.IsArc()) {
    if (T_ReadRecord(c.traceId, c.curIndex - 2, start) <= 0) return false;
    kind = kArc;
    p.centreX = start.x + before.CentreDx();
    p.centreY = start.y + before.CentreDy();
    p.nearX = start.x, p.nearY = start.y, p.farX = end.x, p.farY = end.y;
    return true;
  }
  kind = kLine;
  const bool endNearer = std::hypot(end.x - x, end.y - y) <= std::hypot(before.x - x, before.y - y);
  const TraceVertexRecord& n = endNearer ? end : before;
  const TraceVertexRecord& f = endNearer ? before : end;
  p.nearX = n.x, p.nearY = n.y, p.farX = f.x, p.farY = f.y;
  return true;
}

// A pin's hole: half the hole size its radius, the near end at 45 degrees.
void PadHole(const PinHit& pin, int32_t& kind, ItemPickPoints& p) {
  kind = kPadHoleKind;
  ItemRecord& hole = layed::CurrentItem();
  hole = ItemRecord{};
  hole.kind = kPadHoleKind;
  hole.x = pin.x;
  hole.y = pin.y;
  hole.shape1 = static_cast<int32_t>(std::nearbyint(pin.stack.holeDiameter / 2.0));
  p.centreX = hole.x, p.centreY = hole.y;
  p.nearX = hole.x + hole.shape1 * std::cos(M_PI / 4);
  p.nearY = hole.y + hole.shape1 * std::sin(M_PI / 4);
}

// The component under the point: on a pin, with the holes hidden and the
// pads drawn as frames or not true size, the pad-stack item there (not a
// text); with the holes shown, a drilled pin's hole; off its pins, the
// component's own drawing item. Covers and reads go through the placement
// the pick set, so they take the board point.
bool ComponentItem(int32_t x, int32_t y, int32_t& kind, ItemPickPoints& p) {
  G_SetDrawMode(kDraw);
  PinHit pin;
  if (!ComponentPinAt(x, y, pin)) return false;
  int32_t error = 1, index = 0;
  if (pin.entry == 0) {
    if (!PickComponentItemAt(x, y)) return false;
    kind = layed::CurrentItem().kind;
    p = CurrentPickPoints();
    return true;
  }
  const int32_t base = layed::View().drawFlags;
  const bool holes = Shown(DisplaySwitch::kHoles);
  if (!holes && ((base & KRN_DRAW_PAD_FRAMES) != 0 || (base & KRN_DRAW_THIN) == 0)) {
    S_SetPadLocation(pin.stored.x, pin.stored.y, pin.stored.rotation);
    PickPadStackItem(error, pin.padStack, x, y, index);
    ItemRecord& item = layed::CurrentItem();
    if (error != 0 || I_ReadItemAbs(OA_Object(S_PadStackItemArray(pin.padStack), index), item) == 0 ||
        item.kind == kText)
      return false;
    layed::ComputeItemPickPoints(x, y);
    kind = item.kind;
    p = CurrentPickPoints();
    return true;
  }
  if (!holes || pin.stack.holeDiameter <= 0) return false;
  PadHole(pin, kind, p);
  return true;
}

// In the template view: a drilled pin of a board image of the panel.
bool PanelHole(int32_t x, int32_t y, int32_t& kind, ItemPickPoints& p) {
  PinHit pin;
  if (!PanelPinAt(x, y, true, pin)) return false;
  PadHole(pin, kind, p);
  return true;
}

}  // namespace

void PickDimensionPoints(int32_t& error, int32_t mode, int32_t x, int32_t y) {
  error = 1;
  const SpecialSymbolIds& symbols = SpecialSymbols();
  const int32_t env = EditWindow().currentEnvironment ? EditWindow().currentEnvironment() : 0;
  const auto shown = Shown;
  const bool board = env == kDimensionsEnvironment;
  int32_t kind = 0;
  ItemPickPoints p;
  const bool picked =
      board ? OutlineSegment(x, y, kind, p) || ComponentItem(x, y, kind, p) : PanelHole(x, y, kind, p);
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  if (picked) {
    SetDimensionPoints(error, mode, kind, p);
    return;
  }
  int32_t index = 0;
  bool found = false;
  if (board) {
    found = (shown(DisplaySwitch::kCopper) && PickItemAt(symbols.copperPour, x, y, index)) ||
            (shown(DisplaySwitch::kNotes) && PickItemAt(symbols.boardNotes, x, y, index));
  } else {
    // An item of the edited symbol that carries a link belongs to a
    // dimension or a net and is not measured.
    found = (PickItemAt(symbols.edited, x, y, index) && layed::CurrentItem().link == 0) ||
            PickItemAt(kTemplateDrawingSymbol, x, y, index);
  }
  if (!found) return;
  SetDimensionPoints(error, mode, layed::CurrentItem().kind, CurrentPickPoints());
}

}  // namespace layps
