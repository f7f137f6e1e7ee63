// The number format in which the Gerber viewer reads a file, set from the
// Gerber settings when a design is loaded.
#pragma once

#include <array>
#include <cstdint>

namespace layps {

struct GerberReadFormat {
  std::array<int32_t, 2> integerDigits{};  // x, y
  std::array<int32_t, 2> decimals{};
  int32_t zeroOmission = 0;  // 0 trailing zeros omitted, 1 leading
  std::array<double, 2> scale{};
  int32_t unit = 0;  // 0 inch, 1 millimetre
};
GerberReadFormat& GerberViewFormat();

}  // namespace layps
