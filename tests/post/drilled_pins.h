// The drilled pins of the open design, read through the kernel: place and
// hole diameter.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel.h"

namespace layps::testing {

struct DrilledPin {
  int32_t x = 0, y = 0, hole = 0;
};

// Walks the placed components and keeps the pins whose pad stack has a hole; pads without one are
// left out.
inline std::vector<DrilledPin> DrilledPins() {
  std::vector<DrilledPin> pins;
  int32_t cursor = OM_GetFirst(DB_LayCompMap());
  for (int32_t c; (c = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0)) != 0;) {
    LayoutComponentRecord comp;
    SymbolRecord symbol;
    // Only an id of 0 ends the walk; a negative id or an unreadable record is skipped.
    if (c < 0 || L_ReadComponent(c, comp) == 0 || S_ReadSymbol(comp.packageId, symbol) == 0) continue;
    for (int32_t k = 1; k <= symbol.entryCount; ++k) {
      SymbolEntryRecord pin;
      PadStackRecord pad;
      // The order matters: the pad stack is looked up through the index that the entry read fills
      // in.
      if (L_ReadEntry(c, k, pin) != 0 &&
          S_ReadPadStack(OM_Object(S_SymbolPadStackMap(comp.packageId), pin.padStackIndex), pad) != 0 &&
          pad.holeDiameter > 0)
        pins.push_back({pin.x, pin.y, pad.holeDiameter});
    }
  }
  return pins;
}

}  // namespace layps::testing
