/*
 * Reads the pads of a placed component through the kernel's component and pad placement, which is
 * shared state. PlacePinPadStack sets that placement and leaves it set, so items must be read
 * before the next pin is placed, and the caller resets it when done, as PinPadNear does.
 */
#include "layout/data/pin_pads.h"

#include "platform/kernel.h"

namespace layed {

int32_t PlacePinPadStack(int32_t component, int32_t entry, bool& mirrored) {
  LayoutComponentRecord c;
  SymbolRecord package;
  SymbolEntryRecord e;
  if (L_ReadComponent(component, c) == 0 || S_ReadSymbol(c.packageId, package) == 0 ||
      S_ReadEntry(c.packageId, entry, e) == 0)
    return 0;
  const int32_t padStack = OM_Object(S_SymbolPadStackMap(c.packageId), e.padStackIndex);
  mirrored = (c.status & KRN_COMP_SOLDER_SIDE) != 0;
  S_SetCompLocation(c.x, c.y, c.rotation, mirrored ? 1 : 0);
  S_SetPadLocation(e.x, e.y, e.rotation);
  return padStack;
}

int32_t PadItemBoardLayer(const ItemRecord& item, bool mirrored) {
  // The low five bits of the layer byte are the layer; for a mirrored part, package layer 2
  // becomes board layer 29.
  const int32_t layer = item.layerByte & 31;
  return mirrored ? 31 - layer : layer;
}

bool PinPadNear(int32_t component, int32_t x, int32_t y, int32_t reach, int32_t layer,
                const std::function<bool(int32_t entry)>& counts,
                const std::function<int32_t(int32_t itemGap)>& reachFor) {
  LayoutComponentRecord c;
  SymbolRecord package;
  if (L_ReadComponent(component, c) == 0 || S_ReadSymbol(c.packageId, package) == 0) return false;
  bool found = false;
  for (int32_t entry = 1; entry <= package.entryCount && !found; ++entry) {
    if (!counts(entry)) continue;
    bool mirrored = false;
    const int32_t padStack = PlacePinPadStack(component, entry, mirrored);
    const int32_t items = padStack != 0 ? S_PadStackItemArray(padStack) : 0;
    for (int32_t k = 1, n = items != 0 ? OA_GetCount(items) : 0; k <= n && !found; ++k) {
      const int32_t item = OA_Object(items, k);
      ItemRecord r;
      int32_t frame[4] = {0, 0, 0, 0};
      if (I_ReadItemAbs(item, r) == 0 || PadItemBoardLayer(r, mirrored) != layer || (r.status & 1) == 0 ||
          I_FrameItem(item, frame) == 0)
        continue;
      const int32_t rim = (r.style & KRN_ITEM_FILLED) != 0 ? 0 : (r.width + 1) / 2;
      // The frame grows by the rim on every side: width 5 gives rim 3, so a frame from 10 to 20
      // starts at 7 and is 16 wide.
      found = DB_CoverRectangle(x, y, reachFor ? reachFor(r.gap) : reach, frame[0] - rim, frame[1] - rim,
                                frame[2] - frame[0] + 2 * rim, frame[3] - frame[1] + 2 * rim) != 0;
    }
  }
  // A hit ends both loops through their conditions rather than by returning, so the placement is
  // reset here in that case too.
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  return found;
}

}  // namespace layed
