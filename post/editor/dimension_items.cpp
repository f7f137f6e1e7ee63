// A placed dimension made into items of the edited symbol: its lines, arc
// or circle, arrowheads and texts sharing one new link, so that it is one
// group. A dimension whose items cannot all be made leaves none behind.
#include <cmath>
#include <string>
#include <vector>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/items.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/item_feedback.h"
#include "post/editor/text_tools.h"
#include "post/services/design_context.h"
#include "post/services/dimension_values.h"
#include "post/services/display_tables.h"
#include "post/services/item_drawing.h"
#include "post/services/output_settings.h"

namespace layps {

namespace {

constexpr int32_t kDimensionsEnvironment = 3;
constexpr int32_t kLine = 1, kTriangle = 2, kCircle = 4, kArc = 5, kText = 6;
constexpr uint8_t kFilled = 16;

// The items made so far; the first that cannot be made stops the rest.
class DimensionItems {
 public:
  explicit DimensionItems(int32_t symbol) : symbol_(symbol) {}
  void Add(const ItemRecord& r, const std::string& text = {}) {
    if (failed_) return;
    int32_t error = 1, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbol_, r, text, index);
    if (error != 0)
      failed_ = true;
    else
      made_.push_back(index);
  }
  bool Failed() const { return failed_; }
  // Every item made deleted again (last first, so the indices hold).
  void Remove() const {
    const int32_t items = S_SymbolItemArray(symbol_);
    for (auto k = made_.rbegin(); k != made_.rend(); ++k) OA_Delete(items, *k);
  }
  void Draw() const {
    BeginViewDrawing();
    for (int32_t k : made_) DrawOwnerItem(symbol_, k, BaseDrawMode() | 4);
    EndViewDrawing();
  }

 private:
  int32_t symbol_;
  std::vector<int32_t> made_;
  bool failed_ = false;
};

void SetLine(ItemRecord& r, const DimPoint& a, const DimPoint& b) {
  r.kind = kLine;
  r.x = RoundHalfEven(a.x);
  r.y = RoundHalfEven(a.y);
  r.shape1 = RoundHalfEven(b.x) - r.x;
  r.shape2 = RoundHalfEven(b.y) - r.y;
  r.shape3 = r.shape4 = 0;
}

// A filled triangle at the first back corner with the second and the tip as
// offsets.
void SetArrow(ItemRecord& r, const std::array<DimPoint, 3>& a) {
  r.kind = kTriangle;
  r.style = kFilled;
  r.x = RoundHalfEven(a[0].x);
  r.y = RoundHalfEven(a[0].y);
  r.shape1 = RoundHalfEven(a[1].x) - r.x;
  r.shape2 = RoundHalfEven(a[1].y) - r.y;
  r.shape3 = RoundHalfEven(a[2].x) - r.x;
  r.shape4 = RoundHalfEven(a[2].y) - r.y;
}

// A text at the insertion point, which then moves on along the text
// direction (degrees) by the text's width.
void AddText(DimensionItems& made, ItemRecord& r, const std::string& text, int32_t row, double degrees,
             double& x, double& y) {
  const frame::TextSizeEntry& size = TextSizeRow(row);
  int32_t extent[2] = {0, 0};
  G_GetTextSize(size.A, size.B, static_cast<int32_t>(text.size()), extent);
  r.kind = kText;
  r.x = RoundHalfEven(x);
  r.y = RoundHalfEven(y);
  r.shape1 = size.A;
  r.shape2 = size.B;
  r.shape3 = r.shape4 = 0;
  r.width = size.C;
  made.Add(r, text);
  const double a = degrees * frame::DegToRad();
  x = std::nearbyint(std::cos(a) * extent[0] + x);
  y = std::nearbyint(std::sin(a) * extent[0] + y);
}

}  // namespace

void CreateDimension(int32_t kind) {
  PostEditVars& v = EditVars();
  const DimensionGeometry& g = v.Dimension;
  const DimensionSettings& s = OutputSettings().dimension;
  const int32_t symbol = SpecialSymbols().edited;
  const int32_t env = EditWindow().currentEnvironment ? EditWindow().currentEnvironment() : 0;
  ItemRecord r;
  r.status = 1;
  r.link = IA_FindFreeLink(S_SymbolItemArray(symbol));
  const auto& current = frame::Startup().currentLayers;
  r.layerByte = static_cast<uint8_t>(env == kDimensionsEnvironment
                                         ? current[static_cast<size_t>(layed::View().layerSide & 1)] | 0x60
                                         : Colours().item);
  r.width = s.DimLineWM;
  DimensionItems made(symbol);
  const DimPoint p1{v.DimP1X, v.DimP1Y}, p2{v.DimP2X, v.DimP2Y}, centre{v.DimCentreX, v.DimCentreY};
  switch (kind) {
    case 2:
      SetLine(r, g.lineStart, g.arcExt1);
      made.Add(r);
      SetLine(r, g.lineEnd, g.arcExt2);
      made.Add(r);
      r.kind = kArc;
      r.x = RoundHalfEven(centre.x);
      r.y = RoundHalfEven(centre.y);
      r.shape1 = RoundHalfEven(g.arcRadius);
      r.shape2 = RoundHalfEven(g.startMilli);
      r.shape3 = RoundHalfEven(g.sweepMilli);
      made.Add(r);
      break;
    case 3:
      SetLine(r, g.lineStart, g.lineEnd);
      made.Add(r);
      break;
    default:
      SetLine(r, p1, g.ext1End);
      made.Add(r);
      SetLine(r, p2, g.ext2End);
      made.Add(r);
      SetLine(r, g.lineStart, g.lineEnd);
      made.Add(r);
      if (kind == 4) {
        r.kind = kCircle;
        r.x = RoundHalfEven(centre.x);
        r.y = RoundHalfEven(centre.y);
        r.shape1 = layed::CurrentItem().shape1;
        r.shape2 = 0;
        made.Add(r);
      }
      break;
  }
  if (s.DimArrow != 0 && DimensionArrowHalfWidth(s) != 0) {
    SetArrow(r, g.arrow1);
    made.Add(r);
    if (kind != 3) {
      SetArrow(r, g.arrow2);
      made.Add(r);
    }
  }
  // A text on a solder-side layer is shown mirrored, its angle running the
  // other way: it keeps the direction the placement showed when it stores
  // 360 less that angle, as the text tools store it.
  const int32_t angle = RoundHalfEven(g.textAngleMilli);
  const bool mirrored = (r.layerByte & 0x60) == 0x60 && (r.layerByte & 0x10) != 0;
  r.rotation = mirrored ? (360000 - angle % 360000) % 360000 : angle;
  const double degrees = angle / 1000.0;
  double x = v.TextX, y = v.TextY;
  if (!g.prefixText.empty() && g.withPrefix != 0) AddText(made, r, g.prefixText, s.DimPTsize, degrees, x, y);
  AddText(made, r, g.valueText, s.DimMTsize, degrees, x, y);
  if (!g.suffixText.empty() && g.withSuffix != 0) AddText(made, r, g.suffixText, s.DimSTsize, degrees, x, y);
  if (made.Failed()) {
    made.Remove();
    rt::Beep();
    return;
  }
  made.Draw();
}

}  // namespace layps
