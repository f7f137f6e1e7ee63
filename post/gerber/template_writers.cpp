/*
 * Writes a drill template's legend and its hole marks. Both routines show their step first, then
 * send piece after piece to the shape writers and return once one sets stop. The hole pass keeps a
 * fixed order: alignment targets if shown, the outline symbol, the marks, then the panel frame if
 * shown.
 */
#include "post/gerber/template_writers.h"

#include "frame/input_box.h"
#include "post/drill/drill_template.h"
#include "post/gerber/cam_writers.h"
#include "post/gerber/item_writer.h"
#include "post/gerber/line_writer.h"
#include "post/gerber/run_state.h"
#include "post/gerber/template_shapes.h"
#include "post/services/output_constants.h"
#include "post/services/output_run.h"

namespace layps {

namespace {

constexpr int32_t kAlignmentFigure = 2;
constexpr int32_t kNoBacking = 5;

}  // namespace

void WriteTemplateLegend(int32_t& stop) {
  ShowWriterStep(" - Legend", "1549");
  const int32_t lineWidth = GerberRun().templateLineWidth;
  const int32_t textSize = CurrentTextSize();
  for (const LegendPiece& p : LayOutDrillLegend()) {
    switch (p.kind) {
      case LegendPiece::kText: WriteStyledText(stop, p.x, p.y, p.text, textSize, 0); break;
      case LegendPiece::kLine: WriteTemplateShape(stop, "L", p.x, p.y, p.x2, p.y2, lineWidth); break;
      case LegendPiece::kSymbol: WriteToolSymbol(stop, p.symbolKind, p.number, p.size, p.x, p.y); break;
      // The rectangle grows upwards from its corner, so it starts at y2: y 100 and y2 40 give
      // height 60.
      case LegendPiece::kFrame:
        // From the top-left corner downwards.
        WriteTemplateShape(stop, "R", p.x, p.y2, p.x2 - p.x, p.y - p.y2, lineWidth);
        break;
    }
    if (stop != 0) return;
  }
}

void WriteTemplateHoleSymbols(int32_t& stop) {
  ShowWriterStep(" - Hole Symbols", "1548");
  const TemplateViewSettings& t = TemplateView();
  if (t.targetsShown != 0) {
    for (const TemplateTarget& target : TemplateTargets()) {
      PlotCamTarget(stop, kAlignmentFigure, kNoBacking, target.x, target.y);
      if (stop != 0) return;
    }
  }
  // The outline symbol has to be built before its items can be placed below.
  int32_t error = 0;
  BuildTemplateOutlineSymbol(error);
  if (error != 0) {
    stop = 1;
    return;
  }
  WritePlacedSymbolItems(stop, 127, kTemplateOutlineSymbol, 0, 0, 0, 0, 1);
  if (stop != 0) return;
  for (const TemplateMark& m : TemplateHoleMarks()) {
    // The abort key is polled only at marks flagged once; it sets the run's cancel flag as well as
    // stop.
    if (m.once && frame::CheckAbortKey()) {
      CancelRequested() = true;
      stop = 1;
      return;
    }
    WriteToolSymbol(stop, 0, m.tool, m.diameter, m.x, m.y);
    if (stop == 0) WriteToolSymbol(stop, 1, m.patch, m.diameter, m.x, m.y);
    if (stop != 0) return;
  }
  if (t.panelFrameShown != 0)
    WriteTemplateShape(stop, "R", t.left, t.bottom, t.width, t.height, GerberRun().templateLineWidth);
}

}  // namespace layps
