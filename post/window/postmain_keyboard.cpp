// The post-processor's part of the view window's keyboard: Esc presses the
// end button from any focus, Shift+Z flips the item editor's crosshair,
// Shift+C clears the point markers and Shift+0..6 ask for a point marker of
// that snap kind, a function key already down selects its function again,
// and environments 9 to 11 (no Edit menu entry) are never switched to by a
// key.
#include "post/editor/point_markers.h"
#include "post/window/postmain.h"

namespace layps {

bool POSTMAIN::EscapeKey() {
  PressEndButton();
  return true;
}

void POSTMAIN::WindowShiftCommand(int16_t key) {
  if (key == 'C') {
    ClearPointMarkers(-1);
  } else if (key >= '0' && key <= '6') {
    EditVars().MarkerSnapKind = key - '0' + 4;
    EditVars().MarkerRequested = -1;
  }
}

void POSTMAIN::ReferencePointKey(int32_t kind) { ToggleReferencePoint(kind); }

// A button already down raises no Click: the key selects it all the same.
void POSTMAIN::PressFunctionByKey(int32_t function) {
  if (F_FSI(function).Value())
    FSI_Click(static_cast<int16_t>(function), 1);
  else
    F_FSI(function).SetValue(true);
}

bool POSTMAIN::MaySwitchByKey(int32_t environment) {
  return environment <= 8 && M_FSI(static_cast<int16_t>(environment)).Enabled();
}

}  // namespace layps
