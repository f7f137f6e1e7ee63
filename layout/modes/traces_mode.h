// The Traces mode (edit mode 2).
#pragma once

#include <cstdint>

namespace layed {

// An idle click in the view at (x, y) in database units.
void TracesModeClick(int32_t& x, int32_t& y);
// The mode's operations that the trace states' steps and bands call.
void InstallTraceOperations();

}  // namespace layed
