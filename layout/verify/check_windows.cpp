/*
 * Keeps the shared window list that StoreCheckSegment fills and InCheckWindows searches; storing
 * windows in ascending index order keeps them all.
 */
#include "layout/verify/check_windows.h"

#include <cmath>

#include "platform/kernel.h"

namespace layed {

std::vector<CheckWindow>& ClearanceCheckWindows() {
  static std::vector<CheckWindow> windows(1);
  return windows;
}

void StoreCheckSegment(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (index < 0) return;
  std::vector<CheckWindow>& windows = ClearanceCheckWindows();
  if (index != 0) windows.resize(static_cast<size_t>(index) + 1);
  // Taken after the resize, which may move the entries.
  CheckWindow& w = windows[static_cast<size_t>(index)];
  w.x = x;
  w.y = y;
  w.width = width;
  w.height = height;
  const double halfW = width / 2.0, halfH = height / 2.0;
  // Ties go to even in the default rounding mode: x 0 and width 5 give 2.5, stored as 2.
  w.centreX = static_cast<int32_t>(std::nearbyint(halfW + x));
  w.centreY = static_cast<int32_t>(std::nearbyint(halfH + y));
  w.reach = static_cast<int32_t>(std::nearbyint(std::hypot(halfW, halfH)));
}

bool InCheckWindows(int32_t x, int32_t y, int32_t reach) {
  const std::vector<CheckWindow>& windows = ClearanceCheckWindows();
  // Starts past the overall area, so with no windows stored no point is inside.
  for (size_t i = 1; i < windows.size(); ++i)
    if (DB_CoverRectangle(x, y, reach, windows[i].x, windows[i].y, windows[i].width, windows[i].height) != 0)
      return true;
  return false;
}

}  // namespace layed
