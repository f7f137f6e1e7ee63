// A polyline offered as a pin's fanout: the via fanout candidate of an SMD
// pad's escape, and its acceptance into the pin's fanout slot. Shared by the
// pin fanout and the copper-area fanout.
#pragma once

#include <cstdint>

#include "router/algorithms/smd_ends.h"
#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// Offers the polyline as the pin's fanout (its last vertex a via when asked):
// the routed path is parked while the candidate is handled; an accepted one
// goes to the fanout slot. False on an error.
bool OfferAsFanout(Engine& e, int32_t pin, const Polyline& points, bool endVia, int32_t& accepted);

// The three points pin, E and a via beside E (odd pin numbers to the right
// of the escape direction, even ones to the left), with room made for them.
bool BuildViaFanoutCandidate(Engine& e, Polyline& out, int32_t pin, Point escape);
// Offers the candidate as the pin's fanout; true when it was accepted.
bool AcceptFanoutCandidate(Engine& e, const Polyline& candidate, int32_t pin);

}  // namespace lrt
