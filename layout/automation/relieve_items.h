// The relieve items of the films: filled shapes of the airgap mask symbol
// that open every pour of their layer. A pin under one is left as it is by
// the film's heat-relief pass (neither relieved nor cut out of its own
// pour), which the film and the net test both follow.
#pragma once

#include <cstdint>

namespace layed {

// Whether (x, y) lies in the rectangle of `length` along the rotation (in
// 1/1000 degree) and `width` square to it, from its corner (px, py); its
// edges included.
bool IsPointInRotatedRect(int32_t x, int32_t y, int32_t rotation, int32_t px, int32_t py, int32_t length,
                          int32_t width);

// Whether the point is under a relieve item of the layer: an item of the
// airgap mask symbol that covers it, or a filled rectangle or circle of no
// net on the layer that holds it.
bool IsUnderRelieveItem(int32_t x, int32_t y, int32_t layer);

}  // namespace layed
