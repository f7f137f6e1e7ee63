// Walks of an opened board shared by the verification benchmarks: its nets,
// and the error markers a check left.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/verify/check_markers.h"
#include "platform/kernel.h"

namespace bench {

inline std::vector<int32_t> Nets() {
  std::vector<int32_t> nets;
  const int32_t map = DB_NetMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t net = OM_SearchMask(map, cursor, 0, 0); net != 0; net = OM_SearchMask(map, cursor, 0, 0))
    nets.push_back(net);
  return nets;
}

inline int32_t CountMarkers() {
  int32_t n = 0;
  for (int32_t i = OA_SearchMask(DB_LayoutTextArray(), 1, layed::kMarkerMask); i > 0;
       i = OA_SearchMask(DB_LayoutTextArray(), i + 1, layed::kMarkerMask))
    ++n;
  return n;
}

}  // namespace bench
