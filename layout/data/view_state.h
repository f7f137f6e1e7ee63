// The values of the layout view that the data routines share with the view
// drawing: the draw-mode bits every drawing starts from, the flag that the
// design in the view has changed, the zoom and centre, the display options
// the whole-design drawing reads and the current layer side.
#pragma once

#include <cstdint>

namespace layed {

struct ViewState {
  int32_t drawFlags = 0;    // 0x1 mirrored, 0x20 thin lines, 0x80 pad frames
  int32_t viewChanged = 0;  // -1 after a permanent change
  int32_t viewZoom = 0;     // database units per pixel
  int32_t viewCentreX = 0;
  int32_t viewCentreNegY = 0;  // minus the y of the centre
  // Display options.
  int32_t activeLayerOnTop = 0;  // 0 or 1
  int32_t stackedLayers = 0;     // 0 or 2
  int32_t nodesShown = 0;
  int32_t netGuidelines = 0;
  int32_t ratsnestShown = 0;
  int32_t copperShown = 0;
  int32_t gridShown = 0;
  int32_t layerSide = 0;        // 0 component side, 1 solder side
  int32_t redrawCancelled = 0;  // -1 when F10 stopped a drawing
};
ViewState& View();

}  // namespace layed
