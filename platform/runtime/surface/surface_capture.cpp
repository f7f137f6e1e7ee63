// The screen image: the windows forms report, composed bottom to top.
#include <algorithm>

#include "platform/runtime/surface/surface_internal.h"

namespace rt::gdi {

namespace {

// Builds the image of a screen rectangle from the windows that an installed callback lists. They
// are painted in list order, so a later window covers an earlier one. The callback is shared by
// the whole process; without one the capture is all zero.
ScreenComposer& Composer() {
  static ScreenComposer c;
  return c;
}

}  // namespace

// Returns the previous composer so that a caller can put it back.
ScreenComposer SetScreenComposer(ScreenComposer composer) {
  ScreenComposer old = std::move(Composer());
  Composer() = std::move(composer);
  return old;
}

std::optional<Image> CaptureScreen(int32_t l, int32_t t, int32_t r, int32_t b) {
  if (r <= l || b <= t) return std::nullopt;
  Image img;
  img.width = r - l;
  img.height = b - t;
  if (int64_t(img.width) * img.height > kMaxSurfacePixels) return std::nullopt;
  img.pixels.assign(size_t(img.width) * img.height, 0);
  if (!Composer()) return img;
  for (const ScreenWindow& w : Composer()()) {
    // Right and bottom are exclusive, and a window outside the capture leaves the loops empty.
    const int32_t x0 = std::max({l, w.place.left, w.clip.left}),
                  x1 = std::min({r, w.place.right, w.clip.right});
    const int32_t y0 = std::max({t, w.place.top, w.clip.top}),
                  y1 = std::min({b, w.place.bottom, w.clip.bottom});
    const detail::Surface* s = w.surface ? detail::FindQuiet(w.surface) : nullptr;
    for (int32_t y = y0; y < y1; ++y) {
      for (int32_t x = x0; x < x1; ++x) {
        COLORREF c = w.back & 0xFFFFFFu;
        const int32_t sx = x - w.place.left, sy = y - w.place.top;
        // A surface with pixels wins over the window's image; beyond its edge the back colour
        // shows.
        if (s && s->raster.Width() > 0) {
          if (sx < s->raster.Width() && sy < s->raster.Height()) c = s->raster.At(sx, sy);
        } else if (sx < w.image.width && sy < w.image.height) {
          c = w.image.At(sx, sy);
        }
        img.pixels[size_t(y - t) * img.width + (x - l)] = c;
      }
    }
  }
  return img;
}

}  // namespace rt::gdi
