// The Copper mode's marker tool: the index of the marker its next click
// places and its one-shot marker request.
#pragma once

#include <cstdint>

namespace layed {

struct CopperMarkerTool {
  int32_t markerIndex = 0;  // 0, 1, 2, 0, ...
  int32_t markerRequest = 0;
};
CopperMarkerTool& CopperMarkers();

}  // namespace layed
