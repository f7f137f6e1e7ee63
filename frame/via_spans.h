// The via sandwiches of the open design: the distinct layer masks of its
// buried and blind vias.
#pragma once

#include <cstdint>
#include <vector>

namespace frame {

// Rebuilds the list 1..n of the distinct via layer masks other than the
// through mask, ascending.
void CollectViaSpans();
// Element 0 unused.
const std::vector<int32_t>& ViaSpans();
// The mask of sandwich n, 0 outside 1..n.
int32_t ViaSpanMask(int32_t n);

}  // namespace frame
