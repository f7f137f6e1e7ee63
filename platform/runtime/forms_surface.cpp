// The surfaces of windows: a form's client area and each picture box.
#include <algorithm>

#include "runtime/controls.h"
#include "runtime/forms_internal.h"
#include "runtime/surface.h"

namespace rt {

// Gives a window its drawing surface and keeps the handle on the window, where zero stands for no
// surface. Creating and resizing both end in EraseWindowSurface, which repaints background and
// picture, so earlier drawing is lost. Colour and picture depend on the window's dynamic type;
// anything but a Form or PictureBox gets white and no picture.
static gdi::COLORREF BackOf(const Window& w) {
  if (auto* f = dynamic_cast<const Form*>(&w)) return static_cast<gdi::COLORREF>(ResolveColor(f->RawBackColor()));
  if (auto* pb = dynamic_cast<const PictureBox*>(&w))
    return static_cast<gdi::COLORREF>(ResolveColor(pb->RawAppearance().backColor));
  return 0xFFFFFF;
}

static const Picture* PictureOf(const Window& w) {
  if (auto* f = dynamic_cast<const Form*>(&w)) return &f->RawPicture();
  if (auto* pb = dynamic_cast<const PictureBox*>(&w)) return &pb->RawPicture();
  return nullptr;
}

// The minimum is taken in 64 bits before narrowing, so 5,000,000,000 becomes kMaxSurfaceSide
// instead of wrapping.
static int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, gdi::kMaxSurfaceSide)); }

int32_t CreateWindowSurfaceFor(Window& w, int64_t widthPx, int64_t heightPx) {
  gdi::HDC h = gdi::CreateWindowSurface(w.RawHWnd(), Clamp32(widthPx), Clamp32(heightPx), BackOf(w));
  // The handle must be stored before the erase, which returns at once when the window has none.
  w.SetRawHDC(h);
  EraseWindowSurface(w);
  return h;
}

void ResizeWindowSurfaceFor(Window& w, int64_t widthPx, int64_t heightPx) {
  if (!w.RawHDC()) return;
  gdi::ResizeWindowSurface(w.RawHDC(), Clamp32(widthPx), Clamp32(heightPx), BackOf(w));
  EraseWindowSurface(w);
}

void DeleteWindowSurfaceFor(Window& w) {
  if (w.RawHDC()) gdi::DeleteSurface(w.RawHDC());
  w.SetRawHDC(0);
}

// Fills the raster with the background, then draws the picture unscaled at
// the top-left corner.
void EraseWindowSurface(Window& w) {
  if (!w.RawHDC()) return;
  gdi::ClearSurface(w.RawHDC(), BackOf(w));
  const Picture* p = PictureOf(w);
  if (p && !p->Empty()) {
    gdi::Image img;
    img.width = p->WidthPx();
    img.height = p->HeightPx();
    img.pixels = p->Pixels();
    gdi::DrawImage(w.RawHDC(), img, 0, 0, img.width, img.height, gdi::SRCCOPY);
  }
}

Picture SurfacePicture(const Window& w) {
  auto img = gdi::SurfaceImage(w.RawHDC());
  // A missing or empty surface yields an empty 0 by 0 picture.
  if (!img || img->Empty()) return Picture::FromPixels(0, 0, {});
  return Picture::FromPixels(img->width, img->height, std::move(img->pixels));
}

}  // namespace rt
