// The component pin under a point of the post-processor's view: on the
// board, or in the template view through the board images of the panel.
#pragma once

#include <cstdint>

#include "platform/kernel_records.h"

namespace layps {

struct PinHit {
  int32_t component = 0;
  int32_t entry = 0;         // 0: the component was hit on its body
  int32_t x = 0, y = 0;      // the pin where the view shows it
  SymbolEntryRecord stored;  // the package's entry as stored
  int32_t padStack = 0;
  PadStackRecord stack;
};

// The component under the board point, loaded as the current component with
// its placement set, and the pin there read; false when no component lies
// there or its pin cannot be read.
bool ComponentPinAt(int32_t x, int32_t y, PinHit& hit);
// The template view's point mapped into each board image of the panel in
// turn (columns outer, rows inner); the first image with a pin there (with
// `drilled`, a pin whose pad stack has a hole) gives it, its place mapped
// back into that image.
bool PanelPinAt(int32_t x, int32_t y, bool drilled, PinHit& hit);

}  // namespace layps
