// Saving the engine's routes into the open design.
#include "frame/messages.h"
#include "platform/kernel.h"
#include "platform/runtime/win32/screen.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"

namespace layrt {

// The vias keep the layer masks the write-back gave them: its own vias are
// through vias, and a via it re-created where a blind or buried one stood
// keeps that via's mask.
void SaveRoutesToDatabase() {
  rt::Screen().SetMousePointer(kHourglassPointer);
  ShowStatusLine(frame::GetMessageText("Saving Autorouted and Preloaded Traces in Database", "16307"));
  const bool saved = engine::LRT_ToQarto() != 0;
  rt::Screen().SetMousePointer(kDefaultPointer);
  if (!saved) {
    FetchRouterError();
    engine::LRT_DBaseClose(1);
    // The engine holds no board any more: the window offers the load again.
    Run().BoardLoaded = false;
    rt::Default<RTMAIN>().BoardClosed();
  }
  MakeHeap(1, 0);
  MakeHeap(2, 0);
  MakeHeap(3, 0);
  ShowStatusLine("");
}

}  // namespace layrt
