/*
 * Wraps the edit window's optional callbacks and the feedback metafile in small helpers for the
 * tracking code of the edit states. A tracking step snaps its point or angle, gives up when the
 * snap reports no change, and otherwise passes a drawing function to RecordFeedback, which erases
 * the previous picture before it records the next. The metafile handle in EditVars is the state
 * they share: 0 means that nothing is shown, and playing the same inverting metafile a second time
 * takes it off the view again.
 */
#include "post/editor/band_steps.h"

#include <cmath>

#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"

namespace layps {

namespace {

constexpr int32_t kFeedbackColour = 15;

}  // namespace

int32_t BaseDrawMode() { return layed::View().drawFlags; }
int32_t PixelSize() { return layed::View().viewZoom; }

bool ToolDown(int32_t k) { return EditWindow().toolDown && EditWindow().toolDown(k); }
bool OptionDown(int32_t k) { return EditWindow().optionDown && EditWindow().optionDown(k); }
void SetOption(int32_t k, bool down) {
  if (EditWindow().setOption) EditWindow().setOption(k, down);
}
void SetMessageLine(const std::string& text) {
  if (EditWindow().setMessageLine) EditWindow().setMessageLine(text);
}
void BeginViewDrawing() {
  if (EditWindow().beginViewDrawing) EditWindow().beginViewDrawing();
}
void EndViewDrawing() {
  if (EditWindow().endViewDrawing) EditWindow().endViewDrawing();
}
void RecaptureViewCopy() {
  EditVars().ViewCopyStale = 0;
  if (EditWindow().recaptureViewCopy) EditWindow().recaptureViewCopy();
}

// EndRequest stays set for the click that follows, and FinishEditState clears it. Releasing option
// 10 here keeps the next move from taking the same press twice.
bool TakeBandEndButton() {
  if (!OptionDown(10)) return false;
  layed::Command().EndRequest = -1;
  SetOption(10, false);
  return true;
}

// Shift bit 0 skips the snap and with it the unchanged test, so a caller sets it to force a redraw
// at the same point. After false the drawing is already ended and the caller just returns.
bool SnapBandPoint(int16_t shift, int32_t& x, int32_t& y) {
  if ((shift & 1) != 0) return true;
  int32_t unchanged = 0;
  layed::SnapToGrid(unchanged, x, y);
  if (unchanged == 0) return true;
  EndViewDrawing();
  return false;
}

bool SnapBandAngle(int16_t shift, double& angle) {
  if ((shift & 1) != 0) return true;
  int32_t unchanged = 0;
  layed::SnapAngle(unchanged, angle);
  if (unchanged == 0) return true;
  EndViewDrawing();
  return false;
}

void RemoveFeedback() {
  int32_t& metafile = EditVars().FeedbackMetafile;
  if (metafile == 0) return;
  // Without an open drawing the metafile is not played, but it is still deleted and its handle
  // zeroed, so an old picture cannot be inverted onto the view later.
  if (EditWindow().drawingOpen && EditWindow().drawingOpen() && EditWindow().viewDC)
    G_PlayEnhMetaFile(EditWindow().viewDC(), metafile);
  G_DeleteEnhMetaFile(metafile);
  metafile = 0;
}

void RecordFeedback(const std::function<void()>& draw, int32_t drawMode) {
  // The old picture has to go first: once the handle is overwritten below, it could be neither
  // erased nor deleted.
  RemoveFeedback();
  const int32_t dc = EditWindow().viewDC ? EditWindow().viewDC() : 0;
  G_OpenMF(dc);
  G_SetDrawMode(BaseDrawMode() | drawMode);
  // Played inverting, the feedback shows in white (code 15) on any colour.
  G_SetColor(kFeedbackColour);
  draw();
  EditVars().FeedbackMetafile = G_CloseMF();
  G_PlayEnhMetaFile(dc, EditVars().FeedbackMetafile);
}

void DrawSquareMarker(int32_t x, int32_t y) {
  const int32_t p = PixelSize();
  G_Rectangle(x - 4 * p, y - 4 * p, 8 * p, 8 * p, 0);
}

std::string BandLength(double value, bool withSymbol) {
  return withSymbol ? frame::FormatLength(value) : frame::LengthNumber(value);
}

std::string BandAngle(double degrees) { return rt::Format(degrees, "##0.0#") + "\xB0"; }

// 2.5 gives 2 and 3.5 gives 4 in the default rounding mode, which nearbyint follows.
int32_t RoundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace layps
