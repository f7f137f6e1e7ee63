// The idle click and the entry into an edit state.
#include <string>

#include "frame/app_registry.h"
#include "layout/editing/command_state.h"
#include "platform/runtime/basic/basic.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_states.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/tools.h"

namespace layps {

namespace {

constexpr int32_t kBoxState = 99;

void EnableMainMenus(bool enabled) {
  if (EditWindow().enableMainMenus) EditWindow().enableMainMenus(enabled);
}

}  // namespace

// Serves a pending box request first and otherwise passes the click to the tool of the current
// environment. If both box requests are pending, zoom wins and the copy waits for a later click.
void DispatchIdleClick(int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  EndViewDrawing();
  // Leaving here keeps the menus and the pending requests untouched.
  if (frame::AnotherAppBusy()) return;
  EnableMainMenus(false);
  v.RepeatAsIdleClick = 0;
  if (v.BoxZoomPending != 0) {
    v.BoxZoomPending = 0;
    v.PickX = x;
    v.PickY = y;
    EnterEditState(kBoxState);
  } else if (v.BoxCopyPending != 0) {
    v.PickX = x;
    v.PickY = y;
    // Without the callback both pixel corners become 0; halves round to the even neighbour, so 2.5
    // gives 2.
    const auto [px, py] = EditWindow().pointerPixel ? EditWindow().pointerPixel() : std::pair{0.0, 0.0};
    v.BoxPixelCorners[0] = RoundHalfEven(px);
    v.BoxPixelCorners[1] = RoundHalfEven(py);
    EnterEditState(kBoxState);
  } else {
    const int32_t environment = EditWindow().currentEnvironment ? EditWindow().currentEnvironment() : 0;
    switch (environment) {
      case 1: RunItemTool(0, x, y); break;
      case 5: RunItemTool(1, x, y); break;
      case 2:
      case 6: RunItemTool(2, x, y); break;
      case 3: RunDimensionTool(0, x, y); break;
      case 4: RunDimensionTool(1, x, y); break;
      case 8: RunBitmapTool(x, y); break;
      default: break;
    }
  }
  // A tool that entered a state leaves EditState non-zero, and the menus then stay disabled until
  // that state finishes.
  if (v.EditState == 0) EnableMainMenus(true);
  if (v.ViewCopyStale != 0) RecaptureViewCopy();
  if (EditWindow().replayMouseMove) EditWindow().replayMouseMove();
}

void EnterEditState(int32_t state) {
  PostEditVars& v = EditVars();
  // The number is stored before the preparation runs, so code called from there already sees the
  // new state.
  v.EditState = state;
  layed::Command().NoSnapOnce = -1;
  if (EditWindow().enableToolRibbon) EditWindow().enableToolRibbon(false);
  v.StateOwnsCursor = -1;
  BeginViewDrawing();
  // An unknown state has an empty entry, so it becomes current without any preparation.
  if (const auto& enter = EditStateOf(state).enter) enter();
  EndViewDrawing();
}

}  // namespace layps
