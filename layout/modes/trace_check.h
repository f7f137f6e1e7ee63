// The clearance check of one trace (Traces mode): the extent of each of the
// trace's segments (an arc's whole extent, not its chord), widened by half
// the single-trace channel and half the segment's width, becomes a check
// window, and the check window runs "SngChk" over them.
#pragma once

#include <cstdint>

namespace layed {

// Returns at once while a single-trace check is being prepared, and without
// a check when the trace or its first record cannot be read.
void CheckTraceClearance(int32_t trace);

}  // namespace layed
