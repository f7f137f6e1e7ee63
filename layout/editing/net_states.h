// What entering a state of the Nets mode does to the view: the picked net
// taken out of the ordinary drawing and shown as the state's highlight.
#pragma once

#include <cstdint>

namespace layed {

// Inside the open view context; states other than 10, 11, 19, 101 and 102
// do nothing.
void PrepareNetState(int32_t state);

}  // namespace layed
