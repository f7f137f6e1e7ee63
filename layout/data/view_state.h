// The values of the layout view that the data routines share with the view
// drawing: the draw-mode bits every drawing starts from and the flag that the
// design in the view has changed.
#pragma once

#include <cstdint>

namespace layed {

struct ViewState {
  int32_t drawFlags = 0;
  int32_t viewChanged = 0;  // -1 after a permanent change
};
ViewState& View();

}  // namespace layed
