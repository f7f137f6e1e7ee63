// The extent of a pad stack's items on a range of layers, under the
// placement transform the caller set.
#pragma once

#include <array>
#include <cstdint>

namespace layed {

struct PadStackMeasure {
  // In.
  // Times the clearance a pour keeps from each item (PourClearance of the
  // gap it shows, I_FilmGap) added to its margin.
  int32_t growFactor = 0;
  int32_t firstLayer = 0, lastLayer = 0;
  int32_t padStack = 0;  // the pad stack object
  // In: the value kept when nothing is measured. Out: the extent.
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Out; 0 when nothing is measured.
  double width = 0, height = 0, centreX = 0, centreY = 0;
};

void MeasurePadStackOnLayers(PadStackMeasure& m);

// The clearance that a pour of another net keeps from copper of the gap:
// the gap, or the design's default clearance for gap 0 (copper poured over
// flush would join the two nets).
int32_t PourClearance(int32_t gap);

// The extent of the pad stack's items on the layer, each grown by the
// clearance a pour keeps from it (PourClearance of its gap),
// under the placement set; inverted (x1 > x2) when it has none there.
std::array<int32_t, 4> PadFrameOnLayer(int32_t stack, int32_t layer);
// The opening of a plated hole where it has no pad: radius half the hole
// and the current item gap.
double HoleOpeningRadius(int32_t holeDiameter);
// The opening a pin at (x, y) needs in a pour on the layer: PadFrameOnLayer,
// holding the opening of its hole too where the hole reaches past the pad
// (IsHoleInsidePad); for a drilled pin without pad there its hole's
// opening (the hole still needs its clearance there).
std::array<int32_t, 4> PinFrameOnLayer(int32_t stack, int32_t layer, int32_t x, int32_t y,
                                       int32_t holeDiameter);

}  // namespace layed
