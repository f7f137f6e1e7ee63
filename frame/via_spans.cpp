/*
 * Gathers the distinct layer masks of non-through vias into a shared list read by number from 1.
 * The list is a snapshot: call CollectViaSpans again after vias change.
 */
#include "frame/via_spans.h"

#include <algorithm>

#include "platform/kernel.h"

namespace frame {

namespace {
std::vector<int32_t> g_spans{0};
}  // namespace

void CollectViaSpans() {
  std::vector<int32_t> masks;
  const int32_t map = DB_ViaMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) {
    ViaRecord v;
    if (V_ReadVia(id, v) == 0 || v.layerMask == KRN_VIA_THROUGH_MASK) continue;
    masks.push_back(v.layerMask);
  }
  // Sorting must come first, as unique drops adjacent repeats alone: 6, 3, 6 becomes 3, 6.
  std::sort(masks.begin(), masks.end());
  masks.erase(std::unique(masks.begin(), masks.end()), masks.end());
  g_spans.assign(1, 0);
  g_spans.insert(g_spans.end(), masks.begin(), masks.end());
}

const std::vector<int32_t>& ViaSpans() { return g_spans; }

int32_t ViaSpanMask(int32_t n) {
  if (n < 1 || n >= static_cast<int32_t>(g_spans.size())) return 0;
  return g_spans[static_cast<size_t>(n)];
}

}  // namespace frame
