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

void TrackTextEdit(int16_t, int32_t&, int32_t&) { EndButtonOnly(); }
void TrackTextBlock(int16_t, int32_t&, int32_t&) { EndButtonOnly(); }

void AddTextBlockLines(int32_t& error, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, double,
                       int32_t, int32_t) {
  error = 1;
}

}  // namespace layps
