#include "router/engine/via_types.h"

#include <algorithm>
#include <cstdlib>

#include "platform/kernel.h"
#include "router/engine/kernel_items.h"

namespace lrt {

namespace {

constexpr int32_t kViaTypes = 7;

// The copper layer of a pad item, or 0: only items with a status are pad
// items; relief items and names are not.
int32_t PadItemLayer(const ItemRecord& r) { return r.status != 0 ? CopperLayerOf(r) : 0; }

// A rectangle's larger side, so that a via is never taken smaller than its
// pad; twice a circle's radius.
int32_t ItemDiameter(int32_t kind, const ItemRecord& r) {
  if (kind == KRN_ITEM_RECTANGLE) return std::max(std::abs(r.shape1), std::abs(r.shape2));
  if (kind == KRN_ITEM_CIRCLE) return 2 * std::abs(r.shape1);
  return 0;
}

}  // namespace

bool BuildViaTypeTable(Table<ViaTypeEntry>& table, ErrorState& error) {
  if (uint32_t r = table.Allocate(kViaTypeEntries)) {
    table.Release();
    return error.Fail(kLocViaTypeTable, r);
  }
  const int32_t map = DB_PadStackMap();
  for (int32_t t = 1; t <= kViaTypes; ++t) {
    ViaTypeEntry& entry = table[t];
    const int32_t items = S_PadStackItemArray(OM_Object(map, t));
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      const int32_t kind = I_ReadItem(OA_Object(items, i), r);
      const int32_t layer = kind ? PadItemLayer(r) : 0;
      if (layer) entry.word[layer] = std::max(entry.word[layer], ItemDiameter(kind, r));
    }
    entry.word[kViaPadStackWord] = t;
    entry.word[kViaDiameterWord] =
        *std::max_element(entry.word + kFirstCopperLayer, entry.word + kLastCopperLayer + 1);
  }
  return true;
}

}  // namespace lrt
