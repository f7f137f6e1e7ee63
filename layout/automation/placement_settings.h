// The placement settings the main window resets at start-up and on "UP".
#pragma once

#include <array>
#include <cstdint>

namespace layed {

// The no-rotate flags of the placement patterns 1 to 4 of the component
// side, then 1 to 4 of the solder side: 1 "No rotate", 0 "Rotate".
std::array<int32_t, 8>& PlacementNoRotateFlags();

// How the grid pattern built from a picked component is sized: as many
// columns and rows as fit ("Automatic", asSetup 0) or at most columns by
// rows ("As Setup", 1). Its clearances and alignment are the start-up
// defaults' pattern spacings.
struct PatternGenerationCounts {
  int32_t asSetup = 0;
  int32_t columns = 1;
  int32_t rows = 1;
};
PatternGenerationCounts& PatternGeneration();

}  // namespace layed
