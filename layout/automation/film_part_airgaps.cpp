/*
 * Converts the airgap table to and from its stored bytes and, while a scope object lives, puts one
 * layer's row on the design's items as film gaps. Reader and writer both walk kBlocks, so the
 * stored order is set in one place. The scope's constructor visits the packages, their own pad
 * stacks and, for a poured film, the design's pad stacks; Put changes the items and lists them for
 * the destructor.
 */
#include "layout/automation/film_part_airgaps.h"

#include <utility>

#include "layout/automation/pad_stack_measure.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kLayers = 30;
constexpr int32_t kPackageMark = 2;
constexpr int32_t kConductor = 1;
constexpr int32_t kLargest = 508000;  // the dialog's largest airgap

// Stored, little-endian: per layer 1..30 the drilled then the surface pads'
// value, then per layer the conductors' value (a table without them ends
// after the pads).
constexpr std::array<std::pair<int32_t, int32_t>, 2> kBlocks{{{0, 2}, {2, 1}}};  // first kind, kinds

bool IsCopper(int32_t layer) { return layer >= 1 && layer <= kLayers; }

size_t Kind(PartCopper what) { return static_cast<size_t>(what); }

// f(id) for each object of the map whose mask bits `mask` equal `value`.
template <class F>
void ForEachObject(int32_t map, int32_t value, int32_t mask, F&& f) {
  int32_t cursor = OM_GetFirst(map);
  // Only 0 ends the search; a negative id is passed over and the search goes on from the cursor.
  for (int32_t id = OM_SearchMask(map, cursor, value, mask); id != 0;
       id = OM_SearchMask(map, cursor, value, mask))
    if (id > 0) f(id);
}

}  // namespace

FilmPartAirgapTable ReadFilmPartAirgaps() {
  FilmPartAirgapTable t;
  // Filled with -1 first, so that each early return below leaves the values not read as "none".
  for (auto& v : t) v.fill(-1);
  const int32_t id = OM_FindName(DB_FileMap(), kFilmPartAirgapObjectName);
  if (id < 1) return t;
  F_Seek(id, 0, 0);
  for (const auto& [first, kinds] : kBlocks) {
    std::array<int32_t, kLayers * 2> stored{};
    const auto bytes = static_cast<int32_t>(kLayers * kinds * sizeof(int32_t));
    // The first block is 30 * 2 * 4 = 240 bytes, the second 120. A short read of the second keeps
    // the pad values already taken and leaves the conductors at -1.
    if (F_Read(id, stored.data(), bytes) != bytes) return t;
    for (int32_t i = 0; i < kLayers * kinds; ++i) {
      // Index 3 of the first block goes to layer 3 / 2 + 1 = 2, kind 0 + 3 % 2 = 1, the surface
      // pads.
      const int32_t v = rt::FromLE(stored[static_cast<size_t>(i)]);
      // A damaged value would cut any clearance into the pour: the film
      // keeps the design's gaps instead.
      t[static_cast<size_t>(i / kinds + 1)][static_cast<size_t>(first + i % kinds)] =
          v >= 0 && v <= kLargest ? v : -1;
    }
  }
  return t;
}

std::string StoredFilmPartAirgaps(const FilmPartAirgapTable& t) {
  std::string bytes;
  for (const auto& [first, kinds] : kBlocks) {
    for (int32_t l = 1; l <= kLayers; ++l) {
      for (int32_t k = first; k < first + kinds; ++k) {
        const int32_t stored = rt::ToLE(t[static_cast<size_t>(l)][static_cast<size_t>(k)]);
        bytes.append(reinterpret_cast<const char*>(&stored), sizeof stored);
      }
    }
  }
  return bytes;
}

int32_t FilmPartAirgap(int32_t layer, PartCopper what) {
  return IsCopper(layer) ? ReadFilmPartAirgaps()[static_cast<size_t>(layer)][Kind(what)] : -1;
}

FilmPartAirgapScope::FilmPartAirgapScope(int32_t layer, bool poured) {
  if (!IsCopper(layer)) return;
  const std::array<int32_t, 3> gaps = ReadFilmPartAirgaps()[static_cast<size_t>(layer)];
  // Without a pour and without values no item could change. A poured film goes on, since items of
  // gap 0 still need a clearance there.
  if (!poured && gaps[0] < 0 && gaps[1] < 0 && gaps[2] < 0) return;
  ForEachObject(DB_SymbMap(), kPackageMark, kPackageMark, [&](int32_t package) {
    Put(S_SymbolItemArray(package), layer, gaps[Kind(PartCopper::kConductors)], poured);
    const int32_t stacks = S_SymbolPadStackMap(package);
    ForEachObject(stacks, 0, 0, [&](int32_t key) {
      const int32_t stack = OM_Object(stacks, key);
      PadStackRecord record;
      if (S_ReadPadStack(stack, record) == 0) return;
      Put(S_PadStackItemArray(stack), layer,
          gaps[Kind(record.holeDiameter > 0 ? PartCopper::kDrilledPads : PartCopper::kSurfacePads)], poured);
    });
  });
  if (!poured) return;
  // The gap of -1 makes Put start from each item's own gap, as the table has no kind for these pad
  // stacks.
  ForEachObject(DB_PadStackMap(), 0, 0, [&](int32_t number) {
    Put(S_PadStackItemArray(OM_Object(DB_PadStackMap(), number)), layer, -1, true);
  });
}

void FilmPartAirgapScope::Put(int32_t items, int32_t layer, int32_t gap, bool poured) {
  if (items == 0 || (gap < 0 && !poured)) return;
  const int32_t count = OA_GetCount(items);
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t item = OA_Object(items, i);
    ItemRecord r;
    if (item == 0 || I_ReadItem(item, r) == 0 || (r.status & kConductor) == 0) continue;
    const int32_t itemLayer = r.layerByte & 31;
    // For layers 1 to 30 the exclusive or with 31 is 31 - layer: film 1 also takes items of layer
    // 30, film 2 those of layer 29.
    if (itemLayer != layer && itemLayer != (layer ^ 31)) continue;
    int32_t shown = gap < 0 ? r.gap : gap;
    if (poured) shown = PourClearance(shown);
    // An item that would show its own gap anyway gets no film gap and is not listed, so Changes()
    // tells of real differences only.
    if (shown != r.gap && I_SetFilmGap(item, shown) != 0) changed_.push_back(item);
  }
}

FilmPartAirgapScope::~FilmPartAirgapScope() {
  for (int32_t item : changed_) I_SetFilmGap(item, -1);
}

}  // namespace layed
