// What the dimensioning settings give the dimension drawing: the value's
// number format, the arrowheads' half width and length (in half widths),
// the fixed extension lengths, and the prefix and suffix texts, which live
// only while the post-processor runs.
#pragma once

#include <cstdint>
#include <string>

#include "post/services/output_settings.h"

namespace layps {

inline constexpr int32_t kDimAngularExtension = 635000;
inline constexpr int32_t kDimLinearExtension = 127000;

// "####0", with `digits` decimals after a point.
std::string DimensionValueFormat(int32_t digits);
// The half width in database units (the integer part of 100,000 x the
// half width in millimetres) and the length in half widths (the integer
// part of length / half width); 0 for a half width below one unit, so
// that no arrowhead is drawn.
int32_t DimensionArrowHalfWidth(const DimensionSettings& s);
int32_t DimensionArrowRatio(const DimensionSettings& s);

struct DimensionTexts {
  std::string prefix, suffix;
};
DimensionTexts& DimensionExtraTexts();

}  // namespace layps
