/*
 * Keeps the two density windows behind one index, 0 or 1, and opens the modal statistics window.
 * The DensityWindowOpen flag of an index steers the rest: at -1 the window is shown again without
 * a new load, and at 0 the unloading passes it by.
 */
#include "layout/verify/information_windows.h"

#include "frame/dialog_routines.h"
#include "layout/verify/laydsta.h"
#include "layout/verify/laydstt.h"
#include "layout/verify/laystat.h"
#include "platform/runtime/forms/project.h"

namespace layed {

namespace {
DensityWindow& DensityWindowOf(int32_t index) {
  if (index == 0) return rt::Default<LAYDSTT>();
  return rt::Default<LAYDSTA>();
}
}  // namespace

void ShowStatistics() { frame::ShowModalDialog(rt::Default<LAYSTAT>()); }

void ShowDensityGraph(int32_t index) {
  DensityWindow& w = DensityWindowOf(index);
  if (DensityWindowOpen(index) == -1) {
    // The repaint enables the view again.
    w.ViewPicture.SetEnabled(false);
    w.Show(0);
    w.ViewPicture.Refresh();
    return;
  }
  w.Load();
  w.Show(0);
  w.Refresh();
  // Emptied first, so that DRAW is a change of the text even when it already stood there.
  w.F_Draw.SetText("");
  w.F_Draw.SetText("DRAW");
}

void UnloadDensityWindows(const std::function<void()>& afterEach) {
  for (int32_t index = 0; index <= 1; ++index) {
    if (DensityWindowOpen(index) == 0) continue;
    DensityWindowOf(index).Unload();
    DensityWindowOpen(index) = 0;
    if (afterEach) afterEach();
  }
}

}  // namespace layed
