#include "post/editor/item_feedback.h"

#include "layout/editing/command_state.h"
#include "post/editor/band_steps.h"

namespace layps {

namespace {

// The minimum of a band that is not built yet: the end button still ends
// its state.
void EndButtonOnly() {
  if (!TakeBandEndButton()) EndViewDrawing();
}

}  // namespace

void TrackDimensionLine(int16_t, int32_t&, int32_t&, int32_t&) { EndButtonOnly(); }
void TrackDimensionText(int16_t, int32_t&, int32_t&, int32_t&) { EndButtonOnly(); }
void DrawDimensionLines(int32_t, int32_t) {}
double DimensionMeasure(int32_t) { return 0; }
void TrackPourVertex(int16_t, int32_t&, int32_t&) { EndButtonOnly(); }
void TrackPourAreaMove(int16_t, int32_t&, int32_t&) { EndButtonOnly(); }
void TrackTextEdit(int16_t, int32_t&, int32_t&) { EndButtonOnly(); }
void TrackTextBlock(int16_t, int32_t&, int32_t&) { EndButtonOnly(); }
void TrackBitmapPlacement(int16_t, int32_t&, int32_t&) { EndButtonOnly(); }
void TrackItemReshape(int16_t, int32_t&, int32_t&) { EndButtonOnly(); }
void ShowNetNodeInfo(int32_t) {}

void CreateDimension(int32_t) {}
void ModifyBlockItems(int32_t, int32_t, int32_t) {}
void ApplyCopperTool(int32_t& nothingSelected, int32_t, int32_t) { nothingSelected = 1; }

// The copper mode's operations are compiled in with it; until then no area
// is made (the caller keeps the old one) and no item is deleted or copied.
void BeginPourArea(int32_t& error, layed::PointArray&, int32_t, int32_t) { error = 1; }
void DeleteItemsInRectangle(int32_t, int32_t) {}
void CopyItemsInRectangle(int32_t) {}
void AddTextBlockLines(int32_t& error, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, double,
                       int32_t, int32_t) {
  error = 1;
}

}  // namespace layps
