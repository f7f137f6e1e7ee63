#include "post/editor/dimension_points.h"

#include <cstddef>

#include "layout/data/items.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/item_at_point.h"
#include "post/services/design_context.h"

namespace layps {

namespace {

constexpr int32_t kDimensionsEnvironment = 3;
constexpr int32_t kLine = 1, kRectangle = 3, kCircle = 4, kArc = 5, kText = 6;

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

void PickDimensionPoints(int32_t& error, int32_t mode, int32_t x, int32_t y) {
  error = 1;
  const SpecialSymbolIds& symbols = SpecialSymbols();
  const int32_t env = EditWindow().currentEnvironment ? EditWindow().currentEnvironment() : 0;
  const auto shown = [](DisplaySwitch s) {
    return EditWindow().displayShown && EditWindow().displayShown(s);
  };
  int32_t index = 0;
  bool found = false;
  if (env == kDimensionsEnvironment) {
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
