/*
 * Walks the placed components, then the pads of one component, handing freshly read records to a
 * visitor. `stop` is held by reference, so a visitor that sets it ends the walk before the next
 * item.
 */
#include "post/gerber/component_walk.h"

#include "platform/kernel.h"

namespace layps {

void ForEachComponent(const int32_t& stop,
                      const std::function<void(int32_t component, const LayoutComponentRecord&)>& visit) {
  const int32_t components = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(components);
  for (int32_t c = OM_SearchMask(components, cursor, 0, 0); c != 0 && stop == 0;
       c = OM_SearchMask(components, cursor, 0, 0)) {
    LayoutComponentRecord comp;
    if (c > 0 && L_ReadComponent(c, comp) != 0) visit(c, comp);
  }
}

void ForEachComponentPad(const int32_t& stop, const LayoutComponentRecord& component,
                         const std::function<void(const ComponentPad&)>& visit) {
  SymbolRecord package;
  // An unreadable package gives no visits and leaves `stop` alone.
  if (S_ReadSymbol(component.packageId, package) == 0) return;
  const int32_t stacks = S_SymbolPadStackMap(component.packageId);
  for (int32_t k = 1; k <= package.entryCount && stop == 0; ++k) {
    ComponentPad p;
    p.entry = k;
    if (S_ReadEntry(component.packageId, k, p.place) == 0) continue;
    p.stack = OM_Object(stacks, p.place.padStackIndex);
    if (p.stack != 0 && S_ReadPadStack(p.stack, p.pad) != 0) visit(p);
  }
}

// A surface pad, with hole 0, passes on layers 0 to 2 and 30 to 31; a drilled pad passes on every
// layer.
bool PadItemsPlotted(const PadStackRecord& pad, int32_t padLayer) {
  return pad.holeDiameter > 0 || padLayer < 3 || padLayer > 29;
}

}  // namespace layps
