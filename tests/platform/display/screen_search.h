// Where a picture's pixels lie on a screenshot.
#pragma once

#include <optional>

#include "platform/runtime/surface/surface.h"

namespace qrttest {

// Where `part` lies within `whole` pixel for pixel; nullopt when nowhere.
inline std::optional<rt::gdi::Point> Find(const rt::gdi::Image& whole, const rt::gdi::Image& part) {
  for (int32_t y = 0; y + part.height <= whole.height; ++y)
    for (int32_t x = 0; x + part.width <= whole.width; ++x) {
      bool same = true;
      for (int32_t py = 0; same && py < part.height; ++py)
        for (int32_t px = 0; same && px < part.width; ++px)
          same = whole.At(x + px, y + py) == part.At(px, py);
      if (same) return rt::gdi::Point{x, y};
    }
  return std::nullopt;
}

}  // namespace qrttest
