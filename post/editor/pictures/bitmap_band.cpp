// The rubber band of a bitmap being placed or moved (states 87, 88): the
// picture's outline hangs from the cursor by its top-left corner; an entry
// without a picture shows only the cross.
#include "layout/editing/command_state.h"
#include "platform/kernel.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/item_feedback.h"
#include "post/editor/pictures/bitmap_index.h"

namespace layps {

namespace {

// The picture of the current entry, 0 when it names none (no other file
// of the design stands in for it).
int32_t CurrentPicture() {
  const auto& entries = Bitmaps().entries;
  const int32_t n = EditVars().CurrentBitmap;
  const int32_t object =
      n >= 1 && static_cast<size_t>(n) <= entries.size() ? entries[static_cast<size_t>(n - 1)].fileObject : 0;
  if (object == 0) Bitmaps().fromClipboard = 0;
  return object;
}

}  // namespace

void TrackBitmapPlacement(int16_t shift, int32_t& x, int32_t& y) {
  if (TakeBandEndButton()) return;
  if (!SnapBandPoint(shift, x, y)) return;
  int32_t w = 0, h = 0;
  const bool outline = BitmapPixelSize(CurrentPicture(), w, h);
  PostEditVars& v = EditVars();
  v.BitmapX = x;
  v.BitmapY = y;
  RecordFeedback([&] {
    // Plain inverting whatever the view's mirror and scale bits are.
    G_SetDrawMode(32);
    G_SetWidth(1);
    G_SetStyle(0);
    layed::DrawCrosshair(v.FullScreenCross, 1, x, y);
    if (outline)
      G_Rectangle(x, y, RoundHalfEven(static_cast<double>(w) * kUnitsPerBitmapPixel),
                  RoundHalfEven(-static_cast<double>(h) * kUnitsPerBitmapPixel), 0);
  });
  EndViewDrawing();
}

}  // namespace layps
