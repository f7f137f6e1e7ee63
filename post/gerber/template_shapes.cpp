/*
 * Draws the small marks and texts of a drill template by passing them to the plot and item
 * writers. A tool or patch symbol is looked up by name and its items written at the given point;
 * when the lookup fails, WriteTemplateShape draws a circle instead.
 */
#include "post/gerber/template_shapes.h"

#include <algorithm>

#include "frame/system_tables.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/gerber/item_writer.h"
#include "post/gerber/plot_shapes.h"
#include "post/gerber/run_state.h"
#include "post/services/picking.h"

namespace layps {

void WriteTemplateShape(int32_t& stop, const std::string& letter, int32_t x, int32_t y, int32_t a, int32_t b,
                        int32_t lineWidth) {
  if (letter == "L") {
    PlotWideLine(stop, x, y, a, b, lineWidth);
  } else if (letter == "C") {
    double start = 0, sweep = 360;
    PlotWideArc(stop, x, y, a, lineWidth, start, sweep);
  } else if (letter == "R") {
    PlotRectangleOutline(stop, x, y, a, b, 0, lineWidth);
  }
}

void WriteToolSymbol(int32_t& stop, int32_t kind, int32_t number, int32_t size, int32_t x, int32_t y) {
  const std::string name = std::to_string(number) + (kind != 0 ? "@PT" : "@TO");
  const int32_t lineWidth = GerberRun().templateLineWidth;
  int32_t error = 1, symbol = 0;
  FindSymbolByNameMask(error, 1, symbol, name);
  // The circle takes a radius: with size 40 a missing tool symbol becomes radius 20, a missing
  // patch symbol radius 40.
  if (error != 0) {
    WriteTemplateShape(stop, "C", x, y, kind != 0 ? size : rt::ClampLng(size / 2.0), 0, lineWidth);
    return;
  }
  S_SetCompLocation(x, y, 0, 0);
  S_SetPadLocation(0, 0, 0);
  WriteItemArray(stop, S_SymbolItemArray(symbol), 127, 1, 0, lineWidth);
}

void WriteStyledText(int32_t& stop, int32_t x, int32_t y, const std::string& text, int32_t n,
                     int32_t rotation) {
  // The sizes used here are table entries 16 to 31, so n is clamped to 0..15: 20 reads entry 31.
  const frame::TextSizeEntry& e =
      frame::Tables().textSizeTable[static_cast<size_t>(16 + std::clamp(n, 0, 15))];
  PlotStrokeText(stop, x, y, e.C, e.A, e.B, rotation, 0, text);
}

}  // namespace layps
