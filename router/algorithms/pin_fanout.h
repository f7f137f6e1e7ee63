// Fanout of single SMD pins and of a net's SMD pins: a short escape from the
// pad to a via (or toward a picked point), kept in the pin's fanout slot so
// that the router later starts from the escape instead of the crowded pad
// field.
#pragma once

#include <cstdint>

#include "router/algorithms/smd_ends.h"
#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// The sides on which no other pin of the component lies wholly beyond the
// pin's pad box (escape bits).
int32_t OuterSides(const Engine& e, int32_t pin);
// The escape directions of a pin's pad escape, from the fanout flags.
int32_t FanoutDirections(const Engine& e, int32_t pin);
// True when the pin's pad stack holds the point item on a copper layer.
bool HasPointPad(const Engine& e, int32_t pin);

// Pad escape of one SMD pin into its fanout slot; false on an error (also
// true when nothing was placed).
bool FanoutSmdPin(Engine& e, int32_t pin, int32_t distance);
// Via fanout toward the target pin (0: the pin's own connection) at distance
// a beyond the pad; true when the fanout was placed.
bool FanoutPinTowardPartner(Engine& e, int32_t pin, int32_t distance, int32_t target);
// Fanout of one SMD pin toward a picked point; false on an error.
bool FanoutPinTowardPoint(Engine& e, int32_t pin, Point pinPoint, Point target);
// Fans out every eligible SMD pin of the net; false on an error.
bool FanoutNetPins(Engine& e, int32_t net, int32_t distance);

// True when room could be made for every via of the pin's routed path and
// for its last segment.
bool RecheckPinPath(Engine& e, int32_t pin);

}  // namespace lrt
