#include "layout/modes/trace_check.h"

#include <algorithm>
#include <cmath>

#include "frame/messages.h"
#include "layout/verify/check_window_link.h"
#include "layout/verify/check_windows.h"
#include "layout/verify/clearance_check.h"
#include "layout/verify/clearance_setup.h"
#include "platform/kernel.h"

namespace layed {

namespace {
bool preparing = false;
constexpr int32_t kWorld = 220000000;
}  // namespace

void CheckTraceClearance(int32_t trace) {
  if (preparing) return;
  TraceRecord header;
  TraceVertexRecord record;
  if (T_ReadTrace(trace, header) == 0 || T_ReadRecord(trace, 1, record) == 0) return;
  preparing = true;
  ClearanceCheckWindows().assign(1, {});
  const double channel = ReadCheckSettings().SingleTraceChannelWidth;
  int32_t xmin = kWorld, ymin = kWorld, xmax = -kWorld, ymax = -kWorld;
  int32_t x0 = record.x, y0 = record.y, w = record.width;
  for (int32_t i = 2; i <= header.recordCount && T_ReadRecord(trace, i, record) != 0; ++i) {
    const int32_t sx1 = std::min(x0, record.x), sx2 = std::max(x0, record.x);
    const int32_t sy1 = std::min(y0, record.y), sy2 = std::max(y0, record.y);
    const double grow = channel / 2 + w / 2.0;
    StoreCheckSegment(i - 1, static_cast<int32_t>(std::nearbyint(sx1 - grow)),
                      static_cast<int32_t>(std::nearbyint(sy1 - grow)),
                      static_cast<int32_t>(sx2 - sx1 + channel + w),
                      static_cast<int32_t>(sy2 - sy1 + channel + w));
    xmin = std::min(xmin, sx1);
    ymin = std::min(ymin, sy1);
    xmax = std::max(xmax, sx2);
    ymax = std::max(ymax, sy2);
    x0 = record.x;
    y0 = record.y;
    w = record.width;
  }
  StoreCheckSegment(0, xmin, ymin, xmax - xmin, ymax - ymin);
  const CheckWindowLink& link = CheckLink();
  if (link.showMessage)
    link.showMessage(frame::GetMessageText("Trace Clearance Check in Progress ...", "14201"));
  if (link.drawAllTexts) link.drawAllTexts(6);
  if (link.enableWindow) link.enableWindow(false);
  SendCheckCommand("", "SngChk");
  if (link.enableWindow) link.enableWindow(true);
  if (link.drawAllTexts) link.drawAllTexts(4);
  preparing = false;
}

}  // namespace layed
