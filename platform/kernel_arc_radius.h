// The rule that an arc record's radius agrees with its centre offset (the
// distance of the centre from the arc's start) within a tenth of a mil,
// far more than the rounding of any writer here. The view draws an arc to its end
// vertices but the film to its circle, so a radius that disagrees parts
// the two at the arc's ends; readers of outside files refuse such a record.
#pragma once

#include <cmath>
#include <cstdint>

inline bool ArcRadiusFitsCentre(int32_t centreDx, int32_t centreDy, int32_t radius) {
  constexpr double kSlack = 254;
  return std::abs(std::hypot(static_cast<double>(centreDx), static_cast<double>(centreDy)) - radius) <=
         kSlack;
}
