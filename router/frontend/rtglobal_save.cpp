// Saving the engine's routes into the open design.
#include "frame/messages.h"
#include "platform/kernel.h"
#include "platform/runtime/win32/screen.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"

namespace layrt {

namespace {

// Marks the vias that were in the design before the write-back, so that only
// the vias it writes get the through mask.
constexpr int32_t kViaBeforeSave = 0x8000;
constexpr int32_t kThroughViaMask = 0x7FFFFFFE;

}  // namespace

void SaveRoutesToDatabase() {
  rt::Screen().SetMousePointer(kHourglassPointer);
  ShowStatusLine(frame::GetMessageText("Saving Autorouted and Preloaded Traces in Database", "16307"));
  const int32_t vias = DB_ViaMap();
  OM_MaskAll(vias, kViaBeforeSave, kViaBeforeSave);
  if (engine::LRT_ToQarto() != 0) {
    int32_t cursor = OM_GetFirst(vias);
    for (int32_t via = OM_SearchMask(vias, cursor, 0, kViaBeforeSave); via != 0;
         via = OM_SearchMask(vias, cursor, 0, kViaBeforeSave))
      V_ChangeViaLayMask(via, kThroughViaMask);
    OM_MaskAll(vias, 0, kViaBeforeSave);
    rt::Screen().SetMousePointer(kDefaultPointer);
  } else {
    OM_MaskAll(vias, 0, kViaBeforeSave);
    rt::Screen().SetMousePointer(kDefaultPointer);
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
