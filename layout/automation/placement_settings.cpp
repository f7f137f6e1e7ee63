/*
 * Keeps the placement settings in function-local statics handed out by reference, so writes last
 * between calls.
 */
#include "layout/automation/placement_settings.h"

namespace layed {

std::array<int32_t, 8>& PlacementNoRotateFlags() {
  static std::array<int32_t, 8> flags{};
  return flags;
}

PatternGenerationCounts& PatternGeneration() {
  static PatternGenerationCounts counts;
  return counts;
}

}  // namespace layed
