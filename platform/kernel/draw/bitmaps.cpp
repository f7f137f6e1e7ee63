// Pictures kept in the design: BMP images in file objects, measured, shown
// on a view at 25,000 database units per pixel, and framed through the
// "@Bitmap@" index.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "platform/kernel.h"
#include "platform/kernel/draw/draw.h"
#include "platform/kernel/store/lookup.h"

using namespace krn;

namespace {

constexpr int64_t kUnitsPerPixel = 25000;

FileObject* FileOf(int32_t id) { return Member<FileObject>(&Design::files, id); }

// The picture of a file object, with the runtime's one BMP decoder; a view
// shows it at every paint, so it is decoded once until its bytes change.
const rt::gdi::Image* Picture(FileObject* f) {
  if (f == nullptr) return nullptr;
  if (!f->picture) {
    std::optional<rt::gdi::Image> image = rt::gdi::DecodeBmp(f->data);
    f->picture =
        image && !image->Empty() ? std::make_shared<const rt::gdi::Image>(std::move(*image)) : nullptr;
  }
  return f->picture->get();
}

// Its width and height in pixels, from its headers alone (a band that
// follows the mouse measures the picture at every move).
std::optional<std::pair<int32_t, int32_t>> PictureSize(const FileObject* f) {
  if (f == nullptr) return std::nullopt;
  return rt::gdi::MeasureBmp(f->data);
}

int32_t Clamp(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

extern "C" {

int32_t GetBmpDim(int32_t fileObject, int32_t& width, int32_t& height) {
  FileObject* f = FileOf(fileObject);
  const auto size = PictureSize(f);
  if (!size) return 0;
  width = size->first;
  height = size->second;
  // After the file header and the information header.
  uint32_t infoSize = 0;
  if (f->data.size() >= 18) std::memcpy(&infoSize, f->data.data() + 14, 4);
  f->position = std::min<int64_t>(14 + int64_t{infoSize}, static_cast<int64_t>(f->data.size()));
  return 1;
}

int32_t ShowDib(int32_t, int32_t hDC, const int32_t* entry) {
  if (entry == nullptr) return 0;
  const rt::gdi::Image* image = Picture(FileOf(entry[0]));
  if (image == nullptr) return 0;
  const int32_t x = entry[1], y = entry[2], kind = entry[5];
  if (kind == -1) {
    rt::gdi::DrawLogNote(hDC, draw::Note("ShowDib", {0, hDC, entry[0]}));
    return rt::gdi::DrawImage(hDC, *image, x, y, image->width, image->height, rt::gdi::SRCCOPY) != 0 ? 1 : 0;
  }
  if (!draw::ContextOpenOn(hDC)) return 0;
  const auto a = rt::gdi::ToDevice(hDC, x, y);
  const auto b = rt::gdi::ToDevice(hDC, Clamp(x + kUnitsPerPixel * image->width),
                                   Clamp(y - kUnitsPerPixel * image->height));
  if (!a || !b) return 0;
  const int64_t w = b->x - a->x, h = b->y - a->y;
  if (std::max({std::abs(a->x), std::abs(a->y), std::abs(w), std::abs(h)}) > 1000000000) return 0;
  rt::gdi::DrawLogNote(hDC, draw::Note("ShowDib", {0, hDC, entry[0]}));
  return rt::gdi::DrawImage(hDC, *image, static_cast<int32_t>(a->x), static_cast<int32_t>(a->y),
                            static_cast<int32_t>(w), static_cast<int32_t>(h), rt::gdi::SRCCOPY) != 0
             ? 1
             : 0;
}

int32_t FrameBitmaps(int32_t kind, int32_t* frame) {
  Design* d = Open();
  if (d == nullptr || frame == nullptr) return 0;
  int32_t cursor = 0;
  const auto* index = As<FileObject>(d->files.NextNamed("@Bitmap@", cursor));
  if (index == nullptr) return 0;
  bool any = false;
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  for (size_t at = 0; at + sizeof(BitmapIndexEntry) <= index->data.size(); at += sizeof(BitmapIndexEntry)) {
    BitmapIndexEntry e;
    std::memcpy(&e, index->data.data() + at, sizeof e);
    if (e.viewKind != kind || e.hierarchy != d->currentHierarchy) continue;
    const auto size = PictureSize(FileOf(e.fileObject));
    if (!size) continue;
    const int64_t left = e.x, right = e.x + kUnitsPerPixel * size->first;
    const int64_t top = e.y, bottom = e.y - kUnitsPerPixel * size->second;
    x1 = any ? std::min(x1, left) : left;
    x2 = any ? std::max(x2, right) : right;
    y1 = any ? std::min(y1, bottom) : bottom;
    y2 = any ? std::max(y2, top) : top;
    any = true;
  }
  if (!any) return 0;
  frame[0] = Clamp(x1);
  frame[1] = Clamp(y1);
  frame[2] = Clamp(x2);
  frame[3] = Clamp(y2);
  return 1;
}

}  // extern "C"
