// Pairs of edges whose boxes come within a reach of each other, found
// through a uniform grid over the edges' boxes instead of by testing every
// pair: the candidates of the crossing and touching tests of long outlines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "post/services/containment.h"

namespace layps {

// Calls `visit(i, j)` once for each pair i < j of edges 1..n whose boxes,
// each grown by `reach` units, overlap; returns false (and stops) as soon
// as `visit` does.
bool ForEachNearEdgePair(const EdgeList& edges, int32_t reach,
                         const std::function<bool(size_t, size_t)>& visit);

}  // namespace layps
