// Blits: BitBlt and StretchBlt between surfaces and DrawImage from an image,
// in device pixels, nearest neighbour, with the ten raster codes.
#include <algorithm>
#include <functional>

#include "platform/runtime/surface/surface_internal.h"

namespace rt::gdi::detail {

namespace {

// Copies rectangles of pixels onto a surface, stretching or mirroring them where asked. A blit
// call finds its destination and wraps its pixels in a callback that answers false outside the
// source. Blit then resamples into an image that covers just the clipped destination box and
// passes it to Emit with a log record. Pixels read from a surface are copied first, and the copy
// must outlive the Blit call.
int64_t FloorDiv(__int128 a, __int128 b) {  // b > 0
  __int128 q = a / b;
  // Integer division cuts towards zero, so an inexact negative quotient goes one lower: -2 / 8
  // gives 0 and becomes -1. A negative sw thus starts at sx - 1.
  if ((a % b != 0) && (a < 0)) --q;
  return static_cast<int64_t>(q);
}

using SourcePixel = std::function<bool(int64_t x, int64_t y, COLORREF& out)>;

// Destination pixel i of the |w| columns takes source column
// sx + floor((2i + 1) sw / 2|w|); a negative w runs the columns leftwards from x - 1.
int32_t Blit(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const SourcePixel& source, int32_t sx,
             int32_t sy, int32_t sw, int32_t sh, uint32_t rop3, HDC srcHandle, const char* name) {
  if (!KnownRop3(rop3) || w == 0 || h == 0) return 0;
  // Widened before negating, because the negative of the lowest int32_t does not fit in 32 bits.
  const int64_t n = w < 0 ? -int64_t(w) : w, m = h < 0 ? -int64_t(h) : h;
  const int64_t left = w > 0 ? x : int64_t(x) + w, top = h > 0 ? y : int64_t(y) + h;
  DrawLogRecord rec = MakeRecord(dst, name);
  rec.device = {DevicePoint{x, y}, DevicePoint{int64_t(x) + w, int64_t(y) + h}};
  rec.source = srcHandle;
  const Box area = SurfaceBox(dst).Intersect(Box{left, top, left + n - 1, top + m - 1});
  DeviceOp op;
  op.kind = OpKind::Blit;
  op.rop3 = rop3;
  op.colour = dst.st.brush.colour;
  op.clip = SurfaceBox(dst);
  // A blit clipped away entirely is still logged and counts as done.
  if (area.Empty()) {
    AppendLog(dst, std::move(rec));
    return 1;
  }
  op.pts = {DevicePoint{area.l, area.t}};
  op.image.width = static_cast<int32_t>(area.r - area.l + 1);
  op.image.height = static_cast<int32_t>(area.b - area.t + 1);
  const size_t count = static_cast<size_t>(op.image.width) * op.image.height;
  op.image.pixels.assign(count, 0);
  // Codes that read no source apply to the whole box; for the others a pixel stays invalid until
  // the callback delivers one.
  op.valid.assign(count, Rop3NeedsSource(rop3) ? 0 : 1);
  if (Rop3NeedsSource(rop3)) {
    for (int64_t dy = area.t; dy <= area.b; ++dy) {
      const int64_t c = dy - top;
      const int64_t j = h > 0 ? c : m - 1 - c;
      const int64_t srow = sy + FloorDiv(__int128(2 * j + 1) * sh, 2 * m);
      for (int64_t dx = area.l; dx <= area.r; ++dx) {
        const int64_t cc = dx - left;
        // Counted from the unclipped edge, so clipping does not shift the sampling. With x = 10
        // and w = -4 the box is columns 6 to 9, and column 9 takes i = 0.
        const int64_t i = w > 0 ? cc : n - 1 - cc;
        // Samples at pixel centres: 4 columns from sw = 2 take 0, 0, 1, 1, and 2 columns from sw =
        // 4 take 1, 3.
        const int64_t scol = sx + FloorDiv(__int128(2 * i + 1) * sw, 2 * n);
        const size_t k = static_cast<size_t>(dy - area.t) * op.image.width + static_cast<size_t>(dx - area.l);
        COLORREF px = 0;
        if (source(scol, srow, px)) {
          op.image.pixels[k] = px & 0xFFFFFFu;
          op.valid[k] = 1;
        }
      }
    }
  }
  return Emit(dst, std::move(op), std::move(rec));
}

// A copy of a raster surface's pixels as a source (a blit onto itself reads the copy).
SourcePixel RasterSource(const Surface& src, std::shared_ptr<Image>& keep) {
  keep = std::make_shared<Image>();
  keep->width = src.raster.Width();
  keep->height = src.raster.Height();
  keep->pixels.assign(src.raster.Row(0), src.raster.Row(0) + size_t(keep->width) * keep->height);
  // The callback holds a bare pointer, so keep has to live as long as the callback is used.
  Image* img = keep.get();
  return [img](int64_t x, int64_t y, COLORREF& out) {
    if (x < 0 || y < 0 || x >= img->width || y >= img->height) return false;
    out = img->At(static_cast<int32_t>(x), static_cast<int32_t>(y));
    return true;
  };
}

}  // namespace

}  // namespace rt::gdi::detail

namespace rt::gdi {

using namespace detail;

namespace {

// The source of a blit: nothing for the codes that read none, else a copy of
// a raster surface's pixels; false for a source that cannot be read.
bool BlitSource(HDC src, uint32_t rop3, SourcePixel& source, std::shared_ptr<Image>& keep) {
  source = [](int64_t, int64_t, COLORREF&) { return false; };
  // src is not looked up for these codes, so a null or stale handle passes.
  if (!Rop3NeedsSource(rop3)) return true;
  Surface* s = Find(src);
  if (!s || s->kind == kPrinterPage || s->onPage) return false;
  // With an empty raster the callback above stays, and the blit goes on without a valid pixel.
  if (s->raster.Width() > 0 && s->raster.Height() > 0) source = RasterSource(*s, keep);
  return true;
}

}  // namespace

int32_t StretchBlt(HDC dst, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx, int32_t sy,
                   int32_t sw, int32_t sh, uint32_t rop3) {
  Surface* d = Find(dst);
  SourcePixel source;
  std::shared_ptr<Image> keep;
  if (!d || !BlitSource(src, rop3, source, keep)) return 0;
  return Blit(*d, x, y, w, h, source, sx, sy, sw, sh, rop3, src, "STRETCHBLT");
}

int32_t BitBlt(HDC dst, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx, int32_t sy,
               uint32_t rop3) {
  Surface* d = Find(dst);
  if (!d || w <= 0 || h <= 0) return 0;
  SourcePixel source;
  std::shared_ptr<Image> keep;
  if (!BlitSource(src, rop3, source, keep)) return 0;
  // Equal extents reduce the mapping to i + floor(1/2) = i, a plain copy.
  return Blit(*d, x, y, w, h, source, sx, sy, w, h, rop3, src, "BITBLT");
}

int32_t DrawImage(HDC hdc, const Image& image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop3) {
  Surface* d = Find(hdc);
  if (!d || image.Empty()) return 0;
  const Image* img = &image;
  SourcePixel source = [img](int64_t sx, int64_t sy, COLORREF& out) {
    if (sx < 0 || sy < 0 || sx >= img->width || sy >= img->height) return false;
    out = img->At(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
    return true;
  };
  return Blit(*d, x, y, w, h, source, 0, 0, image.width, image.height, rop3, 0, "DRAWIMAGE");
}

// An empty raster gives an empty image; nullopt means a stale handle, a printer page or a page's
// layer.
std::optional<Image> SurfaceImage(HDC hdc) {
  Surface* s = Find(hdc);
  if (!s || s->kind == kPrinterPage || s->onPage) return std::nullopt;
  Image img;
  img.width = s->raster.Width();
  img.height = s->raster.Height();
  if (img.width > 0 && img.height > 0)
    img.pixels.assign(s->raster.Row(0), s->raster.Row(0) + size_t(img.width) * img.height);
  return img;
}

}  // namespace rt::gdi
