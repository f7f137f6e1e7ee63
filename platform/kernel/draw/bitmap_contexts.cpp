// Off-screen bitmaps of the connectivity check: opened white, drawn through a
// kernel context, shown on a view where their pixels lie in the world, read
// and flooded at world points.
#include <cmath>
#include <set>

#include "platform/kernel.h"
#include "platform/kernel/draw/draw.h"

using namespace krn::draw;

namespace {

struct Bitmaps {
  std::set<int32_t> open;
  int32_t current = 0;
};

Bitmaps& B() {
  static Bitmaps* b = new Bitmaps();  // lives as long as the process
  return *b;
}

// The world coordinate of the edge before pixel e of a view (left or top edge).
double EdgeToWorldX(const ViewRecord& v, double e) {
  const double s = (v.drawMode & KRN_DRAW_MIRRORED) != 0 ? -1 : 1;
  return v.centreX + s * (e - 0.5 - v.width / 2) * v.zoom;
}
double EdgeToWorldY(const ViewRecord& v, double e) { return v.centreY - (e - 0.5 - v.height / 2) * v.zoom; }
// The device edge of a world coordinate on a view.
int64_t WorldToEdgeX(const ViewRecord& v, double x) {
  const double s = (v.drawMode & KRN_DRAW_MIRRORED) != 0 ? -1 : 1;
  return std::llround(v.width / 2 + s * (x - v.centreX) / v.zoom + 0.5);
}
int64_t WorldToEdgeY(const ViewRecord& v, double y) {
  return std::llround(v.height / 2 - (y - v.centreY) / v.zoom + 0.5);
}

}  // namespace

namespace krn::draw {

void ResetBitmapContexts() {
  for (int32_t hdc : B().open) rt::gdi::DeleteSurface(hdc);
  B().open.clear();
  B().current = 0;
}

}  // namespace krn::draw

extern "C" {

int32_t G_OpenBitmapDC(int32_t, int32_t width, int32_t height) {
  const int32_t hdc = rt::gdi::CreateMemorySurface(width, height, 0xFFFFFF);
  if (hdc == 0) return 0;
  B().open.insert(hdc);
  B().current = hdc;
  return hdc;
}

int32_t G_DeleteBitmapDC(int32_t bitmapDC) {
  if (B().open.erase(bitmapDC) == 0) return 0;
  if (B().current == bitmapDC) B().current = 0;
  rt::gdi::DeleteSurface(bitmapDC);
  return 1;
}

int32_t G_DrawBitmap(int32_t, int32_t hDC, int32_t x1, int32_t yTop, int32_t x2, int32_t yBottom) {
  const int32_t bm = B().current;
  const ViewRecord* source = bm != 0 ? SurfaceView(bm) : nullptr;
  const ViewRecord* target = SurfaceView(hDC);
  if (source == nullptr || target == nullptr || !ContextOpenOn(hDC)) return 0;
  const ViewRecord sv = *source, tv = *target;
  // The bitmap pixels whose centres lie inside the world rectangle.
  rt::gdi::Point corners[2] = {{std::min(x1, x2), std::min(yTop, yBottom)},
                               {std::max(x1, x2), std::max(yTop, yBottom)}};
  const auto a = rt::gdi::ToDevice(bm, corners[0].x, corners[0].y);
  const auto b = rt::gdi::ToDevice(bm, corners[1].x, corners[1].y);
  if (!a || !b) return 0;
  const int64_t bx0 = std::max<int64_t>(0, std::min(a->x, b->x)),
                bx1 = std::min<int64_t>(sv.width, std::max(a->x, b->x) + 1);
  const int64_t by0 = std::max<int64_t>(0, std::min(a->y, b->y)),
                by1 = std::min<int64_t>(sv.height, std::max(a->y, b->y) + 1);
  if (bx0 >= bx1 || by0 >= by1) return 0;
  const int64_t dx0 = WorldToEdgeX(tv, EdgeToWorldX(sv, static_cast<double>(bx0)));
  const int64_t dx1 = WorldToEdgeX(tv, EdgeToWorldX(sv, static_cast<double>(bx1)));
  const int64_t dy0 = WorldToEdgeY(tv, EdgeToWorldY(sv, static_cast<double>(by0)));
  const int64_t dy1 = WorldToEdgeY(tv, EdgeToWorldY(sv, static_cast<double>(by1)));
  auto fits = [](int64_t v) { return v > -1000000000 && v < 1000000000; };
  if (!fits(dx0) || !fits(dx1) || !fits(dy0) || !fits(dy1)) return 0;
  rt::gdi::DrawLogNote(hDC, Note("G_DrawBitmap", {0, hDC, x1, yTop, x2, yBottom}));
  const int32_t r = rt::gdi::StretchBlt(
      hDC, static_cast<int32_t>(dx0), static_cast<int32_t>(dy0), static_cast<int32_t>(dx1 - dx0),
      static_cast<int32_t>(dy1 - dy0), bm, static_cast<int32_t>(bx0), static_cast<int32_t>(by0),
      static_cast<int32_t>(bx1 - bx0), static_cast<int32_t>(by1 - by0), rt::gdi::SRCCOPY);
  return r != 0 ? 1 : 0;
}

int32_t G_GetPixel(int32_t bitmapDC, int32_t x, int32_t y) {
  if (SurfaceView(bitmapDC) == nullptr) return static_cast<int32_t>(KRN_CLR_INVALID);
  return static_cast<int32_t>(rt::gdi::GetPixel(bitmapDC, x, y));
}

int32_t G_ExtFloodFill(int32_t bitmapDC, int32_t x, int32_t y, int32_t colour, int32_t type) {
  if (SurfaceView(bitmapDC) == nullptr) return 0;
  return rt::gdi::FloodFill(bitmapDC, x, y, static_cast<COLORREF>(colour) & 0xFFFFFFu, type) != 0 ? 1 : 0;
}

}  // extern "C"
