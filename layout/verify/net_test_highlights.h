// The net test's result drawn in the view: unconnected nodes as diamonds, the
// trace branches and pour outlines chosen for display, and the unroute lines
// joining a net's marker points. Draws into the context the caller opened.
#pragma once

#include <cstdint>

#include "layout/verify/net_test_result.h"

namespace layed {

// One trace record of the result: its own piece of the trace, or the whole
// trace when it did not fall apart.
void DrawTracePiece(const NetTestTraceRecord& piece);
// flags: the highlight flags of net_test_result.h.
void DrawNetTestHighlight(int32_t flags, int32_t netId, int32_t drawMode, const NetTestResult& result);
// Every faulty net with highlight flags; clears each record's drawn flag.
void DrawAllNetTestHighlights(int32_t drawMode, NetTestResult& result);

}  // namespace layed
