// The kernel's node view as N_SetNodeView last set it, so that a caller
// that switches it can put back the view it found.
#pragma once

#include <cstdint>

extern "C" {

int32_t N_GetNodeView();  // 0 schematic, 1 layout

}  // extern "C"
