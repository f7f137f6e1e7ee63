// The bitmap states: a new bitmap (87) or a picked one (88) following the
// cursor until the click places it.
#include "frame/startup_defaults.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/item_feedback.h"
#include "post/editor/pictures/bitmap_index.h"
#include "post/editor/state_families.h"

namespace layps {

namespace {

// True when the user has asked to end the command rather than place the bitmap.
bool Ending() { return layed::Command().EndRequest != 0; }

void DrawBitmaps() {
  BeginViewDrawing();
  DrawPlacedBitmaps();
  EndViewDrawing();
}

// The entry already stands in the index when this state begins, so ending the command has to
// delete it, while a click only gives it its final layer and corner.
bool PlaceNewBitmap(int32_t&, int32_t&) {
  PostEditVars& v = EditVars();
  Bitmaps().name = " ";
  if (Ending()) {
    DeleteBitmapEntry(v.CurrentBitmap);
    return true;
  }
  const auto& current = frame::Startup().currentLayers;
  // Only the lowest bit of layerSide counts, so the index is 0 or 1: a value of 3 picks element 1.
  const int32_t layer = OptionDown(0) ? -1 : current[static_cast<size_t>(layed::View().layerSide & 1)];
  PlaceBitmapEntry(v.CurrentBitmap, layer, v.BitmapX, v.BitmapY);
  // Cleared before drawing, because DrawPlacedBitmaps leaves out the current entry.
  v.CurrentBitmap = 0;
  DrawBitmaps();
  return true;
}

bool MoveBitmap(int32_t&, int32_t&) {
  PostEditVars& v = EditVars();
  // The index has not been touched yet, so redrawing shows the bitmap at its old place again; the
  // zero then skips the move below.
  if (Ending()) {
    v.CurrentBitmap = 0;
    DrawBitmaps();
  }
  if (v.CurrentBitmap != 0) {
    MoveBitmapEntry(v.CurrentBitmap, v.BitmapX, v.BitmapY);
    v.CurrentBitmap = 0;
    DrawBitmaps();
  }
  return true;
}

}  // namespace

void AddBitmapStates(EditStateTable& t) {
  const auto band = [](int16_t& shift, int32_t& x, int32_t& y) {
    layed::TakeEndButtonPress();
    TrackBitmapPlacement(shift, x, y);
  };
  t[87] = {{}, band, PlaceNewBitmap};
  // The picked bitmap is already on the view and is erased before it follows the cursor.
  t[88] = {[] { EraseBitmapArea(EditVars().CurrentBitmap); }, band, MoveBitmap};
}

}  // namespace layps
