// A package of one pad stack built through the kernel's calls, for tests and
// benchmarks alike (no test framework needed): the stack drilled `hole` (0: a
// surface pad) with one filled pad on layout layer 2 centred on the pin, round
// of diameter `padWidth` or a `padWidth` x `padHeight` rectangle, and an entry
// on that stack at each of `pins`.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/kernel.h"

struct PadPackage {
  int32_t symbol = 0;  // 0 when the kernel refused a step
  int32_t stack = 0;
};

// `id` 0 lets the kernel number the package.
inline PadPackage MakeDrilledPadPackage(int32_t id, const char* name, int32_t hole,
                                        const std::vector<std::pair<int32_t, int32_t>>& pins = {{0, 0}},
                                        int32_t padKind = KRN_ITEM_CIRCLE, int32_t padWidth = 200000,
                                        int32_t padHeight = 0) {
  const int32_t symbol = S_CreateSymbol(id, name);
  if (symbol == 0 || (id != 0 && symbol != id)) return {};
  O_Mask(S_Symbol(symbol), KRN_SYMBOL_PACKAGE, KRN_SYMBOL_KIND_MASK);
  const int32_t stack = S_MakePadStack();
  S_ChangePadStackHole(stack, hole, 0);
  ItemRecord pad;
  pad.kind = padKind;
  pad.status = KRN_PAD_ITEM;
  pad.style = KRN_ITEM_FILLED;
  pad.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + 2);
  if (padKind == KRN_ITEM_CIRCLE) {
    pad.shape1 = padWidth / 2;
  } else {
    pad.x = -padWidth / 2;
    pad.y = -padHeight / 2;
    pad.shape1 = padWidth;
    pad.shape2 = padHeight;
  }
  if (OA_Add(S_PadStackItemArray(stack), I_MakeItem(pad)) == 0) return {};
  OM_Add(S_SymbolPadStackMap(symbol), stack, 1);
  for (size_t k = 0; k < pins.size(); ++k) {
    const int32_t entry = static_cast<int32_t>(k) + 1;
    if (S_InsertEntry(symbol, entry - 1, pins[k].first, pins[k].second) != entry) return {};
    S_ChangeEntryPA(symbol, entry, 1, 0, 0);
  }
  return {symbol, stack};
}
