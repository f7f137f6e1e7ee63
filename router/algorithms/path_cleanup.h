// Path clean-up: so far the corner collapse of staircases.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// Turns staircase steps of the pin's routed path into single corners where
// the clearance allows; always 1.
int32_t CollapseSteps(Engine& e, int32_t pin);

}  // namespace lrt
