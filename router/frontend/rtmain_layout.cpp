// The autorouter window's layout: on every resize the settings panel, the
// two toolbar columns, the view, the scroll bars and the status row are
// placed in the inner area, the window never smaller than it loaded.
#include "platform/kernel.h"
#include "platform/runtime/basic/errors.h"
#include "router/frontend/rtmain.h"

namespace layrt {

namespace {
constexpr int16_t kMinimised = 1;
constexpr int32_t kFallbackZoom = 12700;
}  // namespace

void RTMAIN::Form_Resize() {
  ResizePending = -1;  // mouse input waits for the next paint
  DropViewForResize();
  G_DeleteEnhMetaFile(RubberBandMetafile);
  RubberBandMetafile = 0;
  if (WindowState() == kMinimised && CommandState != kStateIdle) SetWindowState(0);  // resizes again
  if (WindowState() == kMinimised) return;
  Resizing = -1;
  try {
    if (Height() < MinimumHeight) SetHeight(MinimumHeight);
    if (Width() < MinimumWidth) SetWidth(MinimumWidth);
    PlaceViewControls(ToolbarShown, ScrollBarsShown, SettingsPanelShown, {}, false);
  } catch (const rt::BasicError&) {
    return;  // the next paint clears the resizing flag
  }
  if (StartupPositioning != 0) {
    Resizing = 0;
    return;
  }
  FinishViewResize(FirstResizePending, kFallbackZoom);
  Resizing = 0;
}

}  // namespace layrt
