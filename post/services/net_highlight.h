// The net highlight of the post-processor's view. The routines are the
// layout editor's: the post-processor shows and hides a net's highlight the
// same way.
#pragma once

#include <cstdint>

#include "layout/data/net_highlight.h"

namespace layps {

// The net, its nodes, ratsnest, traces and vias drawn highlighted.
inline void HighlightNetAndTraces(int32_t netId) { layed::HighlightNet(netId); }
// Nodes and ratsnest only; `mask` names the bits the highlight replaces.
inline void HighlightNetRatsnest(int32_t netId, int32_t mask) { layed::HighlightNetNodes(netId, mask); }
// Leaves the net's traces marked layed::kRedrawMark: the caller redraws them.
inline void UnhighlightNetTraces(int32_t netId) { layed::UnhighlightNet(netId); }
inline void UnmarkNetNodes(int32_t netId, int32_t value) { layed::UnhighlightNetNodes(netId, value); }

}  // namespace layps
