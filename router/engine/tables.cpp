/*
 * Edits and frees the counted arrays: insertion searches linearly for a duplicate before growing,
 * and teardown frees nested arrays before their owners.
 */
#include "router/engine/tables.h"

#include <cstring>

namespace lrt {

bool AddPairOnce(CountedArray<PairEntry>& list, int32_t a, int32_t b) {
  for (int32_t i = 0; i < list.count; ++i)
    if (list.items[i].a == a && list.items[i].b == b) return true;
  return Append(list, PairEntry{a, b});
}

bool InsertValueOnce(CountedArray<int32_t>& list, int32_t value, int32_t position) {
  for (int32_t i = 0; i < list.count; ++i)
    if (list.items[i] == value) return true;
  if (!Append(list, value)) return false;
  // The append has already made room, so {5, 7, 9} with 8 at position 2 becomes {5, 7, 9, 8}, then
  // two elements shift to give {5, 8, 7, 9}.
  if (position >= 1 && position <= list.count) {
    int32_t* at = list.items + (position - 1);
    std::memmove(at + 1, at, sizeof(int32_t) * static_cast<std::size_t>(list.count - position));
    *at = value;
  }
  return true;
}

void DestroyGroups(CountedArray<PinGroup*>& groups) {
  for (int32_t i = 0; i < groups.count; ++i) {
    if (!groups.items[i]) continue;
    // The inner array goes first, since deleting the group does not free it.
    Destroy(groups.items[i]->nodes);
    delete groups.items[i];
  }
  Destroy(groups);
}

void DestroyCopperAreas(CountedArray<CopperArea*>& areas) {
  for (int32_t i = 0; i < areas.count; ++i) {
    if (!areas.items[i]) continue;
    Destroy(areas.items[i]->edges);
    delete areas.items[i];
  }
  Destroy(areas);
}

}  // namespace lrt
