// How many poured nets of a layer an artwork's film joins to their own
// pours. The film joins a poured net's pins and vias to its pours only for
// the nets on the artwork's list of reference nets, which the design keeps
// with the artwork; it cuts those of any other net out of every pour, as it
// does another net's. The list holds at most this many nets.
#pragma once

#include <cstdint>

namespace layed {

inline constexpr int32_t kMostJoinedPourNets = 15;

}  // namespace layed
