// A pin's connection routed directly with a given leg layer at the pin: the
// fanouts join neighbouring pins of one net this way instead of fanning both
// out.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// Routes the pin's connection to its partner in commit mode, leaving the pin
// on the layer (one bend when the partner's pad layer is the same, else an L
// with a corner via), with the fanout deviation as the wrong-direction
// limit. Nothing is tried when the two lie more than the limit apart in both
// x and y. routed = 1 when a path was accepted; false on an error.
bool RouteToPartnerOnLayers(Engine& e, int32_t pin, int32_t& routed, int32_t layer, int32_t limit);

}  // namespace lrt
