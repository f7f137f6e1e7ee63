// The trace states of the Traces mode (31 to 39, 96) and their board
// outline twins (20 to 24): what a click or a pending request does, and
// what entering the state prepares.
#pragma once

#include <cstdint>

namespace layed {

// True for the states stepped here.
bool IsTraceState(int32_t state);
// The state's step at (x, y); true while the command goes on.
bool StepTraceState(int32_t state, int32_t x, int32_t y);
// The state's preparation on entry, in the open view context.
void PrepareTraceState(int32_t state);

}  // namespace layed
