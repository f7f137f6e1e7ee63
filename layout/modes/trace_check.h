// The clearance check of one trace (Traces mode): the trace's segments, each
// widened by half the single-trace channel and half its width, become the
// check windows, and the check window runs "SngChk" over them.
#pragma once

#include <cstdint>

namespace layed {

// Returns at once while a single-trace check is being prepared, and without
// a check when the trace or its first record cannot be read.
void CheckTraceClearance(int32_t trace);

}  // namespace layed
