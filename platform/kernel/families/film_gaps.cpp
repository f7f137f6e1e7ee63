#include "platform/kernel/families/film_gaps.h"

#include <unordered_map>

#include "platform/kernel.h"
#include "platform/kernel/store/kernel_state.h"

namespace krn {

namespace {

// By handle: a handle is never given to another item, so a gap left behind
// by a discarded design reaches nothing.
std::unordered_map<int32_t, int32_t>& FilmGaps() {
  static std::unordered_map<int32_t, int32_t> gaps;
  return gaps;
}

const Item* ItemOf(int32_t handle) { return Open() ? HandleAs<Item>(handle) : nullptr; }

}  // namespace

int32_t FilmGap(const Item& item) {
  const auto& gaps = FilmGaps();
  if (gaps.empty()) return item.gap;
  const auto it = gaps.find(item.Handle());
  return it != gaps.end() ? it->second : item.gap;
}

}  // namespace krn

using namespace krn;

extern "C" {

int32_t I_SetFilmGap(int32_t item, int32_t gap) {
  if (gap < 0) {
    FilmGaps().erase(item);
    return 1;
  }
  if (ItemOf(item) == nullptr) return 0;
  FilmGaps()[item] = gap;
  return 1;
}

int32_t I_FilmGap(int32_t item) {
  const Item* it = ItemOf(item);
  return it != nullptr ? FilmGap(*it) : 0;
}

}  // extern "C"
