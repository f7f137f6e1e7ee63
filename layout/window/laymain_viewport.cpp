// The view port as far as the view needs it: its drawing context and the
// requests to refresh or fit it. The port itself (its overview, cursor
// cross and clicks) is not built yet; it stays hidden.
#include "layout/editing/command_state.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"

namespace layed {

void LAYMAIN::OpenViewPortContext() {
  while (ViewPortContextDepth > 0) CloseViewPortContext();
  ViewPortContextDepth += 1;
}

void LAYMAIN::CloseViewPortContext() {
  ViewPortContextDepth = ViewPortContextDepth > 0 ? ViewPortContextDepth - 1 : 0;
}

void LAYMAIN::RemoveViewPortCursor() {}

void LAYMAIN::ShowViewPortCursor(int32_t, int32_t) {}

void LAYMAIN::RefreshViewPort() {
  if (ViewPortShown != 0) F_PicView.Refresh();
}

void LAYMAIN::FitViewPort() {}

bool LAYMAIN::StepOtherZoom(int32_t direction) {
  if (PortHasMouse == 0) return false;
  ClearHighlight();
  PortZoom = SteppedZoom(PortZoom, direction);
  RemoveViewPortCursor();
  if (direction == -1) FitViewPort();
  PortPaintSkip = 0;
  RefreshViewPort();
  if (Command().CommandState != 0) ReplayMouseMove();
  return true;
}

void LAYMAIN::AfterZoomRedraw() {
  if (PortPaintSkip != 0) return;
  RemoveViewPortCursor();
  RefreshViewPort();
}

}  // namespace layed
