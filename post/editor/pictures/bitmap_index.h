// The pictures kept in the design: each picture once as the file object
// "BM_" + its name holding the bitmap file's bytes, each placement one
// 52-byte entry of the index object "@Bitmap@" (no header; entries of other
// hierarchies and of schematic pages are kept as they are). The index is
// held in memory while the design is open and written through on every
// change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel_records.h"

namespace layps {

// The index and the choice the bitmap manager hands to the bitmap tool.
struct BitmapStore {
  int32_t viewKind = 1;                   // written into new entries and shown: 1 layout
  int32_t indexFile = 0;                  // "@Bitmap@", 0 when none is open
  std::vector<BitmapIndexEntry> entries;  // entry n is entries[n - 1]
  // The manager's choice: the file path or the stored picture's name (" "
  // none), the name a new picture is stored under, chosen from the stored
  // pictures, the preview holds the pasted image, -1 no picture to place,
  // the directory of the file lists.
  std::string name = " ";
  std::string pictureName;
  int32_t fromLibrary = 0, fromClipboard = 0, dialogResult = 0;
  std::string directory;
  // Set by the tool when it opens the manager: -1 on all layers, and the
  // current layer.
  int32_t allLayers = 0, layer = 0;
};
BitmapStore& Bitmaps();

inline constexpr int32_t kBitmapEntryBytes = 52;
// Entry numbers are 16-bit: no entry is added beyond this many (an index
// that already holds more is still kept whole).
inline constexpr int32_t kMostBitmapEntries = 32767;
// Database units per picture pixel.
inline constexpr int32_t kUnitsPerBitmapPixel = 25000;

// Opens the index (created empty when the design has none) and loads it.
void OpenBitmapIndex();
void LoadBitmapIndex();
// The whole table written over the index object.
void SaveBitmapIndex();

// A new entry for the manager's choice at the point, made current and
// saved; a picture not yet in the design is imported first. False, with a
// message and no entry, when the table is full or the picture cannot be
// stored whole.
bool AddBitmapEntry(const std::string& name, int32_t x, int32_t y);
// The file's bytes copied into a new picture object named after the
// picture name (then cleared); 0, with nothing left behind, when the file
// cannot be read, is no picture, or the object cannot be made and written
// in full.
int32_t ImportBitmapFile(const std::string& path);
// Entry n given its layer (-1 all) and top-left corner, saved.
void PlaceBitmapEntry(int32_t n, int32_t layer, int32_t x, int32_t y);
// Entry n at a new corner moved to the end of the table (drawn last) and
// saved.
void MoveBitmapEntry(int32_t n, int32_t x, int32_t y);
// Entry n removed and the table saved; no entry is current afterwards.
void DeleteBitmapEntry(int32_t n);
// The topmost visible entry covering the point (0 none), made current.
int32_t FindBitmapAt(int32_t x, int32_t y);
// A picture's size in pixels; false when its object holds no picture.
bool BitmapPixelSize(int32_t object, int32_t& width, int32_t& height);
// Entry n's rectangle filled in erase mode on the open view.
void EraseBitmapArea(int32_t n);
// Every visible entry but the current one drawn into the open view.
void DrawPlacedBitmaps();
// Every visible entry drawn onto the open printer page.
void PrintPlacedBitmaps();

// The part after the last "\" cut before its first ".".
std::string BaseFileName(const std::string& text);
// "BM_" + the trimmed, upper-cased name.
std::string PictureObjectName(const std::string& name);

}  // namespace layps
