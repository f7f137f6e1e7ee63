// Path clean-up: the stepped detour that legalisation builds
// where no straight band is wide enough, and the loop-removal pass that tidies
// every routed path again.
#pragma once

#include <cstdint>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// Redundant vertices, jogs and staircases of the pin's paths removed and the
// result committed.
void TidyAndCommit(Engine& e, int32_t pin);
// The sideways jog at an SMD end moved away from the pad; 1.
int32_t SmoothSmdEnds(Engine& e, int32_t pin);
// The stepped detour of the segment cur -> nxt through the clearance
// profile, as a chain from the router's detour head to its tail; 0 when it
// cannot be built (the caller frees the chain).
int32_t BuildStepDetour(Engine& e, int32_t cur, int32_t nxt, int32_t pin);

// A widened segment's detour: stretches of the new width where the profile
// leaves room, each placed nearest the axis; where it does not, other nets
// are pushed aside when `push` is set, else (or when the push fails) the
// stretch stays on the axis with the narrow width. A segment shorter than
// the new width's band gets no chain (1).
struct WidthDetour {
  int32_t width, narrow;
  bool push;
};
int32_t BuildWidthDetour(Engine& e, int32_t cur, int32_t nxt, int32_t pin, const WidthDetour& widths);
// Tidies every routed and fanout path once more and, when that changed
// nothing, removes the loops between the paths that meet at each pin; the
// changed flag, 0 also without a routing order or when a via check fails.
int32_t RemoveLoopsPass(Engine& e);

}  // namespace lrt
