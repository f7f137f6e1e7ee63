// Package graphics and component texts, the layout's free texts, and one
// side of the mechanical plot.
#pragma once

#include <cstdint>

namespace layps {

// A solder-side component's items are taken from layer 31 - layer.
void WriteComponentGraphics(int32_t& stop, int32_t layer, int32_t grow);
void WriteLayoutTexts(int32_t& stop, int32_t layer, int32_t grow);
// Side 0 the component side (layer 0), 1 the solder side (layer 31): what
// the side's record switches on, in a fixed order.
void WriteMechanicalPlotSide(int32_t& stop, int32_t side);

}  // namespace layps
