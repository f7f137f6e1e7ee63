// A set of free ids below a high-water mark (every id above it is free too):
// the id heaps of bend points, junctions and nodes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace krn {

class IdHeap {
 public:
  int32_t High() const { return high_; }
  // Removes and returns the lowest free id; raises the mark when none is below it.
  // 0 when every positive id is taken.
  int32_t Take();
  // An explicit creation under id (> 0): id leaves the free set; ids between
  // the old mark and id become free.
  void TakeExplicit(int32_t id);
  // Returns id to the free set; false (nothing changed) outside 1..high.
  bool Give(int32_t id);
  bool IsFree(int32_t id) const;
  // Rebuilds from the live ids (ascending or not): high = the largest,
  // free = the rest of 1..high.
  void Rebuild(const std::vector<int32_t>& liveIds);
  // The mark and the free ranges (clipped to 1..high).
  void Set(int32_t high, const std::map<int32_t, int32_t>& freeRanges);
  // Returns the ids first..last (within 1..high) to the free set.
  void GiveRange(int32_t first, int32_t last);
  // The heap as a file gives it (the mark and runs [first, last] of free
  // ids), made consistent with the live ids (in any order): only the ids of
  // the runs within 1..mark, not live and not given by an earlier run are
  // free, each range left out named by dropped(first, last); live ids above
  // the mark count as explicit creations.
  void Load(int32_t high, std::vector<std::pair<int32_t, int32_t>> runs, std::vector<int32_t> live,
            const std::function<void(int64_t first, int64_t last)>& dropped);
  // The free ids below the mark as disjoint inclusive ranges, ascending.
  const std::map<int32_t, int32_t>& FreeRanges() const { return free_; }
  void Clear() {
    high_ = 0;
    free_.clear();
  }

 private:
  void AddRange(int32_t first, int32_t last);  // inclusive
  int32_t high_ = 0;
  std::map<int32_t, int32_t> free_;  // disjoint inclusive ranges first -> last
};

}  // namespace krn
