/*
 * Implements the artwork editor's tools for changing widths, showing a trace's D-codes, checking
 * connectivity and choosing an artwork. The width and info tools first pick a trace into the
 * shared trace cursor, and the later steps read it from there. Work belonging to the window goes
 * through callbacks in EditWindow(), which are tested before use because they may be unset.
 */
#include "post/editor/artwork_tools.h"

#include "frame/system_tables.h"
#include "layout/data/trace_changes.h"
#include "layout/data/trace_cursor.h"
#include "layout/data/trace_picking.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "post/checks/postlagp.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_states.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/item_feedback.h"
#include "post/gerber/apertures.h"
#include "post/services/aperture_table.h"
#include "post/services/output_format.h"

namespace layps {

namespace {

constexpr int32_t kTraceInfoState = 11;
constexpr int32_t kFloodPointState = 80;

// The trace (else with `outline` the board outline) under the point into the
// trace cursor.
bool PickArtworkTrace(int32_t x, int32_t y, bool outline, int32_t& mode) {
  // The index is reset before each try because PickTrace receives it by reference. On return, mode
  // tells which kind of pick was tried last.
  layed::TraceEditCursor& c = layed::TraceCursor();
  int32_t error = 0, distance = 0;
  c.curIndex = 1;
  mode = layed::kPickOrdinaryTrace;
  layed::PickTrace(error, mode, 0, x, y, distance, c.traceId, c.curIndex, c.header);
  if (error != 0 && outline) {
    error = 0;
    c.curIndex = 1;
    mode = layed::kPickBoardOutline;
    layed::PickTrace(error, mode, 0, x, y, distance, c.traceId, c.curIndex, c.header);
  }
  return error == 0;
}

// The D-code field of the line aperture of `size`, "none" without one.
std::string LineDcodeOf(int32_t size) {
  int32_t found = 0, bound = 0;
  FindApertureSize(found, size, bound);
  // Index 0 means no aperture was found, so the table is read only for a positive index. An
  // aperture without a line D-code also yields "none".
  const int32_t dcode = found > 0 ? ApertureTable()[static_cast<size_t>(found)].lineDcode : 0;
  return dcode != 0 ? FormatDcodeField(dcode) : "none";
}

}  // namespace

void ArtworkWidthTool(int32_t x, int32_t y) {
  const PostEditWindow& w = EditWindow();
  if (OptionDown(3)) {
    const int32_t artwork = w.currentArtwork ? w.currentArtwork() : 0;
    if (artwork != 0 && ShowLayerAirgapsDialog(artwork) && w.redrawScreen) w.redrawScreen();
    return;
  }
  // The board outline is picked on layer 0.
  frame::SetLayerVisibility(0, 1);
  int32_t mode = 0;
  if (PickArtworkTrace(x, y, true, mode))
    layed::ChangeCursorWidthOrGap(mode, OptionDown(0), OptionDown(1), BeginViewDrawing, EndViewDrawing);
  // Puts layer 0 back to the visibility held in the layer table, whether or not a trace was
  // picked; an early return above this line would leave the layer showing.
  frame::SetLayerVisibility(0, frame::LayerTable()[0].Shown != 0 ? 1 : 0);
}

void ArtworkTraceInfoTool(int32_t x, int32_t y) {
  int32_t mode = 0;
  if (!PickArtworkTrace(x, y, false, mode)) return;
  int32_t error = 0;
  layed::ReadVertexNeighbours(error);
  if (error != 0) {
    rt::Beep();
    return;
  }
  const layed::TraceEditCursor& c = layed::TraceCursor();
  // The segment's record is the one it starts from.
  const TraceVertexRecord& segment = c.prevIndex >= 1 ? c.prev : c.cur;
  PostEditVars& v = EditVars();
  v.PickedTraceId = c.traceId;
  v.WidthDcodeText = LineDcodeOf(segment.width);
  // The gap aperture covers the trace and its gap on both sides: width 100 with gap 80 looks up
  // size 260.
  v.GapDcodeText = LineDcodeOf(segment.width + 2 * segment.gap);
  EnterEditState(kTraceInfoState);
}

bool ArtworkConnectivityTool() {
  const PostEditWindow& w = EditWindow();
  if (OptionDown(0)) {
    // The option is switched off and the state entered only once the check has started. The result
    // is false even then; true comes only from listing the unconnects.
    if (w.startConnectivityCheck && w.startConnectivityCheck()) {
      SetOption(0, false);
      EnterEditState(kFloodPointState);
    }
    return false;
  }
  return w.listUnconnects && w.listUnconnects();
}

void ArtworkChoiceTool() {
  if (EditWindow().chooseArtwork) EditWindow().chooseArtwork();
}

}  // namespace layps
