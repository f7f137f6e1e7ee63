// Reading the kernel's item records: which copper layer an item lies on.
#pragma once

#include <cstdint>

#include "platform/kernel_records.h"
#include "router/engine/tables.h"

namespace lrt {

inline bool IsCopperLayer(int32_t layer) { return layer >= kFirstCopperLayer && layer <= kLastCopperLayer; }

// The copper layer 2..29 of a layout item (layer byte 96..127), or 0: other
// bytes are no layer (relief items, template items, schematic texts).
inline int32_t CopperLayerOf(const ItemRecord& r) {
  if ((r.layerByte & 0xE0) != KRN_LAYOUT_LAYER_BYTE) return 0;
  const int32_t layer = r.layerByte & 31;
  return IsCopperLayer(layer) ? layer : 0;
}

// Whole degrees 0..359 of a 1/1000-degree value.
inline int32_t WholeDegrees(int32_t milli) {
  const int32_t d = milli / 1000;
  return d < 0 ? d + 360 : d;
}

}  // namespace lrt
