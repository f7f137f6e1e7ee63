#include "layout/data/pin_layers.h"

#include "platform/kernel.h"

namespace layed {

void CheckPinOnLayer(int32_t& error, int32_t componentId, int32_t entry, int32_t layer,
                     int32_t holeRequired) {
  error = 1;
  LayoutComponentRecord component;
  SymbolEntryRecord pin;
  PadStackRecord pad;
  if (L_ReadComponent(componentId, component) != 1 || L_ReadEntry(componentId, entry, pin) != 1 ||
      S_ReadPadStack(OM_Object(S_SymbolPadStackMap(component.packageId), pin.padStackIndex), pad) != 1)
    return;
  if (pad.holeDiameter >= 1) {
    error = 0;
  } else if (holeRequired == 0) {
    const bool solderSide = (component.status & KRN_COMP_SOLDER_SIDE) != 0;
    if ((solderSide && layer == 29) || (!solderSide && layer == 2)) error = 0;
  }
}

}  // namespace layed
