// The tools of the bitmaps environment: 0 places a picture chosen in the
// bitmap manager, 2 moves the picture under the click, 3 deletes it after
// the question; other tools do nothing.
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "layout/data/view_state.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_states.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/pictures/bitmap_index.h"
#include "post/editor/pictures/bitmap_manager.h"
#include "post/editor/tools.h"

namespace layps {

void RunBitmapTool(int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  BitmapStore& s = Bitmaps();
  if (ToolDown(2)) {
    if (FindBitmapAt(x, y) != 0) EnterEditState(88);
  } else if (ToolDown(3)) {
    if (FindBitmapAt(x, y) != 0 && EditWindow().askYesNoAtPointer &&
        EditWindow().askYesNoAtPointer(frame::GetMessageText("Delete Bitmap?", "99522"))) {
      BeginViewDrawing();
      EraseBitmapArea(v.CurrentBitmap);
      DeleteBitmapEntry(v.CurrentBitmap);
      EndViewDrawing();
    }
    v.CurrentBitmap = 0;
  } else if (ToolDown(0)) {
    s.dialogResult = 0;
    s.allLayers = OptionDown(0) ? -1 : 0;
    ShowBitmapManager();
    if (EditWindow().restoreViewCopyOnTop) EditWindow().restoreViewCopyOnTop();
    if (s.dialogResult == -1) {
      v.CurrentBitmap = 0;
      s.dialogResult = 0;
      return;
    }
    s.layer = frame::Startup().currentLayers[static_cast<size_t>(layed::View().layerSide & 1)];
    if (AddBitmapEntry(s.name, x, y)) EnterEditState(87);
  }
}

}  // namespace layps
