// The gate swap of the Traces mode: step 0 takes the pin picked before and
// lists its gate's pins for the prompt, step 1 picks the second at (x, y) and
// swaps; a refusal with a reason shows "Swap error: ...". error 0 when done.
#pragma once

#include <cstdint>

namespace layed {

void SwapGates(int32_t& error, int32_t step, int32_t x, int32_t y);

}  // namespace layed
