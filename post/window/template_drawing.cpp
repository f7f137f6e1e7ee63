/*
 * Draws the drill template into the context its caller has open, on screen or on paper.
 * DrawTemplate reads the settings behind TemplateView() and hands the chosen parts to the legend
 * and template routines. Both take their colour from the shared colour set and combine printBit
 * with the draw mode, so the caller has to set that bit first.
 */
#include "post/window/template_drawing.h"

#include "frame/input_box.h"
#include "frame/system_tables.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "post/drill/cam_drawing.h"
#include "post/drill/drill_template.h"
#include "post/services/artwork_drawing.h"
#include "post/services/display_tables.h"
#include "post/services/layout_drawing.h"

namespace layps {

namespace {

constexpr int32_t kBackdropColour = 223;
constexpr int32_t kWorldEdge = 220000000;

void DrawPanelFrame() {
  const TemplateViewSettings& t = TemplateView();
  G_SetStyle(1);
  G_SetColor(Colours().item);
  G_Rectangle(t.left, t.bottom, t.width, t.height, 0);
}

}  // namespace

void DrawTemplate(bool background, bool boxDragged) {
  const TemplateViewSettings& t = TemplateView();
  if (background) {
    G_SetStyle(2);
    G_SetColor(kBackdropColour);
    // The rectangle takes a corner and a size: from -220000000 it extends 440000000 units, which
    // still fits a 32-bit integer.
    G_Rectangle(-kWorldEdge, -kWorldEdge, 2 * kWorldEdge, 2 * kWorldEdge, 0);
  }
  if (boxDragged) {
    DrawPanelFrame();
    return;
  }
  if (t.legendShown != 0) DrawDrillLegend();
  // With holes shown, the frame follows its own setting. With holes hidden, it is drawn on screen
  // whatever that setting says, and left out of a printout.
  if (t.holesShown != 0) {
    if (t.panelFrameShown != 0) DrawPanelFrame();
    DrawDrillTemplate();
  } else if (background) {
    DrawPanelFrame();
  }
}

int32_t DrawDrillTemplate() {
  const int32_t printBit = LayoutDrawing().printBit;
  const int32_t colour = Colours().item;
  G_SetDrawMode(printBit | 12);
  if (TemplateView().targetsShown != 0)
    for (const TemplateTarget& target : TemplateTargets())
      DrawCamTarget(2, 5, target.x, target.y, colour, colour);
  G_SetStyle(0);
  G_SetColor(colour);
  frame::SetLayerVisibility(0, 1);
  int32_t error = 0;
  BuildTemplateOutlineSymbol(error);
  if (error == 0) DrawSymbolAtPosition(kTemplateOutlineSymbol, 0, 0, 0, 0, 1, 1);
  // Runs before the error test so that the layer visibility changed for the outline is reapplied
  // on both ways out.
  frame::ApplyLayerVisibility();
  if (error != 0) return error;
  for (const TemplateMark& m : TemplateHoleMarks()) {
    // The key is polled before every mark, so a long list can be stopped midway; the paint then
    // reads redrawCancelled and reports it.
    if (frame::CheckAbortKey()) {
      layed::View().redrawCancelled = -1;
      return 1;
    }
    DrawToolMark(0, m.tool, m.diameter, m.x, m.y);
    DrawToolMark(1, m.patch, m.diameter, m.x, m.y);
  }
  return 0;
}

void DrawDrillLegend() {
  const int32_t colour = Colours().item;
  const LegendTextStyle style = CurrentLegendTextStyle();
  G_SetDrawMode(LayoutDrawing().printBit | 4);
  for (const LegendPiece& p : LayOutDrillLegend()) {
    G_SetStyle(0);
    // Style and colour are set anew for each piece, so none depends on what the previous one left
    // behind.
    G_SetColor(colour);
    switch (p.kind) {
      case LegendPiece::kText:
        G_SetWidth(style.strokeWidth);
        G_SetTextMode(0, style.sizeA, style.sizeB);
        G_Text(p.x, p.y, p.text.c_str());
        break;
      case LegendPiece::kLine:
        G_SetWidth(1);
        G_Line(p.x, p.y, p.x2, p.y2);
        break;
      case LegendPiece::kSymbol: DrawToolMark(p.symbolKind, p.number, p.size, p.x, p.y); break;
      case LegendPiece::kFrame:
        G_SetWidth(1);
        // The piece holds two corners but the call wants a size: x from 100 to 350 gives a width
        // of 250.
        G_Rectangle(p.x, p.y, p.x2 - p.x, p.y2 - p.y, 0);
        break;
    }
  }
}

}  // namespace layps
