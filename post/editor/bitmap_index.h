// The index of the bitmaps stored in the design (file object "@Bitmap@",
// 52-byte entries) as the item editor keeps it open.
#pragma once

#include <cstdint>

namespace layps {

struct BitmapStore {
  int32_t layoutMode = 0;  // -1: the store is the layout's
  int32_t indexFile = 0;   // the index's file object id, 0 when none is open
};
BitmapStore& Bitmaps();

// Opens the index, creating an empty one when the design has none.
void OpenBitmapIndex();

}  // namespace layps

namespace layps {

// The index entries of placed bitmaps: entry n given its layer (-1 all) and
// top-left corner; moved to a new corner (and to the end of the index);
// removed; the index saved; every visible entry but the current one drawn;
// entry n's rectangle erased from the view. The index's entries come with
// their own issue: until then there are none, and these change nothing.
void PlaceBitmapEntry(int32_t n, int32_t layer, int32_t x, int32_t y);
void MoveBitmapEntry(int32_t n, int32_t x, int32_t y);
void DeleteBitmapEntry(int32_t n);
void SaveBitmapIndex();
// Every visible entry drawn onto the open printer context at its place.
void PrintPlacedBitmaps();
void DrawPlacedBitmaps();
void EraseBitmapArea(int32_t n);

}  // namespace layps
