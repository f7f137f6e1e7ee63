/*
 * Keeps the bitmaps placed in a design and draws, prints and finds them. The entries live in one
 * shared store and are mirrored as raw records in an index file inside the design; the pictures
 * are separate file objects that several entries can share. OpenBitmapIndex must come first, since
 * loading and saving do nothing without an index file. Functions that change entries save the
 * whole index at once. Entries are numbered from 1 in drawing order, so a later one covers an
 * earlier one.
 */
#include "post/editor/pictures/bitmap_index.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "frame/window_services.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/files/files.h"
#include "platform/runtime/printer/printer.h"
#include "platform/runtime/win32/screen.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/pictures/bitmap_messages.h"
#include "post/services/display_tables.h"

namespace layps {

namespace {

constexpr const char* kIndexName = "@Bitmap@";

// Entries are read and written as raw bytes, so a change of the struct's size or layout would
// misread the indexes already stored.
static_assert(sizeof(BitmapIndexEntry) == kBitmapEntryBytes);

// Null for a number out of range, 0 included. The pointer lasts only until entries are added or
// removed.
BitmapIndexEntry* Entry(int32_t n) {
  auto& e = Bitmaps().entries;
  return n >= 1 && static_cast<size_t>(n) <= e.size() ? &e[static_cast<size_t>(n - 1)] : nullptr;
}

// Entry n is drawn only when it names a picture and is visible here.
bool Shown(const BitmapIndexEntry& e) { return e.fileObject != 0 && IsBitmapVisible(e); }

// Numbers start at 1, so a leftOut of 0 leaves out none.
void ShowEntries(int32_t hDC, int32_t leftOut) {
  const auto& entries = Bitmaps().entries;
  for (size_t k = 0; k < entries.size(); ++k) {
    if (static_cast<int32_t>(k + 1) == leftOut || !Shown(entries[k])) continue;
    // Entries can share a file object, and reading moves its position, so it is rewound for each
    // drawing.
    F_Seek(entries[k].fileObject, 0, 0);
    ShowDib(0, hDC, &entries[k].fileObject);
  }
}

// The flag tells an empty file, which reads well, from one that cannot be opened or fails midway.
std::string ReadFileBytes(const std::string& path, bool& ok) {
  std::ifstream in(rt::MapPath(path), std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ok = !in.bad();
  return bytes;
}

// Restores the pointer on every way out of the scope, to the default one and not to what was shown
// before.
class BusyPointer {
 public:
  BusyPointer() { rt::Screen().SetMousePointer(frame::kHourglass); }
  ~BusyPointer() { rt::Screen().SetMousePointer(frame::kDefaultPointer); }
};

}  // namespace

BitmapStore& Bitmaps() {
  static BitmapStore store;
  return store;
}

void OpenBitmapIndex() {
  BitmapStore& s = Bitmaps();
  s.entries.clear();
  s.indexFile = OM_FindName(DB_FileMap(), kIndexName);
  if (s.indexFile > 0) {
    LoadBitmapIndex();
    return;
  }
  const int32_t id = F_CreateFile(0, kIndexName);
  // Without an index file the entries still work in memory but are not saved.
  s.indexFile = id > 0 ? id : 0;
}

void LoadBitmapIndex() {
  BitmapStore& s = Bitmaps();
  s.entries.clear();
  if (s.indexFile == 0) return;
  // A partial record at the end is not counted: a length of two and a half entries gives 2.
  const int32_t length = F_GetLength(s.indexFile);
  // Every entry is kept, also beyond the number that can be placed here
  // (others' placements count too): a save writes back what was read.
  const int32_t count = length > 0 ? length / kBitmapEntryBytes : 0;
  s.entries.resize(static_cast<size_t>(count));
  F_Seek(s.indexFile, 0, 0);
  // An entry that cannot be read in full keeps its place as a default one, so those after it keep
  // their numbers.
  for (BitmapIndexEntry& e : s.entries)
    if (F_Read(s.indexFile, &e, kBitmapEntryBytes) != kBitmapEntryBytes) e = BitmapIndexEntry{};
}

void SaveBitmapIndex() {
  const BitmapStore& s = Bitmaps();
  if (s.indexFile == 0) return;
  // The count is taken from the file's length on loading, so after a deletion the file must shrink
  // or the old last record would come back.
  F_SetLength(s.indexFile, static_cast<int32_t>(s.entries.size()) * kBitmapEntryBytes);
  F_Seek(s.indexFile, 0, 0);
  for (const BitmapIndexEntry& e : s.entries) F_Write(s.indexFile, &e, kBitmapEntryBytes);
}

std::string BaseFileName(const std::string& text) {
  const size_t slash = text.rfind('\\');
  std::string last = slash == std::string::npos ? text : text.substr(slash + 1);
  // Cuts at the first dot of the last path part: C:\art\logo.v2.bmp gives logo.
  const size_t dot = last.find('.');
  return dot == std::string::npos ? last : last.substr(0, dot);
}

// Trimming and upper case make one name of different spellings: " logo " gives BM_LOGO.
std::string PictureObjectName(const std::string& name) { return "BM_" + rt::UCase(rt::Trim(name)); }

// Returns the new file object, or 0 on failure. The object is named after the store's pictureName,
// not after the path, and that name is used up even when the import fails.
int32_t ImportBitmapFile(const std::string& path) {
  BitmapStore& s = Bitmaps();
  const std::string name = PictureObjectName(BaseFileName(s.pictureName));
  s.pictureName.clear();
  bool read = false;
  const std::string bytes = ReadFileBytes(path, read);
  if (!read || bytes.size() > static_cast<size_t>(INT32_MAX)) return 0;
  const int32_t object = F_CreateFile(0, name.c_str());
  if (object <= 0) return 0;
  const int32_t size = static_cast<int32_t>(bytes.size());
  // Bytes that are no picture (the file changed since it was previewed)
  // would stand for the name without ever showing.
  int32_t w = 0, h = 0;
  if (F_Write(object, bytes.data(), size) != size || F_GetLength(object) != size ||
      !BitmapPixelSize(object, w, h)) {
    // A failed import must not leave its object behind, or the next search by name would take it
    // for the picture.
    OM_Delete(DB_FileMap(), object);
    return 0;
  }
  return object;
}

bool AddBitmapEntry(const std::string& name, int32_t x, int32_t y) {
  BitmapStore& s = Bitmaps();
  if (static_cast<int32_t>(s.entries.size()) >= kMostBitmapEntries) {
    ShowBitmapMessage(76, "The design holds 32767 placed bitmaps: no more can be placed.");
    return false;
  }
  const BusyPointer busy;
  int32_t object = 0;
  if (s.fromLibrary != 0) {
    // A library picture that is not found still gets an entry, with object 0, which is skipped in
    // drawing and searching.
    object = std::max(OM_FindName(DB_FileMap(), PictureObjectName(name).c_str()), 0);
  } else {
    // A picture already in the design is shared instead of imported again. The search has to come
    // first, because the import clears pictureName.
    object = OM_FindName(DB_FileMap(), PictureObjectName(BaseFileName(s.pictureName)).c_str());
    if (object <= 0) object = ImportBitmapFile(name);
    if (object <= 0) {
      ShowBitmapMessage(48, name);
      return false;
    }
  }
  BitmapIndexEntry e;
  e.fileObject = object;
  e.x = x;
  e.y = y;
  // Only view kind 1 has layers, with -1 for all of them; other kinds store 0.
  e.layer = s.viewKind == 1 ? (s.allLayers != 0 ? -1 : s.layer) : 0;
  e.hierarchy = DB_CurHier();
  e.viewKind = s.viewKind;
  std::fill(std::begin(e.reserved), std::end(e.reserved), -1);
  s.entries.push_back(e);
  EditVars().CurrentBitmap = static_cast<int32_t>(s.entries.size());
  SaveBitmapIndex();
  return true;
}

void PlaceBitmapEntry(int32_t n, int32_t layer, int32_t x, int32_t y) {
  BitmapIndexEntry* e = Entry(n);
  if (e == nullptr) return;
  e->layer = layer;
  e->x = x;
  e->y = y;
  SaveBitmapIndex();
}

// The entry goes to the end of the list and so is drawn over the others. Numbers shift: of four
// entries, moving 2 makes it 4, while 3 and 4 become 2 and 3.
void MoveBitmapEntry(int32_t n, int32_t x, int32_t y) {
  auto& entries = Bitmaps().entries;
  if (Entry(n) == nullptr) return;
  BitmapIndexEntry moved = entries[static_cast<size_t>(n - 1)];
  entries.erase(entries.begin() + (n - 1));
  moved.x = x;
  moved.y = y;
  entries.push_back(moved);
  SaveBitmapIndex();
}

void DeleteBitmapEntry(int32_t n) {
  auto& entries = Bitmaps().entries;
  if (Entry(n) != nullptr) entries.erase(entries.begin() + (n - 1));
  SaveBitmapIndex();
  // Later entries have moved down by one, so the old number could now mean another bitmap. The
  // picture's file object stays, as other entries may use it.
  EditVars().CurrentBitmap = 0;
}

bool BitmapPixelSize(int32_t object, int32_t& width, int32_t& height) {
  if (object == 0) return false;
  F_Seek(object, 0, 0);
  return GetBmpDim(object, width, height) == 1;
}

int32_t FindBitmapAt(int32_t x, int32_t y) {
  int32_t& current = EditVars().CurrentBitmap;
  current = 0;
  const auto& entries = Bitmaps().entries;
  // Runs from the last entry down, so where bitmaps overlap the one drawn on top is found.
  for (auto n = static_cast<int32_t>(entries.size()); n >= 1; --n) {
    const BitmapIndexEntry& e = entries[static_cast<size_t>(n - 1)];
    int32_t w = 0, h = 0;
    if (!Shown(e) || !BitmapPixelSize(e.fileObject, w, h)) continue;
    // Widened to 64 bits because pixels times units can exceed 32.
    const int64_t width = int64_t{w} * kUnitsPerBitmapPixel, height = int64_t{h} * kUnitsPerBitmapPixel;
    // A bitmap hangs down from its top-left corner: at y 500 with height 200 it is hit from 300 to
    // 500.
    if (x >= e.x && x <= e.x + width && y <= e.y && y >= e.y - height) {
      current = n;
      return n;
    }
  }
  return 0;
}

void EraseBitmapArea(int32_t n) {
  const BitmapIndexEntry* e = Entry(n);
  int32_t w = 0, h = 0;
  if (e == nullptr || !BitmapPixelSize(e->fileObject, w, h)) return;
  G_SetDrawMode(Bitmaps().viewKind == 1 ? 6 : 2);
  G_SetStyle(16);
  G_Rectangle(e->x, e->y, rt::ClampLng(static_cast<double>(w) * kUnitsPerBitmapPixel),
              rt::ClampLng(-static_cast<double>(h) * kUnitsPerBitmapPixel), 0);
}

// The current bitmap is left out here; printing passes 0 and so includes it.
void DrawPlacedBitmaps() {
  if (EditWindow().viewDC) ShowEntries(EditWindow().viewDC(), EditVars().CurrentBitmap);
}

void PrintPlacedBitmaps() { ShowEntries(rt::Printer().hDC(), 0); }

}  // namespace layps
