// Square pour areas of a net on a genboard.py board, over the whole of it
// or a part, for the verification benchmarks.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "platform/kernel.h"

namespace bench {

// A pour area of the net on layer 2, `side` units square from (x, y).
inline void AddPour(int32_t net, int32_t x, int32_t y, int32_t side) {
  std::vector<layed::PolygonVertexRecord> ring;
  for (const auto& [dx, dy] : {std::pair{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}})
    ring.push_back({0, double(x + dx), double(y + dy)});
  ItemRecord r;
  r.kind = KRN_ITEM_LINE;
  r.status = 1 | 8 | 64;
  r.link = net;
  r.width = 25400;
  r.layerByte = KRN_LAYOUT_LAYER_BYTE + 2;
  int32_t error = 0, first = 0, last = 0;
  layed::CreatePolylineItems(error, layed::Board().copperSymbol, r, ring, first, last);
}

// A pour area of the net, `side` units square from (0, 0), on layer 2.
inline void AddWholeLayerPour(int32_t net, int32_t side) { AddPour(net, 0, 0, side); }

}  // namespace bench
