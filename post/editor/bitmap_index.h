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
