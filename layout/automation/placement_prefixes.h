// The component-name prefixes the placement engine reads from the design:
// per orientation group, and per placement pattern of each side.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace layed {

inline constexpr int32_t kPrefixSlots = 32;
inline constexpr int32_t kOrientationGroups = 7;
inline constexpr int32_t kPlacementPatterns = 4;

// One row of prefixes; an empty text is an unused slot.
using PrefixRow = std::array<std::string, kPrefixSlots>;

// Rows 0..6: the seven orientation groups.
std::array<PrefixRow, kOrientationGroups>& OrientationPrefixTable();
// [side][pattern]: side 0 the component side, 1 the solder side; patterns 1..4 at 0..3.
std::array<std::array<PrefixRow, kPlacementPatterns>, 2>& PatternPrefixTable();

}  // namespace layed
