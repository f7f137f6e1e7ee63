/*
 * Hands out the lowest free id and takes ids back, keeping the free ids up to a mark as ranges in
 * an ordered map. AddRange joins a new range with its neighbours, while taking an id only shortens
 * or splits one. Ranges from outside are clipped to the mark, so the mark must be set before they
 * are given.
 */
#include "platform/kernel/store/id_heap.h"

#include <algorithm>
#include <climits>

namespace krn {

void IdHeap::AddRange(int32_t first, int32_t last) {
  if (first > last) return;
  // Merge with neighbours so the ranges stay disjoint and maximal.
  auto it = free_.upper_bound(first);
  if (it != free_.begin()) {
    auto prev = std::prev(it);
    // Touching ranges join too: with 1..3 and 7..9 free, adding 4..6 takes in 1..3 here and 7..9
    // in the loop below, leaving 1..9. The 64-bit sum cannot overflow when a range ends at
    // INT32_MAX.
    if (static_cast<int64_t>(prev->second) + 1 >= first) {
      first = prev->first;
      last = std::max(last, prev->second);
      free_.erase(prev);
    }
  }
  it = free_.lower_bound(first);
  while (it != free_.end() && static_cast<int64_t>(it->first) <= static_cast<int64_t>(last) + 1) {
    last = std::max(last, it->second);
    it = free_.erase(it);
  }
  free_[first] = last;
}

int32_t IdHeap::Take() {
  if (!free_.empty()) {
    auto it = free_.begin();
    const int32_t id = it->first;
    const int32_t last = it->second;
    free_.erase(it);
    if (id < last) free_[id + 1] = last;
    return id;
  }
  if (high_ == INT32_MAX) return 0;
  return ++high_;
}

void IdHeap::TakeExplicit(int32_t id) {
  if (id < 1) return;
  if (id > high_) {
    // From mark 5, taking 9 frees 6..8; taking 6 passes the empty range 6..5, which AddRange
    // ignores.
    AddRange(high_ + 1, id - 1);
    high_ = id;
    return;
  }
  auto it = free_.upper_bound(id);
  if (it == free_.begin()) return;
  --it;
  if (it->second < id) return;
  const int32_t first = it->first;
  const int32_t last = it->second;
  free_.erase(it);
  if (first < id) free_[first] = id - 1;
  if (id < last) free_[id + 1] = last;
}

bool IdHeap::Give(int32_t id) {
  if (id < 1 || id > high_) return false;
  // An id that is already free is absorbed by its range, and the result is still true.
  AddRange(id, id);
  return true;
}

bool IdHeap::IsFree(int32_t id) const {
  if (id > high_) return true;
  if (id < 1) return false;
  auto it = free_.upper_bound(id);
  if (it == free_.begin()) return false;
  --it;
  return it->second >= id;
}

void IdHeap::Rebuild(const std::vector<int32_t>& liveIds) {
  std::vector<int32_t> ids;
  ids.reserve(liveIds.size());
  for (int32_t id : liveIds)
    if (id > 0) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  free_.clear();
  high_ = ids.empty() ? 0 : ids.back();
  int32_t next = 1;
  for (int32_t id : ids) {
    // A duplicate is below next and adds nothing: live 2, 2, 5 frees 1 and 3..4.
    if (id > next) AddRange(next, id - 1);
    next = id + 1;
  }
}

void IdHeap::Set(int32_t high, const std::map<int32_t, int32_t>& freeRanges) {
  free_.clear();
  high_ = std::max(high, 0);
  for (const auto& [first, last] : freeRanges) GiveRange(first, last);
}

void IdHeap::Load(int32_t high, std::vector<std::pair<int32_t, int32_t>> runs, std::vector<int32_t> live,
                  const std::function<void(int64_t first, int64_t last)>& dropped) {
  const int32_t mark = std::max(high, live.empty() ? 0 : *std::max_element(live.begin(), live.end()));
  // Without runs and with no live id above high, neither search below depends on the order.
  if (!runs.empty() || mark != high) std::sort(live.begin(), live.end());
  std::stable_sort(runs.begin(), runs.end(), [](auto& a, auto& b) { return a.first < b.first; });
  IdHeap kept;
  kept.Set(mark, {});
  int64_t next = 1;  // the lowest id no run has given yet
  for (const auto& [first, last] : runs) {
    // With mark 7, live id 6 and runs 1..5 and 4..8, the second run drops 4..5, 8 and 6, and gives
    // only 7.
    int64_t from = std::max<int64_t>(first, next);
    const int64_t to = std::min<int64_t>(last, mark);
    if (from > to) {
      dropped(first, last);
      continue;
    }
    if (first < from) dropped(first, from - 1);
    if (to < last) dropped(to + 1, last);
    next = to + 1;
    // The pieces between live ids.
    for (auto it = std::lower_bound(live.begin(), live.end(), from); it != live.end() && *it <= to; ++it) {
      if (from < *it) kept.GiveRange(static_cast<int32_t>(from), *it - 1);
      dropped(*it, *it);
      from = *it + 1;
    }
    if (from <= to) kept.GiveRange(static_cast<int32_t>(from), static_cast<int32_t>(to));
  }
  // Clipping to high loses nothing: the explicit creations free the ids between high and the live
  // ids above it.
  Set(high, kept.FreeRanges());
  for (auto it = std::upper_bound(live.begin(), live.end(), high); it != live.end(); ++it) TakeExplicit(*it);
}

void IdHeap::GiveRange(int32_t first, int32_t last) { AddRange(std::max(first, 1), std::min(last, high_)); }

}  // namespace krn
