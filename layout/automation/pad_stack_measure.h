// The extent of a pad stack's items on a range of layers, under the
// placement transform the caller set.
#pragma once

#include <cstdint>

namespace layed {

struct PadStackMeasure {
  // In.
  int32_t growFactor = 0;  // times the gap each item shows (I_FilmGap) is added to its margin
  int32_t firstLayer = 0, lastLayer = 0;
  int32_t padStack = 0;  // the pad stack object
  // In: the value kept when nothing is measured. Out: the extent.
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Out; 0 when nothing is measured.
  double width = 0, height = 0, centreX = 0, centreY = 0;
};

void MeasurePadStackOnLayers(PadStackMeasure& m);

}  // namespace layed
