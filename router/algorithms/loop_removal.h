// Loop removal between the paths of one net. Every connection is routed on
// its own, so two paths that meet at one pin often touch, cross or run side
// by side near it and close a loop of copper with the pin. The finders look
// at the paths that meet at a pin (those ending at it, its own path and
// those ending at its partner) and rebuild one of them along the other, so
// that both share one stretch and the rest of the loop goes.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// Each finder returns 1, or 0 on a failure (vertex store exhausted, via move
// failed); it stops after its first rebuild. A rebuild that would change a
// fixed pin's path, or that leaves the copper as it was, is not counted and
// the search goes on.

// Q's path ends at P: where it meets P's own path.
int32_t LoopIntoPin(Engine& e, int32_t p, int32_t q);
// R's and P's paths end at the same pin: where they meet.
int32_t LoopAtPartner(Engine& e, int32_t r, int32_t p);
// Q's path ends at P and crosses the path of P's partner A: P's path is
// rebuilt back along Q's path to the crossing and along A's path to A.
int32_t CrossingThroughPin(Engine& e, int32_t q, int32_t a, int32_t p);
// The same where the crossed path is R's, which ends at P's partner.
int32_t CrossingAtPartner(Engine& e, int32_t q, int32_t r, int32_t p);

// A fingerprint of the copper of every routed and fanout path of the pins in
// routing order: equal before and after a clean-up cycle when the cycle left
// every path as it was.
uint64_t PathsFingerprint(const Engine& e);

// Vias shared with the joined paths, then every finder for the paths that
// meet at the pin; 1, or 0 on a failure.
int32_t RemoveLoopsAtPin(Engine& e, int32_t pin);

}  // namespace lrt
