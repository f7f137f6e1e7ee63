// The raster: pixels, the sixteen binary raster operations and flood fill.
#include <algorithm>
#include <new>
#include <vector>

#include "platform/runtime/surface/surface_raster.h"

namespace rt::gdi {

// Builds the result from the four pen and surface bit combinations, each switched on by a
// full-width mask. R2_XORPEN is 7, so r is 6 (binary 0110): m1 and m2 are set, leaving (~pen &
// dst) | (pen & ~dst), which is exclusive or. The top byte is cleared, as the inversions would set
// it.
COLORREF ApplyRop2(int32_t rop, COLORREF pen, COLORREF dst) {
  // Bit (2P + D) of rop - 1 is the result for pen bit P and surface bit D.
  const uint32_t r = static_cast<uint32_t>(rop - 1);
  const uint32_t m0 = (r & 1) ? ~0u : 0u, m1 = (r & 2) ? ~0u : 0u, m2 = (r & 4) ? ~0u : 0u,
                 m3 = (r & 8) ? ~0u : 0u;
  const uint32_t result = (~pen & ~dst & m0) | (~pen & dst & m1) | (pen & ~dst & m2) | (pen & dst & m3);
  return result & 0xFFFFFFu;
}

}  // namespace rt::gdi

namespace rt::gdi::detail {

// Negative sides become 0, and a raster without pixels allocates nothing. A fill of 0 skips Fill,
// so the zeroed pages are not written.
Raster::Raster(int32_t w, int32_t h, COLORREF fill) : w_(w < 0 ? 0 : w), h_(h < 0 ? 0 : h) {
  const size_t n = static_cast<size_t>(w_) * static_cast<size_t>(h_);
  if (n == 0) return;
  // calloc hands out zeroed pages cheaply: layers start all 0.
  px_.reset(static_cast<COLORREF*>(std::calloc(n, sizeof(COLORREF))));
  if (!px_) throw std::bad_alloc();
  if (fill != 0) Fill(fill);
}

void Raster::Fill(COLORREF c) {
  const size_t n = static_cast<size_t>(w_) * static_cast<size_t>(h_);
  COLORREF* p = px_.get();
  for (size_t i = 0; i < n; ++i) p[i] = c;
}

// Paints inclusive spans, clipped to the raster. A pixel covered by two spans gets the operation
// twice, and with R2_XORPEN the second would undo the first, so overlapping spans have to be
// merged beforehand.
void ApplySpans(Raster& raster, const SpanSet& set, int32_t rop, COLORREF colour, Box* touched) {
  colour &= 0xFFFFFFu;
  for (const Span& s : set.Spans()) {
    if (s.y < 0 || s.y >= raster.Height()) continue;
    const int64_t x0 = std::max<int64_t>(s.x0, 0), x1 = std::min<int64_t>(s.x1, raster.Width() - 1);
    if (x0 > x1) continue;
    COLORREF* p = raster.Row(s.y) + x0;
    COLORREF* e = raster.Row(s.y) + x1 + 1;
    // The choice is made once per span, so the common operations run as tight loops; the others go
    // through ApplyRop2 pixel by pixel.
    switch (rop) {
      case R2_COPYPEN:
        for (; p < e; ++p) *p = colour;
        break;
      case R2_XORPEN:
        for (; p < e; ++p) *p ^= colour;
        break;
      case R2_NOT:
        for (; p < e; ++p) *p ^= 0xFFFFFFu;
        break;
      case R2_NOP: break;
      default:
        for (; p < e; ++p) *p = ApplyRop2(rop, colour, *p);
        break;
    }
    // Grows for R2_NOP too, although no pixel changes.
    if (touched) touched->Grow(x0, x1, s.y);
  }
}

// Fills run by run with an explicit stack, so a large region cannot exhaust the call stack.
// Returns 0 when the start lies outside the clipped area or does not belong to the region.
int32_t FloodFillRaster(Raster& raster, int64_t x, int64_t y, COLORREF colour, int32_t type, COLORREF fill,
                        const Box& clip) {
  const Box area = clip.Intersect(raster.Bounds());
  if (!area.Contains(x, y)) return 0;
  colour &= 0xFFFFFFu;
  auto belongs = [&](COLORREF c) { return type == FLOODFILLSURFACE ? c == colour : c != colour; };
  if (!belongs(raster.At(x, y))) return 0;
  // Decide the region first (the fill colour may belong to it), then paint.
  const int64_t bw = area.r - area.l + 1, bh = area.b - area.t + 1;
  std::vector<uint8_t> seen(static_cast<size_t>(bw * bh), 0);
  auto mark = [&](int64_t px, int64_t py) -> uint8_t& {
    return seen[static_cast<size_t>((py - area.t) * bw + (px - area.l))];
  };
  std::vector<std::pair<int64_t, int64_t>> stack{{x, y}};
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    // A seed may have been covered by another run after it was pushed.
    if (mark(sx, sy) || !belongs(raster.At(sx, sy))) continue;
    int64_t l = sx, r = sx;
    while (l > area.l && !mark(l - 1, sy) && belongs(raster.At(l - 1, sy))) --l;
    while (r < area.r && !mark(r + 1, sy) && belongs(raster.At(r + 1, sy))) ++r;
    for (int64_t i = l; i <= r; ++i) mark(i, sy) = 1;
    for (int64_t ny : {sy - 1, sy + 1}) {
      if (ny < area.t || ny > area.b) continue;
      bool prev = false;
      for (int64_t i = l; i <= r; ++i) {
        const bool cand = !mark(i, ny) && belongs(raster.At(i, ny));
        // One seed per stretch of candidates is enough, since popping it extends it both ways.
        // Candidates at 3, 4 and 6 push only 3 and 6.
        if (cand && !prev) stack.push_back({i, ny});
        prev = cand;
      }
    }
  }
  fill &= 0xFFFFFFu;
  for (int64_t py = area.t; py <= area.b; ++py)
    for (int64_t px = area.l; px <= area.r; ++px)
      if (mark(px, py)) raster.At(px, py) = fill;
  return 1;
}

}  // namespace rt::gdi::detail
