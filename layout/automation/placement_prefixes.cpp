/*
 * Holds the two prefix tables as function-local statics, empty at first use; callers get
 * references, so a change by one is seen by the others.
 */
#include "layout/automation/placement_prefixes.h"

namespace layed {

std::array<PrefixRow, kOrientationGroups>& OrientationPrefixTable() {
  static std::array<PrefixRow, kOrientationGroups> table;
  return table;
}

std::array<std::array<PrefixRow, kPlacementPatterns>, 2>& PatternPrefixTable() {
  static std::array<std::array<PrefixRow, kPlacementPatterns>, 2> table;
  return table;
}

}  // namespace layed
