/*
 * Keeps one shared board frame and refreshes it from the kernel's trace-line extent; readers get
 * the values of the last UpdateBoardFrame call.
 */
#include "frame/board_frame.h"

#include "platform/kernel.h"

namespace frame {

namespace {
BoardFrameValues g_frame;
}  // namespace

BoardFrameValues& BoardFrame() { return g_frame; }

void UpdateBoardFrame() {
  int32_t f[4] = {0, 0, 0, 0};
  if (T_FrameTraceLines(-1, KRN_LAYER_ALL, f) != 0) {
    g_frame.x1 = f[0];
    g_frame.y1 = f[1];
    g_frame.x2 = f[2];
    g_frame.y2 = f[3];
    g_frame.outlineExists = true;
  }
  g_frame.width = g_frame.x2 - g_frame.x1;
  g_frame.height = g_frame.y2 - g_frame.y1;
}

}  // namespace frame
