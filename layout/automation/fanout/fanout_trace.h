// A pad's fanout: a two-record trace of its net from a new via or bend point
// at the escape point to the pad's node.
#pragma once

#include <cstdint>

#include "layout/automation/fanout/fanout_pads.h"

namespace layed {

// Makes the fanout at the pad's distance in its direction, marks the node as
// connected and the pad done; returns the trace. On any refusal nothing stays
// (trace, then via or bend point, are removed) and the result is 0.
int32_t CreateFanoutTrace(FanoutPad& pad);

}  // namespace layed
