#include "post/editor/dimension_points.h"

#include <cstddef>

#include "post/editor/edit_vars.h"

namespace layps {

namespace {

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
      set(v.DimCentreX, v.DimCentreY, p.centreX, p.centreY);
      set(v.DimP1X, v.DimP1Y, 2 * p.centreX - p.nearX, 2 * p.centreY - p.nearY);
      set(v.DimP2X, v.DimP2Y, p.nearX, p.nearY);
      break;
    default: error = 1; break;
  }
}

// The searches under the point (the board outline, components with their
// pins and pad stacks, the panel's board images, the symbols' items) need
// the items' pick points of the copper mode; until they are compiled in
// nothing is found and the dimension tool beeps.
void PickDimensionPoints(int32_t& error, int32_t, int32_t, int32_t) { error = 1; }

}  // namespace layps
