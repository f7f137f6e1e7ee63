// The display grid: one-pixel dots drawn with XOR, so drawing it twice removes
// it. The windows draw it again with the grid switched off (`shown` 0) to take
// it away, so `shown` does not stop the drawing.
#include <cmath>

#include "platform/kernel.h"
#include "platform/kernel/draw/draw.h"

using namespace krn::draw;

extern "C" {

int32_t G_DrawGrid(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t step, int32_t shown) {
  const Context* c = Current();
  if (step <= 0 || c == nullptr) return 0;
  DrawScope scope(Note("G_DrawGrid", {x1, y1, x2, y2, step, shown}));
  const int64_t z = c->view.zoom;
  int64_t s = step;
  while (s < 8 * z && s <= 110000000) s *= 2;
  // The world box of the pixel rectangle, from the mapping of the context.
  rt::gdi::Point corners[2] = {{x1, y1}, {x2, y2}};
  rt::gdi::DPtoLP(c->hdc, corners, 2);
  const int64_t wx0 = std::min(corners[0].x, corners[1].x) - z,
                wx1 = std::max(corners[0].x, corners[1].x) + z;
  const int64_t wy0 = std::min(corners[0].y, corners[1].y) - z,
                wy1 = std::max(corners[0].y, corners[1].y) + z;
  auto firstMultiple = [s](int64_t v) { return static_cast<int64_t>(std::ceil(static_cast<double>(v) / s)); };
  COLORREF colour = ResolveColour(65);  // display element 1
  if (colour == 0) colour = 0xFFFFFF;
  Prim dot;
  dot.shape = Prim::Shape::Dot;
  dot.colour = colour;
  dot.rop = rt::gdi::R2_XORPEN;
  dot.points.resize(1);
  for (int64_t i = firstMultiple(wx0); i * s <= wx1; ++i) {
    for (int64_t j = firstMultiple(wy0); j * s <= wy1; ++j) {
      const int64_t x = i * s, y = j * s;
      if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) continue;
      const auto d = rt::gdi::ToDevice(c->hdc, static_cast<int32_t>(x), static_cast<int32_t>(y));
      if (!d || d->x < x1 || d->x >= x2 || d->y < y1 || d->y >= y2) continue;
      dot.points[0] = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
      Emit(dot);
    }
  }
  return static_cast<int32_t>(s);
}

}  // extern "C"
