// Copies of a view's picture, screen copies to the clipboard, and cursors.
#include <map>

#include "platform/kernel.h"
#include "platform/kernel/draw/draw.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/win32/screen.h"

namespace krn::draw {

namespace {

struct ViewCopies {
  // Counts up from 1, so a handle is never the 0 that reports failure. Deleting a copy does not
  // free its number for reuse; only ResetViewCopies starts again.
  int32_t next = 1;
  std::map<int32_t, int32_t> surfaces;  // copy handle -> its memory surface
};

ViewCopies& V() {
  static ViewCopies* v = new ViewCopies();  // lives as long as the process
  return *v;
}

}  // namespace

void ResetViewCopies() {
  ViewCopies& v = V();
  // The map holds plain surface numbers, so each surface has to be deleted before the entries are
  // cleared or nothing would refer to it any more.
  for (const auto& [copy, surface] : v.surfaces) rt::gdi::DeleteSurface(surface);
  v.surfaces.clear();
  v.next = 1;
}

}  // namespace krn::draw

using namespace krn::draw;

extern "C" {

// Gives back two different numbers: the result is the copy handle that G_DispView and
// G_DeleteObject look up, while copyDC is the memory surface itself. On failure both are 0.
int32_t G_CopyView(int32_t, int32_t hDC, int32_t& copyDC) {
  copyDC = 0;
  const int32_t w = rt::gdi::SurfaceWidth(hDC), h = rt::gdi::SurfaceHeight(hDC);
  const int32_t surface = rt::gdi::CreateMemorySurface(w, h);
  if (surface == 0) return 0;
  if (rt::gdi::BitBlt(surface, 0, 0, w, h, hDC, 0, 0, rt::gdi::SRCCOPY) == 0) {
    rt::gdi::DeleteSurface(surface);
    return 0;
  }
  ViewCopies& v = V();
  const int32_t copy = v.next++;
  v.surfaces[copy] = surface;
  copyDC = surface;
  return copy;
}

int32_t G_DispView(int32_t, int32_t hDC, int32_t copy) {
  const auto it = V().surfaces.find(copy);
  if (it == V().surfaces.end()) return 0;
  // Only the area common to both surfaces is copied, from the top left corner and without scaling:
  // a copy 800 wide shown on a surface 640 wide gives 640 columns.
  const int32_t w = std::min(rt::gdi::SurfaceWidth(hDC), rt::gdi::SurfaceWidth(it->second));
  const int32_t h = std::min(rt::gdi::SurfaceHeight(hDC), rt::gdi::SurfaceHeight(it->second));
  return rt::gdi::BitBlt(hDC, 0, 0, w, h, it->second, 0, 0, rt::gdi::SRCCOPY) != 0 ? 1 : 0;
}

// Deletes the memory surface too, so the copyDC handed out with this copy must not be used
// afterwards.
int32_t G_DeleteObject(int32_t copy, int32_t) {
  const auto it = V().surfaces.find(copy);
  if (it == V().surfaces.end()) return 0;
  rt::gdi::DeleteSurface(it->second);
  V().surfaces.erase(it);
  return 1;
}

int32_t G_CopyScreen(int32_t, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const std::optional<rt::gdi::Image> image = rt::gdi::CaptureScreen(left, top, right, bottom);
  if (!image || image->Empty()) return 0;
  rt::Clipboard().SetData(rt::Picture::FromPixels(image->width, image->height, image->pixels), 8);
  return 1;
}

int32_t G_SelectCur(int32_t n) {
  if (n == 1) return rt::RegisterCursor("QRTKernel32.Cross");
  if (n == 2) return rt::RegisterCursor("QRTKernel32.PickBox");
  return 0;
}

int32_t G_DelCur(int32_t) { return 0; }

}  // extern "C"
