/*
 * Draws the layout picture and applies small corrections to symbol items. The window's drawing
 * state is one shared static object, reached by reference through LayoutDrawing(), so whatever
 * callers store there decides what DrawLayoutView passes to the whole-design drawing. The two item
 * routines walk a symbol's array from index 1 and change attributes in place, without redrawing.
 */
#include "post/services/layout_drawing.h"

#include <cmath>

#include "layout/window/view/whole_design.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/design_context.h"
#include "post/services/display_tables.h"

namespace layps {

namespace {

constexpr double kMaxCornerMark = 254000;

}  // namespace

LayoutDrawState& LayoutDrawing() {
  static LayoutDrawState state;
  return state;
}

void DrawLayoutView() {
  const LayoutDrawState& s = LayoutDrawing();
  layed::WholeDesignOptions options;
  options.printBits = s.printBit;
  options.monochromeBits = s.monochromeBit;
  options.outlineColour = s.monochromeBit != 0 ? s.itemColour : 93;
  options.notesSymbol = s.notesShown != 0 ? SpecialSymbols().boardNotes : 0;
  layed::DrawWholeDesign(options);
}

// The walk ends at the first index with no object or an unreadable item, so items behind it stay
// as they are. Status, style and width are passed back as read, leaving only the byte changed.
void NormaliseDimensionItems(int32_t symbol) {
  const int32_t items = S_SymbolItemArray(symbol);
  if (items == 0) return;
  for (int32_t i = 1;; ++i) {
    const int32_t item = OA_Object(items, i);
    ItemRecord r;
    if (item == 0 || I_ReadItem(item, r) == 0) return;
    if ((r.layerByte & 0x60) != 0x60) I_ChangeItemAttr(item, r.status, 0x60, r.style, r.width);
  }
}

// Coordinates become doubles before subtracting, so distant points cannot overflow. A segment of
// 1,200,000 by 900,000 has thirds of 400,000 and 300,000, length 500,000; that exceeds the limit,
// so the result is 203,200 by 152,400 in the same direction.
std::array<int32_t, 2> CornerMarkVector(int32_t px, int32_t py, int32_t qx, int32_t qy) {
  double dx = (static_cast<double>(qx) - px) / 3;
  double dy = (static_cast<double>(qy) - py) / 3;
  if (std::hypot(dx, dy) > kMaxCornerMark) {
    const double angle = std::atan2(static_cast<double>(qy) - py, static_cast<double>(qx) - px);
    dx = std::copysign(std::abs(std::cos(angle)) * kMaxCornerMark, dx);
    dy = std::copysign(std::abs(std::sin(angle)) * kMaxCornerMark, dy);
  }
  return {static_cast<int32_t>(rt::Round(dx)), static_cast<int32_t>(rt::Round(dy))};
}

void RecolourSymbolItems(int32_t symbolId) {
  const int32_t items = S_SymbolItemArray(symbolId);
  const auto colour = static_cast<uint8_t>(Colours().item);
  for (int32_t i = 1;; ++i) {
    const int32_t item = OA_Object(items, i);
    ItemRecord r;
    if (I_ReadItem(item, r) == 0) break;
    I_ChangeItemAttr(item, r.status, colour, r.style, r.width);
  }
}

}  // namespace layps
