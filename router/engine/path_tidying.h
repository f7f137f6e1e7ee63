// Path tidying: coincident vertices, bend points in line and short U-turns
// are removed provisionally (marked deleted or new); and the operations on
// the paths of the moved-path list that go with a commit or a revert.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// On the routed path, then on the fanout path.
void MarkRedundantVertices(Engine& e, int32_t pin);
// On both paths; a pin whose routed path awaits acceptance is skipped. False
// when a vertex cannot be had.
bool RemoveShortHairpins(Engine& e, int32_t pin);

// On the routed path, changing the chain at once: coincident vertices
// merged, vias that do not change layer dropped, a close pair of vias that
// returns to its layer dropped (not at an SMD end), bend points in line
// removed. A fixed pin is left as it is.
void MergePathVertices(Engine& e, int32_t pin);

// Removes coincident vertices, bend points in line, vias between equal
// layers and pairs of vias too close to each other from the pin's routed
// path; fixed pins and pins without a routed path are left alone.
void SimplifyRoutedPath(Engine& e, int32_t pin);
// Enters the routed path of every moved pin into the bucket grid again;
// returns the count.
int32_t RegridMovedPins(Engine& e);
// Every moved pin that is not fixed: tidied (corners collapsed by `collapse`
// when given, unless that brings it nearer another net than the
// clearance), committed, simplified and entered into the grid; returns the
// count.
int32_t CompactMovedPaths(Engine& e, int32_t (*collapse)(Engine& e, int32_t pin) = nullptr);
// Every moved pin: redundant vertices and short hairpins removed; 1.
int32_t RemoveHairpinsOfMovedPaths(Engine& e);

}  // namespace lrt
