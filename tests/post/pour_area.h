// A copper pour area of a net on a layer in the open design's pour symbol:
// the closed run of line items through the corners.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "layout/data/item_groups.h"
#include "platform/kernel.h"
#include "post/services/design_context.h"

namespace layps::testing {

inline void AddPourArea(int32_t net, int32_t layer, const std::vector<std::array<double, 2>>& corners) {
  std::vector<layed::PolygonVertexRecord> points;
  for (const auto& c : corners) points.push_back({0, c[0], c[1]});
  points.push_back(points.front());
  ItemRecord line;
  line.kind = KRN_ITEM_LINE;
  line.status = 0x48;  // a polyline line of a pour outline
  line.link = net;
  line.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
  line.width = 25400;
  int32_t error = 0, first = 0, last = 0;
  layed::CreatePolylineItems(error, SpecialSymbolId(SpecialSymbol::kCopperPour), line, points, first, last);
  ASSERT_EQ(error, 0);
}

}  // namespace layps::testing
