#include "router/engine/via_types.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/kernel.h"
#include "router/engine/kernel_items.h"
#include "router/engine/value_range.h"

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
    const int32_t padStack = OM_Object(map, t);
    const int32_t items = S_PadStackItemArray(padStack);
    const std::string name = "via pad stack " + std::to_string(t);
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      const int32_t kind = I_ReadItem(OA_Object(items, i), r);
      const int32_t layer = kind ? PadItemLayer(r) : 0;
      if (!layer) continue;
      if (!CheckValues(error, kLocViaTypeTable, name, {{"size", r.shape1}, {"second size", r.shape2}}))
        return false;
      entry.word[layer] = std::max(entry.word[layer], ItemDiameter(kind, r));
      if (layer >= kFirstCopperLayer && layer <= kLastCopperLayer && entry.word[layer])
        entry.padLayers |= 1u << layer;
    }
    entry.pads = entry.padLayers != 0;
    // The plated hole is copper on every layer, with pads or without (a via
    // of the design may be a bare hole that other nets must keep clear of).
    PadStackRecord record;
    const int32_t hole = padStack && S_ReadPadStack(padStack, record) == 1 ? record.holeDiameter : 0;
    if (!CheckValues(error, kLocViaTypeTable, name, {{"drill", hole}})) return false;
    for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l)
      entry.word[l] = std::max(entry.word[l], hole);
    entry.word[kViaDrillWord] = hole;
    entry.word[kViaPadStackWord] = t;
    entry.word[kViaDiameterWord] =
        *std::max_element(entry.word + kFirstCopperLayer, entry.word + kLastCopperLayer + 1);
  }
  return true;
}

bool IsDesignViaType(const Table<ViaTypeEntry>& table, int32_t t) {
  if (t < 1 || t > kViaTypes) return false;
  return !table.Locked() || table[t].pads;
}

int32_t NetRoutingLayers(const Table<ViaTypeEntry>& table, const NetEntry& net) {
  if (!table.Locked() || !IsDesignViaType(table, net.viaType)) return net.layerMask;
  return static_cast<int32_t>(static_cast<uint32_t>(net.layerMask) & table[net.viaType].padLayers);
}

}  // namespace lrt
