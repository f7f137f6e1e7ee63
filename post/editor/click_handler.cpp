// The click of the running edit state, with the prologue that erases the
// feedback and the common exit that ends every state.
#include "layout/editing/command_state.h"
#include "platform/kernel.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_states.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"

namespace layps {

// Both metafiles are taken off the view before the click runs, so the handler draws onto a view
// without feedback. A state with no click handler ends at once.
void AdvanceEditState(int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  RemoveFeedback();
  if (v.InfoMetafile != 0) {
    if (EditWindow().viewDC) G_PlayEnhMetaFile(EditWindow().viewDC(), v.InfoMetafile);
    G_DeleteEnhMetaFile(v.InfoMetafile);
    v.InfoMetafile = 0;
    v.InfoErased = -1;
  }
  EndViewDrawing();
  const int32_t state = v.EditState;
  // Cleared before the handler runs, so a -1 found afterwards was set by this very click.
  v.RepeatAsIdleClick = 0;
  const auto& click = EditStateOf(state).click;
  if (!click || click(x, y)) FinishEditState();
}

// Clears the requests only now, after the click has read them; one left set would end or alter the
// next state at its first click. The view copy is recaptured last, once the relief marks are
// rebuilt.
void FinishEditState() {
  PostEditVars& v = EditVars();
  PostEditWindow& w = EditWindow();
  v.EditState = 0;
  layed::Command().EndRequest = 0;
  v.ClosePourRequest = 0;
  v.RemoveVertexRequest = 0;
  if (w.rebuildReliefMarks) w.rebuildReliefMarks(true);
  v.DimensionLinesShown = 0;
  SetMessageLine("");
  if (w.enableToolRibbon) w.enableToolRibbon(true);
  if (w.enableMainMenus) w.enableMainMenus(true);
  if (w.setViewCursor) w.setViewCursor(-1);
  v.StateOwnsCursor = 0;
  RecaptureViewCopy();
}

}  // namespace layps
