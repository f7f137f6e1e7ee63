/*
 * Feeds package graphics, texts, board notes and dimensions to WriteItemArray, which picks the
 * items and plots them. The kernel's component and pad location is shared state that places those
 * items, so it is set before an array is written. Writers clear the stop flag on entry, and a
 * later step runs only while it is still 0.
 */
#include "post/gerber/graphic_writers.h"

#include "frame/messages.h"
#include "layout/verify/check_markers.h"
#include "platform/kernel.h"
#include "post/gerber/component_walk.h"
#include "post/gerber/copper_writers.h"
#include "post/gerber/item_writer.h"
#include "post/gerber/line_writer.h"
#include "post/gerber/outline_writers.h"
#include "post/gerber/run_state.h"
#include "post/services/design_context.h"
#include "post/services/output_constants.h"

namespace layps {

namespace {

// Items that belong to no component are read with a zero placement; otherwise the location left by
// the last component would shift them.
void WriteUnplaced(int32_t& stop, int32_t itemArray, int32_t layer, int32_t grow, int32_t exclude = 0) {
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  WriteItemArray(stop, itemArray, layer, 1, grow, 0, exclude);
}

}  // namespace

void WriteComponentGraphics(int32_t& stop, int32_t layer, int32_t grow) {
  stop = 0;
  ShowWriterStep(" - Graphic Items", "99132");
  ForEachComponent(stop, [&](int32_t c, const LayoutComponentRecord& comp) {
    const bool mirrored = (comp.status & KRN_COMP_SOLDER_SIDE) != 0;
    // For layers 0 to 31 the exclusive-or equals 31 - layer: 0 becomes 31 and 3 becomes 28.
    const int32_t itemLayer = mirrored ? layer ^ 31 : layer;
    S_SetCompLocation(comp.x, comp.y, comp.rotation, mirrored ? -1 : 0);
    S_SetPadLocation(0, 0, 0);
    // Package items need status bit 1, the component's own texts bit 2.
    WriteItemArray(stop, S_SymbolItemArray(comp.packageId), itemLayer, ComponentSelection(1, mirrored), grow,
                   0);
    if (stop == 0)
      WriteItemArray(stop, L_CompTextArray(c), itemLayer, ComponentSelection(2, mirrored), grow, 0);
  });
}

void WriteLayoutTexts(int32_t& stop, int32_t layer, int32_t grow) {
  stop = 0;
  ShowWriterStep(" - Texts", "1559");
  // The clearance check's error markers are notes on the layout, not copper.
  WriteUnplaced(stop, DB_LayoutTextArray(), layer, grow, layed::kMarkerMask);
}

void WriteMechanicalPlotSide(int32_t& stop, int32_t side) {
  stop = 0;
  // The mask keeps the index at 0 or 1.
  const MechanicalPlotSide& s = MechanicalPlot()[static_cast<size_t>(side & 1)];
  const int32_t layer = side == 0 ? 0 : 31;
  if (s.boardOutline != 0) WriteBoardOutline(stop, 0, -1, 0, 0);
  if (stop == 0 && s.boardNotes != 0) {
    ShowWriterStep(" - Board Desc.Notes", "1540");
    const int32_t notes = SpecialSymbolId(SpecialSymbol::kBoardNotes);
    // A design without this special symbol gives 0 and the step is skipped.
    if (S_Symbol(notes) != 0) WriteUnplaced(stop, S_SymbolItemArray(notes), layer, 0);
  }
  if (stop == 0 && s.dimensions != 0) {
    ShowWriterStep(" - Dimensions", "1546");
    const int32_t dimensions = SpecialSymbolId(SpecialSymbol::kBoardDimensions);
    if (S_Symbol(dimensions) != 0) WriteUnplaced(stop, S_SymbolItemArray(dimensions), layer, 0);
  }
  if (stop == 0 && s.componentOutlines != 0) WriteComponentGraphics(stop, layer, 0);
  if (stop == 0 && (s.padFrames != 0 || s.holeOutlines != 0))
    WriteComponentPads(stop, side, s.padFrameLayer, 0);
}

}  // namespace layps
