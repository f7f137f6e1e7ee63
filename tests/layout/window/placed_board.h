// What a placement run must leave on the loaded board: every component's
// frame (pads and package items as the kernel frames them) inside the
// outline by the board-edge clearance and apart from every other by the x or
// the y clearance.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/kernel.h"

namespace layedtest {

inline std::array<int64_t, 4> ComponentFrame(int32_t id) {
  int32_t pads[4] = {}, items[4] = {};
  const bool p = L_FrameCompEntries(id, pads) != 0, i = L_FrameCompItems(id, items) != 0;
  if (p && i)
    return {std::min(pads[0], items[0]), std::min(pads[1], items[1]), std::max(pads[2], items[2]),
            std::max(pads[3], items[3])};
  const int32_t* f = p ? pads : items;
  return {f[0], f[1], f[2], f[3]};
}

// Checks every component of the design; returns how many there are.
inline size_t ExpectPlacedApart(int64_t boardEdge, int64_t clearanceX, int64_t clearanceY) {
  int32_t outline[4] = {};
  EXPECT_NE(T_FrameTraceLines(-1, 63, outline), 0);
  std::vector<std::array<int64_t, 4>> frames;
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) {
    const auto f = ComponentFrame(id);
    EXPECT_GE(f[0] - outline[0], boardEdge) << id;
    EXPECT_GE(f[1] - outline[1], boardEdge) << id;
    EXPECT_GE(outline[2] - f[2], boardEdge) << id;
    EXPECT_GE(outline[3] - f[3], boardEdge) << id;
    frames.push_back(f);
  }
  for (size_t i = 0; i < frames.size(); ++i)
    for (size_t j = i + 1; j < frames.size(); ++j) {
      const auto& a = frames[i];
      const auto& b = frames[j];
      const int64_t dx = std::max(a[0] - b[2], b[0] - a[2]), dy = std::max(a[1] - b[3], b[1] - a[3]);
      EXPECT_TRUE(dx >= clearanceX || dy >= clearanceY) << i << " and " << j;
    }
  return frames.size();
}

}  // namespace layedtest
