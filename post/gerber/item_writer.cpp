/*
 * Turns kernel items into plot calls. WriteItemArray reads each item in absolute coordinates,
 * filters it by layer, status bits and exclusion mask, then plots it by kind; the other writers
 * prepare a placement or a special layer for it, or plot one filled shape. A non-zero stop from a
 * plot call ends the loop.
 */
#include "post/gerber/item_writer.h"

#include <string>

#include "platform/kernel.h"
#include "post/gerber/plot_shapes.h"
#include "post/services/copper_touch.h"

namespace layps {

void PlotFilledPadItem(int32_t& stop, const ItemRecord& r) {
  stop = 0;
  if (r.kind == KRN_ITEM_RECTANGLE) {
    // Item angles are thousandths of a degree, so 90000 gives 90.
    double angle = r.rotation / 1000.0;
    PlotRectangle(stop, r.x, r.y, r.shape1, r.shape2, angle);
  } else if (r.kind == KRN_ITEM_CIRCLE) {
    PlotRoundPad(stop, r.x, r.y, r.shape1);
  }
}

void WriteItemArray(int32_t& stop, int32_t itemArray, int32_t layer, int32_t selection, int32_t grow,
                    int32_t widthOverride, int32_t exclude) {
  stop = 0;
  const int32_t n = OA_GetCount(itemArray);
  if (n <= 0) return;
  // For layer 127 both sides of the layer comparison become 0, so it passes for each item and only
  // the status tests still filter.
  const bool everyLayer = layer == 127;
  const int32_t wanted = everyLayer ? 0 : layer;
  for (int32_t i = 1; i <= n && stop == 0; ++i) {
    const int32_t item = OA_Object(itemArray, i);
    ItemRecord r;
    if (I_ReadItemAbs(item, r) == 0) continue;
    int32_t itemLayer = everyLayer ? 0 : (r.layerByte & 31);
    // Without a selection, an item of status 0 counts as lying on the wanted layer, whatever its
    // layer byte says.
    if (selection == 0 && r.status == 0) itemLayer = wanted;
    // 0x100 only steers text mirroring; left in, it would be demanded as a status bit of the item.
    const int32_t flags = selection & ~0x100;
    if (itemLayer != wanted || (r.status & flags) != flags || (r.status & exclude) != 0) continue;
    // Grown by the gap the film shows for the item.
    const int32_t gap = grow != 0 ? I_FilmGap(item) : 0;
    // The gap is added on both sides: width 20000 with gap 5000 plots 30000 wide.
    int32_t w = r.width + 2 * gap;
    if (widthOverride != 0) w = widthOverride;
    // A width override also turns filled shapes into outlines of that width.
    const bool filled = (r.style & KRN_ITEM_FILLED) != 0 && widthOverride == 0;
    switch (r.kind) {
      case KRN_ITEM_LINE: PlotWideLine(stop, r.x, r.y, r.x + r.shape1, r.y + r.shape2, w); break;
      case KRN_ITEM_TRIANGLE:
        if (filled) {
          PlotTriangle(stop, r.x, r.y, r.shape1, r.shape2, r.shape3, r.shape4);
          // Stroking the three edges with a pen of twice the gap pushes the filled triangle's
          // border out by one gap.
          if (grow != 0 && stop == 0) {
            PlotWideLine(stop, r.x, r.y, r.x + r.shape1, r.y + r.shape2, 2 * gap);
            if (stop == 0) PlotWideLine(stop, r.x, r.y, r.x + r.shape3, r.y + r.shape4, 2 * gap);
            if (stop == 0)
              PlotWideLine(stop, r.x + r.shape1, r.y + r.shape2, r.x + r.shape3, r.y + r.shape4, 2 * gap);
          }
        } else {
          PlotTriangleOutline(stop, r.x, r.y, r.shape1, r.shape2, r.shape3, r.shape4, w);
        }
        break;
      case KRN_ITEM_RECTANGLE:
        if (filled) {
          PlotFilledPadItem(stop, grow != 0 ? GrownPadItem(r, gap) : r);
        } else {
          double angle = r.rotation / 1000.0;
          PlotRectangleOutline(stop, r.x, r.y, r.shape1, r.shape2, angle, w);
        }
        break;
      case KRN_ITEM_CIRCLE:
        if (filled) {
          PlotFilledPadItem(stop, grow != 0 ? GrownPadItem(r, gap) : r);
        } else {
          double start = 0, sweep = 360;
          PlotWideArc(stop, r.x, r.y, r.shape1, w, start, sweep);
        }
        break;
      case KRN_ITEM_ARC: {
        double start = r.shape2 / 1000.0, sweep = r.shape3 / 1000.0;
        PlotWideArc(stop, r.x, r.y, r.shape1, w, start, sweep);
        break;
      }
      case KRN_ITEM_TEXT: {
        ItemRecord t;
        if (I_ReadItemAbs(item, t) == 0) break;
        const std::string text = t.text != nullptr ? std::string(t.text) : std::string();
        int32_t mirror = wanted > 15 ? -1 : 0;
        // A solder-side component asked for on layer 0 arrives here with layer 31, where the flag
        // leaves its texts unmirrored; without the flag they would be mirrored.
        if ((selection & 0x100) != 0) mirror = wanted < 16 ? -1 : 0;
        PlotStrokeText(stop, t.x, t.y, w, t.shape1, t.shape2, t.rotation, mirror, text);
        break;
      }
      default: break;
    }
  }
}

void WriteUnflaggedItems(int32_t& stop, int32_t itemArray) {
  // No item lies on this layer: with no selection only the items of flag
  // word 0 count as being on it.
  constexpr int32_t kNoItemsLayer = 32;
  WriteItemArray(stop, itemArray, kNoItemsLayer, 0, 0, 0);
}

void WritePlacedSymbolItems(int32_t& stop, int32_t layer, int32_t symbol, int32_t x, int32_t y,
                            int32_t rotation, int32_t mirrored, int32_t selection) {
  // The placement must be set before the array is written, because the items are read in absolute
  // coordinates.
  S_SetCompLocation(x, y, rotation, mirrored);
  S_SetPadLocation(0, 0, 0);
  WriteItemArray(stop, S_SymbolItemArray(symbol), layer, selection, 0, 0);
}

}  // namespace layps
