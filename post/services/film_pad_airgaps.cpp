#include "post/services/film_pad_airgaps.h"

#include <array>
#include <string>

#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/services/file_objects.h"
#include "post/services/map_walk.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {

constexpr int32_t kLayers = 30;
constexpr int32_t kPackageMark = 2;
constexpr int32_t kConductor = 1;
constexpr int32_t kLargest = 508000;  // the dialog's largest airgap
// Stored: per layer 1..30 the drilled then the surface value, little-endian.
constexpr size_t kStoredBytes = kLayers * 2 * sizeof(int32_t);

// Per layer 1..30: index 0 drilled, 1 surface; -1 no value.
using Table = std::array<std::array<int32_t, 2>, kLayers + 1>;

bool IsCopper(int32_t layer) { return layer >= 1 && layer <= kLayers; }

// The table the open design holds; a missing or damaged object gives no
// film values.
Table ReadTable() {
  Table t;
  for (auto& v : t) v = {-1, -1};
  const int32_t id = OM_FindName(DB_FileMap(), kFilmPadAirgapObjectName);
  if (id < 1) return t;
  F_Seek(id, 0, 0);
  std::array<int32_t, kLayers * 2> stored{};
  if (F_Read(id, stored.data(), static_cast<int32_t>(kStoredBytes)) != static_cast<int32_t>(kStoredBytes))
    return t;
  for (size_t i = 0; i < stored.size(); ++i) {
    const int32_t v = rt::FromLE(stored[i]);
    // A damaged value would cut any clearance into the pour: the film
    // keeps the design's gaps instead.
    t[i / 2 + 1][i % 2] = v >= 0 && v <= kLargest ? v : -1;
  }
  return t;
}

}  // namespace

int32_t FilmPadAirgap(int32_t layer, bool drilled) {
  return IsCopper(layer) ? ReadTable()[static_cast<size_t>(layer)][drilled ? 0 : 1] : -1;
}

bool SetFilmPadAirgap(int32_t layer, bool drilled, int32_t gap) {
  if (!IsCopper(layer)) return true;
  Table t = ReadTable();
  t[static_cast<size_t>(layer)][drilled ? 0 : 1] = gap < 0 ? -1 : gap;
  std::string bytes;
  for (int32_t l = 1; l <= kLayers; ++l) {
    for (int32_t v : t[static_cast<size_t>(l)]) {
      const int32_t stored = rt::ToLE(v);
      bytes.append(reinterpret_cast<const char*>(&stored), sizeof stored);
    }
  }
  if (ReplaceFileObject(kFilmPadAirgapObjectName, bytes)) return true;
  ShowPostMessage(86, kFilmPadAirgapObjectName);
  return false;
}

FilmPadAirgapScope::FilmPadAirgapScope(int32_t layer) {
  const int32_t drilledGap = FilmPadAirgap(layer, true), surfaceGap = FilmPadAirgap(layer, false);
  if (drilledGap < 0 && surfaceGap < 0) return;
  const int32_t flipped = layer ^ 31;
  ForEachInMap(DB_SymbMap(), kPackageMark, kPackageMark, [&](int32_t package) {
    const int32_t stacks = S_SymbolPadStackMap(package);
    ForEachInMap(stacks, 0, 0, [&](int32_t key) {
      const int32_t stack = OM_Object(stacks, key);
      PadStackRecord record;
      if (S_ReadPadStack(stack, record) == 0) return;
      const int32_t gap = record.holeDiameter > 0 ? drilledGap : surfaceGap;
      if (gap < 0) return;
      const int32_t items = S_PadStackItemArray(stack);
      const int32_t count = OA_GetCount(items);
      for (int32_t i = 1; i <= count; ++i) {
        const int32_t item = OA_Object(items, i);
        ItemRecord r;
        if (item == 0 || I_ReadItem(item, r) == 0 || (r.status & kConductor) == 0) continue;
        const int32_t itemLayer = r.layerByte & 31;
        if (itemLayer != layer && itemLayer != flipped) continue;
        changed_.emplace_back(item, r.gap);
        I_ChangeItemGap(item, gap);
      }
    });
  });
}

FilmPadAirgapScope::~FilmPadAirgapScope() {
  // Backwards, so that a pad stack met twice gets its first, own gap back.
  for (auto it = changed_.rbegin(); it != changed_.rend(); ++it) I_ChangeItemGap(it->first, it->second);
}

}  // namespace layps
