#include "post/services/layout_drawing.h"

#include "platform/kernel.h"
#include "post/services/display_tables.h"

namespace layps {

void RecolourSymbolItems(int32_t symbolId) {
  const int32_t items = S_SymbolItemArray(symbolId);
  const auto colour = static_cast<uint8_t>(Colours().item);
  for (int32_t i = 1;; ++i) {
    const int32_t item = OA_Object(items, i);
    ItemRecord r;
    if (I_ReadItem(item, r) == 0) break;
    I_ChangeItemAttr(item, r.status, colour, r.style, r.width);
  }
}

}  // namespace layps
