#include "layout/data/via_padstacks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "frame/error_table.h"
#include "frame/system_tables.h"
#include "layout/data/items.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kNameTextSize = 17;  // layout text size 1

bool IsPadLayer(int32_t layer) { return layer >= 1 && layer <= kViaPadLayers; }

// The pad of layer n as the table gives it, added to the pad stack; a
// refused one gives message 41.
void AddViaPad(int32_t& error, int32_t padStack, int32_t n, int32_t gap) {
  const ViaLayerValues& t = ViaLayerTable();
  const int32_t size = t[static_cast<size_t>(n + 31)];
  ItemRecord pad;
  pad.status = KRN_PAD_ITEM;
  pad.style = KRN_ITEM_FILLED;
  pad.gap = gap;
  pad.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + n);
  if (t[static_cast<size_t>(n)] == kViaSquarePad) {
    pad.kind = KRN_ITEM_RECTANGLE;
    pad.x = pad.y = rt::CLng(-size / 2.0);
    pad.shape1 = pad.shape2 = size;
  } else {
    pad.kind = KRN_ITEM_CIRCLE;
    pad.shape1 = rt::CLng(size / 2.0);
  }
  int32_t index = 0;
  AddPadStackItem(error, padStack, pad, "", index);
  if (error != 0) frame::ReportError(41, "");
}

// Calls f(index, item) for each pad item of the pad stack on layers 1..30, in
// the order of its items.
template <class F>
void ForEachLayerPad(int32_t padStack, F f) {
  const int32_t items = S_PadStackItemArray(padStack);
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord item;
    const int32_t kind = I_ReadItem(OA_Object(items, i), item);
    // Items on layers 0 and 31 (relief items among them) would land on the
    // hole's entries of the table.
    if (!IsViaPadItem(kind, item) || !IsPadLayer(item.layerByte & 31)) continue;
    item.kind = kind;
    f(i, item);
  }
}

// Shape and size of the item's layer in the table, as a read fills them in:
// the last pad of a layer gives its size; a square sets the shape.
void ShowPad(ViaLayerValues& t, const ItemRecord& item) {
  const auto n = static_cast<size_t>(item.layerByte & 31);
  if (item.kind == KRN_ITEM_RECTANGLE) {
    t[n] = kViaSquarePad;
    t[n + 31] = item.shape1;
  } else {
    t[n + 31] = rt::ClampLng(2.0 * item.shape1);
  }
}

}  // namespace

ViaLayerValues& ViaLayerTable() {
  static ViaLayerValues table{};
  return table;
}

void CreatePadStack(int32_t& error, int32_t symbolId, int32_t& padStack, int32_t& number,
                    const std::string& name, int32_t holeCategory, int32_t holeDiameter) {
  const int32_t map = symbolId == 0 ? DB_PadStackMap() : S_SymbolPadStackMap(symbolId);
  padStack = S_MakePadStack();
  const int32_t used = padStack == 0 ? 0 : OM_Add(map, padStack, number);
  if (used == 0) {
    error = 1;
    return;
  }
  number = used;
  S_ChangePadStackHole(padStack, holeDiameter, holeCategory);
  if (name.empty()) return;
  const frame::TextSizeEntry& size = frame::Tables().textSizeTable[kNameTextSize];
  ItemRecord text;
  text.kind = KRN_ITEM_TEXT;
  text.status = 2;
  text.layerByte = KRN_LAYOUT_LAYER_BYTE;
  text.shape1 = size.A;
  text.shape2 = size.B;
  text.width = size.C;
  int32_t index = 0;
  AddPadStackItem(error, padStack, text, name, index);
}

void AddPadStackItem(int32_t& error, int32_t padStack, const ItemRecord& item, const std::string& text,
                     int32_t& itemIndex) {
  const int32_t handle = MakeItem(item, text);
  itemIndex = handle == 0 ? 0 : OA_Add(S_PadStackItemArray(padStack), handle);
  if (itemIndex == 0) error = 1;
}

void CreateViaPadStack(int32_t& error, int32_t viaNumber, const std::string& name, int32_t airGap) {
  const ViaLayerValues& t = ViaLayerTable();
  int32_t padStack = 0;
  int32_t number = viaNumber;
  CreatePadStack(error, 0, padStack, number, name, t[kViaHoleCategory], t[kViaHoleDiameter]);
  if (error != 0) {
    frame::ReportError(40, "");
    return;
  }
  CreateViaPadItems(error, padStack, airGap);
}

void CreateViaPadItems(int32_t& error, int32_t padStack, int32_t airGap) {
  for (int32_t n = 1; n <= kViaPadLayers; ++n) {
    AddViaPad(error, padStack, n, airGap);
    if (error != 0) return;
  }
}

bool IsViaPadItem(int32_t kind, const ItemRecord& item) {
  return (kind == KRN_ITEM_RECTANGLE || kind == KRN_ITEM_CIRCLE) && (item.status & KRN_PAD_ITEM) != 0;
}

std::vector<ItemRecord> ReadViaPads(const ViaRecord& via) {
  std::vector<ItemRecord> pads;
  const int32_t padStack = OM_Object(DB_PadStackMap(), via.padStack);
  PadStackRecord record;
  if (S_ReadPadStack(padStack, record) == 0) return pads;
  S_SetCompLocation(via.x, via.y, 0, 0);
  S_SetPadLocation(0, 0, 0);
  const int32_t items = S_PadStackItemArray(padStack);
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord item;
    const int32_t handle = OA_Object(items, i);
    if (!IsViaPadItem(I_ReadItemAbs(handle, item), item)) continue;
    item.gap = I_FilmGap(handle);
    pads.push_back(item);
  }
  S_SetCompLocation(0, 0, 0, 0);
  return pads;
}

void ReadViaPadStack(int32_t number, PadStackRecord& record, int32_t& airGap) {
  ViaLayerValues& t = ViaLayerTable();
  t.fill(0);
  const int32_t padStack = OM_Object(DB_PadStackMap(), number);
  if (S_ReadPadStack(padStack, record) == 0) return;
  t[kViaHoleCategory] = record.holeCategory;
  t[kViaHoleDiameter] = record.holeDiameter;
  ForEachLayerPad(padStack, [&](int32_t, const ItemRecord& item) {
    ShowPad(t, item);
    airGap = item.gap;
  });
}

void WriteViaPadStack(int32_t& error, int32_t number, const PadStackRecord& record, int32_t airGap) {
  const int32_t padStack = OM_Object(DB_PadStackMap(), number);
  const int32_t items = S_PadStackItemArray(padStack);
  const ViaLayerValues& t = ViaLayerTable();
  // The table can show only centred squares and circles of one airgap. A
  // layer whose pads still read as the table shows them keeps them as they
  // are (an oblong, offset or turned pad among them), and an airgap left as
  // read keeps each pad's own gap: Accept changes only what was edited.
  ViaLayerValues shown{};
  std::array<int32_t, kViaPadLayers + 1> layerGap{};
  std::array<bool, kViaPadLayers + 1> padded{};
  int32_t readGap = airGap;
  ForEachLayerPad(padStack, [&](int32_t, const ItemRecord& item) {
    ShowPad(shown, item);
    const auto n = static_cast<size_t>(item.layerByte & 31);
    layerGap[n] = readGap = item.gap;
    padded[n] = true;
  });
  const bool gapEdited = airGap != readGap;
  std::array<bool, kViaPadLayers + 1> kept{};
  for (size_t n = 1; n <= kViaPadLayers; ++n)
    kept[n] = padded[n] && shown[n] == t[n] && shown[n + 31] == t[n + 31];
  // The new pads are made first: a refused one leaves the pad stack as it
  // was, with its old pads and hole.
  const int32_t oldCount = OA_GetCount(items);
  std::vector<int32_t> keptPads;
  ForEachLayerPad(padStack, [&](int32_t i, const ItemRecord& item) {
    if (kept[static_cast<size_t>(item.layerByte & 31)]) keptPads.push_back(i);
  });
  for (int32_t n = 1; n <= kViaPadLayers; ++n) {
    const auto k = static_cast<size_t>(n);
    if (kept[k]) continue;
    AddViaPad(error, padStack, n, gapEdited || !padded[k] ? airGap : layerGap[k]);
    if (error != 0) {
      for (int32_t i = OA_GetCount(items); i > oldCount; --i) OA_Delete(items, i);
      return;
    }
  }
  if (gapEdited)
    for (const int32_t i : keptPads) I_ChangeItemGap(OA_Object(items, i), airGap);
  // Every other pad item of the old ones goes, as the table replaces it.
  for (int32_t i = oldCount; i >= 1; --i) {
    ItemRecord item;
    I_ReadItem(OA_Object(items, i), item);
    if ((item.status & KRN_PAD_ITEM) == KRN_PAD_ITEM &&
        std::find(keptPads.begin(), keptPads.end(), i) == keptPads.end())
      OA_Delete(items, i);
  }
  S_ChangePadStackHole(padStack, record.holeDiameter, record.holeCategory);
}

}  // namespace layed
