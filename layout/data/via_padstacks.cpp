#include "layout/data/via_padstacks.h"

#include <vector>

#include "frame/error_table.h"
#include "frame/system_tables.h"
#include "layout/data/items.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kNameTextSize = 17;  // layout text size 1
constexpr int32_t kSquare = 1;

bool IsPadLayer(int32_t layer) { return layer >= 1 && layer <= kViaPadLayers; }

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
  const ViaLayerValues& t = ViaLayerTable();
  for (int32_t n = 1; n <= kViaPadLayers; ++n) {
    const int32_t size = t[n + 31];
    ItemRecord pad;
    pad.status = KRN_PAD_ITEM;
    pad.style = KRN_ITEM_FILLED;
    pad.gap = airGap;
    pad.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + n);
    if (t[n] == kSquare) {
      pad.kind = KRN_ITEM_RECTANGLE;
      pad.x = pad.y = rt::CLng(-size / 2.0);
      pad.shape1 = pad.shape2 = size;
    } else {
      pad.kind = KRN_ITEM_CIRCLE;
      pad.shape1 = rt::CLng(size / 2.0);
    }
    int32_t index = 0;
    AddPadStackItem(error, padStack, pad, "", index);
    if (error != 0) {
      frame::ReportError(41, "");
      return;
    }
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
  const int32_t items = S_PadStackItemArray(padStack);
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord item;
    const int32_t kind = I_ReadItem(OA_Object(items, i), item);
    const int32_t layer = item.layerByte & 31;
    // Items on layers 0 and 31 (relief items among them) would land on the
    // hole's entries of the table.
    if (!IsViaPadItem(kind, item) || !IsPadLayer(layer)) continue;
    if (kind == KRN_ITEM_RECTANGLE) {
      t[layer] = kSquare;
      t[layer + 31] = item.shape1;
    } else {
      t[layer + 31] = rt::ClampLng(2.0 * item.shape1);
    }
    airGap = item.gap;
  }
}

void WriteViaPadStack(int32_t& error, int32_t number, const PadStackRecord& record, int32_t airGap) {
  const int32_t padStack = OM_Object(DB_PadStackMap(), number);
  const int32_t items = S_PadStackItemArray(padStack);
  // The new pads are made first: a refused one leaves the pad stack as it
  // was, with its old pads and hole.
  const int32_t oldCount = OA_GetCount(items);
  std::vector<int32_t> oldPads;
  for (int32_t i = OA_SearchMask(items, 1, KRN_PAD_ITEM); i > 0;
       i = OA_SearchMask(items, i + 1, KRN_PAD_ITEM))
    oldPads.push_back(i);
  CreateViaPadItems(error, padStack, airGap);
  if (error != 0) {
    for (int32_t i = OA_GetCount(items); i > oldCount; --i) OA_Delete(items, i);
    return;
  }
  for (auto i = oldPads.rbegin(); i != oldPads.rend(); ++i) OA_Delete(items, *i);
  S_ChangePadStackHole(padStack, record.holeDiameter, record.holeCategory);
}

}  // namespace layed
