// The net test functions of the Nets and Traces modes: the net under the
// cursor (or one asked for) is tested in the net test window.
#pragma once

#include <cstdint>

namespace layed {

// Nets function 6 and Traces function 10: the net is shown in state 11, or
// in the Nets mode in state 10 when neither option 0 nor 1 is pressed; with
// option 1 the window tests it.
bool TestNetAt(int32_t x, int32_t y, bool netsMode);
// Nets function 7: the window opens on the net under the cursor, or on none.
void OpenNetTestAt(int32_t x, int32_t y);

}  // namespace layed
