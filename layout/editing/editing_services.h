// Services of the editing core that the main window's controls and the
// rubber bands call: the snap to the snap grid and to the angle snap, the
// rubber-band dispatcher the view's moves and the option buttons run, the
// net highlight of the picked net and the highlight of the item being edited.
#pragma once

#include <cstdint>
#include <string>

namespace layed {

// Rounds x and y to the nearest multiple of the snap grid, halves away from
// zero. Skipped (and NoSnapOnce cleared) once after a state was entered and
// always for a grid below 2. `unchanged` is set to 1, never cleared, when the
// snapped point equals the last one.
void SnapToGrid(int32_t& unchanged, int32_t& x, int32_t& y);
// The point moved to the nearest grid point as SnapToGrid does, leaving the
// one-shot no-snap and the last snapped point alone.
void SnapToGridPoint(int32_t& x, int32_t& y);
// Rounds `angle` (degrees) to the nearest multiple of the angle snap, halves
// to even; skipped once after a state was entered. `unchanged` as above.
void SnapAngle(int32_t& unchanged, double& angle);
// A rubber band's point snapped unless flags bit 0 is set; false, with the
// view context closed, when it snapped where the last move did (nothing to
// draw).
bool SnapBandPoint(int32_t flags, int32_t& x, int32_t& y);
// The rubber band of the command in progress at (x, y); flags bit 0: no
// snapping. Then the end, action and modify requests the band raised are
// stepped, each only while the command still runs.
void DrawDragFeedback(int32_t flags, int32_t x, int32_t y);
// Records and shows the net highlight of `kind` (1..4) in the open context.
void DrawNetHighlight(int32_t kind);
// The current net and node as the message line names them: "Net: " and the
// net's name, then the node's pin and its gate and entry where it has them.
std::string NetNodeText();
// Records and shows the prompt highlight of the item open in the item
// property window.
void HighlightCurrentItem();

}  // namespace layed
