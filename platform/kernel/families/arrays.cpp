// OA_ arrays and IA_ item searches: 1-based sequences in insertion order.
#include <set>

#include "platform/kernel.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel/store/kernel_state.h"

using namespace krn;

extern "C" {

int32_t OA_GetCount(int32_t array) {
  Array* a = ArrayOfHandle(array);
  return a ? a->Count() : 0;
}

int32_t OA_Object(int32_t array, int32_t index) {
  Array* a = ArrayOfHandle(array);
  return a ? a->Element(index) : 0;
}

// Moves the item from the design's loose items into the array, which then owns it. An item that is
// not loose, such as one already added to an array, returns 0.
int32_t OA_Add(int32_t array, int32_t item) {
  return Guard(0, [&] {
    ItemArray* a = ItemArrayOfHandle(array);
    if (a == nullptr) return 0;
    Design& d = *Open();
    auto it = d.looseItems.find(item);
    if (it == d.looseItems.end()) return 0;
    // Ownership is taken out before the entry is erased, since erasing it first would destroy the
    // item.
    std::unique_ptr<Item> owned = std::move(it->second);
    d.looseItems.erase(it);
    const int32_t index = a->Add(std::move(owned));
    ItemsChanged(a);
    return index;
  });
}

int32_t OA_Delete(int32_t array, int32_t index) {
  ItemArray* a = ItemArrayOfHandle(array);
  if (a == nullptr || a->At(index) == nullptr) return 0;
  // The index is 1-based, hence the - 1. Later items move down by one, so a caller deleting in a
  // loop should run from the end or keep the same index.
  a->items.erase(a->items.begin() + (index - 1));
  ItemsChanged(a);
  return 1;
}

// Returns the first match at or after start, with a start below 1 counted as 1. To go on
// searching, pass the last result plus 1; 0 means there are no more.
int32_t OA_SearchMask(int32_t array, int32_t start, int32_t mask) {
  ItemArray* a = ItemArrayOfHandle(array);
  if (a == nullptr) return 0;
  for (int32_t i = std::max(start, 1); i <= a->Count(); ++i)
    if (MatchAllBits(a->At(i)->status, mask)) return i;
  return 0;
}

int32_t OA_MaskAll(int32_t array, int32_t value, int32_t mask) {
  ItemArray* a = ItemArrayOfHandle(array);
  if (a == nullptr) return 0;
  for (auto& item : a->items) item->status = ApplyMask(item->status, value, mask);
  return 1;
}

int32_t IA_SearchMaskLink(int32_t array, int32_t start, int32_t mask, int32_t link) {
  ItemArray* a = ItemArrayOfHandle(array);
  if (a == nullptr) return 0;
  for (int32_t i = std::max(start, 1); i <= a->Count(); ++i) {
    const Item* item = a->At(i);
    if (item->link == link && MatchAllBits(item->status, mask)) return i;
  }
  return 0;
}

int32_t IA_FindFreeLink(int32_t array) {
  return Guard(0, [&] {
    ItemArray* a = ItemArrayOfHandle(array);
    if (a == nullptr) return 0;
    // The set sorts the links and drops duplicates, so the first gap shows where the count and the
    // entry differ: links 4, 1, 2, 2 give 3, and an array without links gives 1. Links below 1 are
    // ignored.
    std::set<int32_t> used;
    for (const auto& item : a->items)
      if (item->link >= 1) used.insert(item->link);
    int32_t link = 1;
    for (int32_t u : used) {
      if (u != link) break;
      ++link;
    }
    return link;
  });
}

}  // extern "C"
