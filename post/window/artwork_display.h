// One artwork drawn as the photoplotter will plot it, into whatever drawing
// context is open (the view, a printer page, the connectivity bitmap): the
// classes its record selects, the pour with its reliefs, the CAM additions,
// black background, centrelines, centre holes and the panel overview.
#pragma once

#include <array>
#include <cstdint>

#include "frame/system_tables.h"

namespace layps {

// The artwork view's state; centrelines are the layout drawing's (0 or 160),
// the print bit too, and the base draw mode is the view's draw flags.
struct ArtworkViewState {
  int32_t currentArtwork = 0;  // shown now; 0 when the active layer has none
  bool blackBackground = false;
  bool centreHoles = false;
  int32_t holeDivisor = 2;  // 1..3
  bool relieveEditView = false;
  bool relieveItemsDrawn = false;
  bool panelOverview = false;
  bool bitmapMode = false;  // while the connectivity bitmap is open
  // The layer table kept while the artwork environment shows its own one.
  std::array<frame::LayerTableEntry, 32> savedLayers{};
  std::array<frame::LayerTableEntry, 32> artworkLayers{};
};
ArtworkViewState& ArtworkView();

// The first artwork of the list on `layer`; 0 when there is none.
int32_t ArtworkOfLayer(int32_t layer);

// `background` clears the whole plane first. F10 stops it with the drawing
// marked cancelled.
void DrawArtwork(bool background, int32_t artworkIndex);

}  // namespace layps
