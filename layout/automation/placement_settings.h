// The placement settings the main window resets at start-up and on "UP".
#pragma once

#include <array>
#include <cstdint>

namespace layed {

// The no-rotate flags of the placement patterns 1 to 4 of the component
// side, then 1 to 4 of the solder side: 1 "No rotate", 0 "Rotate".
std::array<int32_t, 8>& PlacementNoRotateFlags();

}  // namespace layed
