// Path acceptance: a candidate path (a shape chosen by geometry alone) is
// made legal against the clearances segment by segment, each moved into the
// free band its obstacles leave or replaced by a stepped detour, and then
// either only reported (a trial) or tidied, committed and its vias checked.
#pragma once

#include <cstdint>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// The pin's routed path holds the candidate. accepted = 1 when it was
// accepted (or would fit, in a trial). False only with reason 300 or 301
// pending.
bool AcceptPath(Engine& e, int32_t pin, int32_t& accepted);
bool LegalisePath(Engine& e, int32_t pin);
// Records the pin whose path is being changed in the conflict buffer's
// header (0: none).
void SetHeaderPin(Engine& e, int32_t pin);
// The clearance profile of the segment (its width the path's) from the
// current classification; false with 204/115 when the table is full.
bool BuildClearanceProfile(Engine& e, const Segment& segment, int32_t probeWidth);
void ProfileBand(Engine& e, int32_t half);
// Every segment and every via after the first vertex of the pin's routed
// path keeps the working clearance (ChainKeepsClearance).
bool PathKeepsClearance(Engine& e, int32_t pin);

}  // namespace lrt
