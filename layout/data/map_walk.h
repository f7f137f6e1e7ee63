// Walks the objects of a kernel object map that carry a mask value.
#pragma once

#include <cstdint>

#include "platform/kernel.h"

namespace layed {

// f(id) for each object of the map whose mask bits `mask` equal `value`
// (0, 0: every object), in map order.
template <class F>
void ForEachInMap(int32_t map, int32_t value, int32_t mask, F&& f) {
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, value, mask); id != 0;
       id = OM_SearchMask(map, cursor, value, mask)) {
    if (id > 0) f(id);
  }
}

}  // namespace layed
