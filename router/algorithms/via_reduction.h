// Via reduction: removing vias from routed paths. Redundant vias are dropped
// and stretches moved onto one layer where room allows; then each routed
// connection with a via is lifted and routed again, stretch by stretch
// between its vias on one layer, or as a whole with the straight and
// one-bend shapes. The old path comes back when nothing better is found.
#pragma once

#include <cstdint>
#include <functional>

namespace lrt {

struct Engine;

// The live chain from `lifted` copied as the pin's new routed path,
// keeping positions, vias, widths and layers; false when a vertex cannot be
// had (the pin then has no routed path).
bool CopyLiftedPath(Engine& e, int32_t pin, int32_t lifted);
// True when a live vertex after the first one is a via.
bool PathHasVia(const Engine& e, int32_t first);
// Moves stretches of the pin's path onto the layer of the next stretch where
// every segment has room, dropping the vias between them; true when it
// changed the path.
bool ReduceLayerChanges(Engine& e, int32_t pin);
// Every routed, not fixed pin in routing order simplified and its layer
// changes reduced; a path whose layers changed goes back as it was when
// `keep` (when given) refuses it.
void PrepareViaReduction(Engine& e, const std::function<bool(int32_t pin)>& keep = {});

// Routes the pin's connection (its old path lifted into `lifted`) again:
// stretch by stretch between its vias on one layer, else, without SMD ends,
// as a whole with the straight or one-bend shapes. False on an error;
// routed = 1 when the connection got a new path.
bool RerouteForViaReduction(Engine& e, int32_t pin, int32_t lifted, int32_t& routed);
// The same for a connection without a lifted path: only the whole shapes.
bool RerouteForViaReduction(Engine& e, int32_t pin, int32_t& routed);

// One step of the reduction pass on the pin's connection: the path is lifted
// and routed again, the old one put back when nothing better was found or
// `keep` (when given) refuses the new one, and with it the paths of other
// nets the trial pushed aside (kept by the journal, open while `keep` runs).
// routed = 1 when the connection has a path afterwards; false on a fatal
// error (the old path is back).
bool ReduceViasOfConnection(Engine& e, int32_t pin, int32_t& routed, const std::function<bool()>& keep = {});

}  // namespace lrt
