#include "post/editor/dimension_states.h"

#include "layout/editing/command_state.h"
#include "platform/kernel.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/item_feedback.h"
#include "post/editor/state_families.h"
#include "post/services/artwork_drawing.h"
#include "post/services/display_tables.h"
#include "post/services/output_settings.h"

namespace layps {

namespace {

bool Ending() { return layed::Command().EndRequest != 0; }

void ShowFrameOptions(bool shown) {
  for (int32_t k = 0; k <= 3; ++k)
    if (EditWindow().showOption) EditWindow().showOption(k, shown);
}

void EnterFrameMove() {
  PostEditVars& v = EditVars();
  ShowFrameOptions(false);
  G_SetDrawMode(6);
  DrawPrimitiveShape("R", v.FrameLeft, v.FrameTop, v.FrameRight - v.FrameLeft, v.FrameBottom - v.FrameTop, 1,
                     16, 15);
  v.FrameGrabX = v.FrameLeft;
  v.FrameGrabY = v.FrameTop;
}

bool EndFrameMove(int32_t&, int32_t&) {
  EditVars().EditState = 0;
  ShowFrameOptions(true);
  if (EditWindow().redrawScreen) EditWindow().redrawScreen();
  return true;
}

bool FixDimensionLine(int32_t&, int32_t&) {
  PostEditVars& v = EditVars();
  if (Ending()) return true;
  BeginViewDrawing();
  v.DimensionLinesShown = -1;
  v.EditState = 0;
  DrawDimensionLines(v.DimensionKind, Colours().item);
  EndViewDrawing();
  const DimensionSettings& d = OutputSettings().dimension;
  SetOption(2, d.DimSuffix != 0);
  SetOption(3, d.DimPrefix != 0);
  layed::Command().NoSnapOnce = -1;
  v.EditState = 42;
  // The text is composed at the pointer at once, as a tool's click shows
  // its band: a click before any move (a double click) would make the
  // dimension with the value and place that the last one's band left.
  if (EditWindow().replayMouseMove) EditWindow().replayMouseMove();
  return false;
}

// The lines shown while the dimension was placed go with a redraw of the
// view: drawn over in the background colour they would cut whatever lay
// under them (pads, tracks, the outline, the markers).
bool PlaceDimensionText(int32_t&, int32_t&) {
  PostEditVars& v = EditVars();
  v.EditState = 0;
  v.DimensionLinesShown = 0;
  if (!Ending() && v.DimensionKind >= 1 && v.DimensionKind <= 5 && DimensionMeasure(v.DimensionKind) != 0)
    CreateDimension(v.DimensionKind);
  if (EditWindow().redrawScreen) EditWindow().redrawScreen();
  return true;
}

}  // namespace

void TrackFrameMove(int16_t shift, int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  if (TakeBandEndButton()) {
    v.FrameLeft = v.FrameGrabX;
    v.FrameTop = v.FrameGrabY;
    return;
  }
  const PointMarker& m0 = v.MarkerTable[0];
  if (m0.set != 0) {
    x = m0.x;
    y = m0.y;
  } else if (!SnapBandPoint(shift, x, y)) {
    return;
  }
  const int32_t w = v.FrameRight - v.FrameLeft;
  const int32_t h = v.FrameBottom - v.FrameTop;
  v.FrameLeft = x;
  v.FrameTop = y;
  if (static_cast<int64_t>(v.FrameLeft) + w > kCoordinateLimit) v.FrameLeft = kCoordinateLimit - w;
  if (static_cast<int64_t>(v.FrameTop) + h < -kCoordinateLimit) v.FrameTop = -h - kCoordinateLimit;
  v.FrameRight = v.FrameLeft + w;
  v.FrameBottom = v.FrameTop + h;
  RecordFeedback([&] {
    DrawPrimitiveShape("R", v.FrameLeft, v.FrameTop, w, h, 1, 0, Colours().item);
    layed::DrawCrosshair(v.FullScreenCross, 0, x, y);
  });
  EndViewDrawing();
  SetMessageLine("");
}

void AddDimensionStates(EditStateTable& t) {
  const auto line = [](int16_t& shift, int32_t& x, int32_t& y) {
    TrackDimensionLine(shift, EditVars().DimensionKind, x, y);
  };
  t[40] = {EnterFrameMove, [](int16_t& shift, int32_t& x, int32_t& y) { TrackFrameMove(shift, x, y); },
           EndFrameMove};
  t[41] = {{}, line, FixDimensionLine};
  t[43] = {{}, line, FixDimensionLine};
  t[42] = {{},
           [](int16_t& shift, int32_t& x, int32_t& y) {
             TrackDimensionText(shift, EditVars().DimensionKind, x, y);
           },
           PlaceDimensionText};
}

}  // namespace layps
