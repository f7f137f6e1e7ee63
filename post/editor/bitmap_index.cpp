/*
 * Looks up or creates the file object of the bitmap index and keeps its id in one store shared by
 * the whole program.
 */
#include "post/editor/bitmap_index.h"

#include "platform/kernel.h"

namespace layps {

namespace {

constexpr const char* kIndexName = "@Bitmap@";

}  // namespace

BitmapStore& Bitmaps() {
  static BitmapStore store;
  return store;
}

void OpenBitmapIndex() {
  // An id below 1 counts as not found; when the creation fails too, indexFile becomes 0.
  int32_t id = OM_FindName(DB_FileMap(), kIndexName);
  if (id < 1) id = F_CreateFile(0, kIndexName);
  Bitmaps().indexFile = id > 0 ? id : 0;
}

}  // namespace layps

namespace layps {

void PlaceBitmapEntry(int32_t, int32_t, int32_t, int32_t) {}
void MoveBitmapEntry(int32_t, int32_t, int32_t) {}
void DeleteBitmapEntry(int32_t) {}
void SaveBitmapIndex() {}
void PrintPlacedBitmaps() {}
void DrawPlacedBitmaps() {}
void EraseBitmapArea(int32_t) {}

}  // namespace layps
