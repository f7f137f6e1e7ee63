#include "post/services/dimension_values.h"

#include <cmath>

namespace layps {

namespace {

// The integer part of a value computed from decimal settings, which the
// binary fractions may leave a hair below the whole number they stand for.
int32_t WholePart(double v) { return v > 0 ? static_cast<int32_t>(std::floor(v * (1 + 1e-12))) : 0; }

}  // namespace

std::string DimensionValueFormat(int32_t digits) {
  return digits > 0 ? "####0." + std::string(static_cast<size_t>(digits), '0') : "####0";
}

int32_t DimensionArrowHalfWidth(const DimensionSettings& s) { return WholePart(100000 * s.DimArrowWM); }

// A half width below one unit draws nothing, and its ratio would not fit.
int32_t DimensionArrowRatio(const DimensionSettings& s) {
  return DimensionArrowHalfWidth(s) > 0 ? WholePart(s.DimArrowLM / s.DimArrowWM) : 0;
}

DimensionTexts& DimensionExtraTexts() {
  static DimensionTexts texts;
  return texts;
}

}  // namespace layps
