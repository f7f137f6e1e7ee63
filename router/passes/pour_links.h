// Copper-area hard links kept true to the film: the film opens a pour round
// every other copper on its layer by that copper's clearance, so other
// nets' pads, paths and vias can cut a pour into pieces that no longer join
// the pins its hard link counts as connected.
#pragma once

#include <cstdint>
#include <vector>

namespace lrt {

struct Engine;

// Measures each net's copper areas, as filled round the copper of every
// other net (and of none) now in the engine, and splits every hard-link
// group whose pins the pieces no longer join: the pins apart get hard links
// of their own, and a pin of each part apart without a partner is given the
// nearest pin of the net beyond its part as partner, its connection added
// to the end of the routing order. The number of connections added.
int32_t SplitCutPourLinks(Engine& e);

// After a trial that changed the paths of the pins given: true when the
// copper still joins the pins of every hard link of each net whose pours
// the changed copper reaches (or whose own copper changed). Meant for
// trials started with every link joined (SplitCutPourLinks just run).
bool PourLinksHold(Engine& e, const std::vector<int32_t>& changed);

}  // namespace lrt
