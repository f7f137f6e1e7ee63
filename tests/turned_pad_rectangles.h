// Every rectangle of the placed parts' pad stacks turned about its centre by
// an angle of its own (the kernel turns a rectangle about its first corner):
// pads such as a square standing on its corner, for the tests of everything
// that places pads.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>

#include "platform/kernel.h"

namespace turned_pads {

inline void TurnPadRectangles(int32_t degrees) {
  const double t = degrees * std::numbers::pi / 180;
  std::set<int32_t> stacks;
  int32_t cursor = OM_GetFirst(DB_LayCompMap());
  for (int32_t c; (c = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0)) != 0;) {
    LayoutComponentRecord comp;
    ASSERT_EQ(L_ReadComponent(c, comp), 1);
    SymbolEntryRecord entry;
    for (int32_t k = 1; S_ReadEntry(comp.packageId, k, entry) == 1; ++k)
      stacks.insert(OM_Object(S_SymbolPadStackMap(comp.packageId), entry.padStackIndex));
  }
  for (int32_t ps : stacks) {
    const int32_t items = S_PadStackItemArray(ps);
    for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
      ItemRecord r;
      if (I_ReadItem(OA_Object(items, i), r) != KRN_ITEM_RECTANGLE || r.rotation != 0) continue;
      const double cx = r.x + r.shape1 / 2.0, cy = r.y + r.shape2 / 2.0;
      r.x = static_cast<int32_t>(std::lround(cx - (std::cos(t) * r.shape1 - std::sin(t) * r.shape2) / 2));
      r.y = static_cast<int32_t>(std::lround(cy - (std::sin(t) * r.shape1 + std::cos(t) * r.shape2) / 2));
      r.rotation = degrees * 1000;
      ASSERT_EQ(I_ChangeItemXY(OA_Object(items, i), r), 1);
    }
  }
}

}  // namespace turned_pads
