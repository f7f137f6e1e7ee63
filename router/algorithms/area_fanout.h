// Copper-area connections of SMD pins: an SMD pad that touches a copper area
// of its own net gets its connection into the area before any connection of
// the net is routed: a short stub when the pad lies inside the area on its
// own layer, a via fanout when the area lies on another layer.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// The pin's connection into its copper area; true when the pin already has
// a fanout path or one was made.
bool FanoutIntoCopperArea(Engine& e, int32_t pin);
// Gives every SMD pin that touches a copper area of its net its connection
// into the area; one over an area of another layer that gets no via into it
// loses that mark (0x1000), the area no longer joining it; true.
bool FanoutAreaSmdPins(Engine& e);
// The same for one pin; true when the pin needs none, else whether it got
// one.
bool FanoutAreaSmdPin(Engine& e, int32_t pin);

}  // namespace lrt
