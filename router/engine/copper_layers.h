// The layers on which the loaded board has copper of one layer alone: surface
// pads, board copper items and the paths preloaded from the design's traces.
// A via's pad lies on every copper layer, so the probes that place and push
// vias must look at these layers whatever the routing layers are.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// Bit n: board layer n (the pads of a mirrored part on their board layer).
// Drilled pads are left out: they lie on the layers the probes look at too.
uint32_t OneLayerCopperLayers(const Engine& e);

}  // namespace lrt
