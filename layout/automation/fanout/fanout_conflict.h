// Whether a pad's escape in its direction finds a free place between min and
// max length, clear of vias, of other pads and of traces.
#pragma once

#include "layout/automation/fanout/fanout_pads.h"

namespace layed {

// Searches from min length outwards in steps of half the clearance (at least
// one unit) and stores the first free distance in the pad. Writes the
// kernel's layer-visibility mask for its searches; the caller puts it back.
bool TestFanoutConflict(FanoutPad& pad, const FanoutSide& side);

}  // namespace layed
