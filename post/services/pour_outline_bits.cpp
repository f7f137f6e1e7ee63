/*
 * The constructor records and clears bit 1 item by item; the destructor writes the recorded values
 * back.
 */
#include "post/services/pour_outline_bits.h"

#include "platform/kernel.h"

namespace layps {

PourOutlinesHidden::PourOutlinesHidden(int32_t symbolId) {
  const int32_t items = S_SymbolItemArray(symbolId);
  if (items == 0) return;
  for (int32_t i = OA_SearchMask(items, 1, 72); i > 0; i = OA_SearchMask(items, i + 1, 72)) {
    ItemRecord r;
    const int32_t item = OA_Object(items, i);
    // An unreadable item is skipped before its bit is touched, so the destructor leaves it alone.
    if (I_ReadItem(item, r) == 0) continue;
    kept_.emplace_back(item, r.status & 1);
    O_Mask(item, 0, 1);
  }
}

PourOutlinesHidden::~PourOutlinesHidden() {
  for (const auto& [item, bit] : kept_) O_Mask(item, bit, 1);
}

}  // namespace layps
