// The rubber-band dispatcher: the running state's band at each move, then
// the click that a request raised during the band.
#include "layout/editing/command_state.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_states.h"
#include "post/editor/edit_vars.h"

namespace layps {

void TrackRubberBand(int16_t shift, int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  layed::Command().EndRequest = 0;
  if (const auto& band = EditStateOf(v.EditState).band) band(shift, x, y);
  if (layed::Command().EndRequest != 0 || v.ClosePourRequest != 0 || v.RemoveVertexRequest != 0) {
    BeginViewDrawing();
    AdvanceEditState(x, y);
  }
}

}  // namespace layps
