// The pen strokes of a free text on a copper layer as the kernel writes
// them (mirrored on the solder half of the layers), for the checks that
// measure copper apart from the code under test.
#pragma once

#include <cstdint>

#include "platform/kernel.h"

namespace text_strokes {

// stroke(x0, y0, x1, y1) for each stroke the pen draws, in board units.
template <class F>
void ForEachTextStroke(const ItemRecord& r, F stroke) {
  G_SetTextMode(r.rotation, r.shape1, r.shape2);
  G_SetTextMirror((r.layerByte & 31) > 15 ? -1 : 0);
  const int32_t f = G_EnumerateText(r.x, r.y, r.text);
  if (f < 1) return;
  struct Pen {
    int32_t pen, x, y;
  } rec{};
  double x = r.x, y = r.y;
  F_Seek(f, 0, 0);
  while (F_Read(f, &rec, sizeof rec) == static_cast<int32_t>(sizeof rec)) {
    if ((rec.pen & 0xFF) != 0) stroke(x, y, double(rec.x), double(rec.y));
    x = rec.x, y = rec.y;
  }
  OM_Delete(DB_FileMap(), f);
}

}  // namespace text_strokes
