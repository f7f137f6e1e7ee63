/*
 * Tests whether a component pin's pad has copper on a layer, and applies that test to the trace
 * ends tagged with a node. The walk over the net's traces asks CheckPinOnLayer about each matching
 * end and stops at the first failure, so a refused move gives one message.
 */
#include "layout/data/pin_layers.h"

#include <string>

#include "frame/error_table.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/grid_names.h"
#include "layout/data/tear_drop_ends.h"
#include "platform/kernel.h"

namespace layed {

void CheckPinOnLayer(int32_t& error, int32_t componentId, int32_t entry, int32_t layer,
                     int32_t holeRequired) {
  // Set before the reads, so an unreadable component, entry or pad stack counts as not reaching
  // the layer.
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
    // The outer layers mirror each other as 31 - n: 2 for an unmirrored part, 29 on the solder
    // side.
    const bool solderSide = (component.status & KRN_COMP_SOLDER_SIDE) != 0;
    if ((solderSide && layer == 29) || (!solderSide && layer == 2)) error = 0;
  }
}

bool NodeTracesReachPin(int32_t net, int32_t node, int32_t componentId, int32_t entry) {
  int32_t cursor = 0;
  for (int32_t trace = T_SearchNet(cursor, net); trace != 0; trace = T_SearchNet(cursor, net)) {
    for (const TearDropEnd& end : ReadTearDropEnds(trace)) {
      // A via end carries a negative tag, so a positive node matches pad ends only.
      if (end.tag != node) continue;
      int32_t error = 1;
      CheckPinOnLayer(error, componentId, entry, end.layer, 0);
      if (error == 0) continue;
      LayoutComponentRecord c;
      const std::string name = L_ReadComponent(componentId, c) != 0 ? frame::ReadCString(c.name) : "";
      frame::ReportError(54, name + "," + PinGridName(1, componentId, entry) +
                                 frame::GetMessageText(" on ", "99976") +
                                 frame::LayerTable()[end.layer].Name);
      return false;
    }
  }
  return true;
}

}  // namespace layed
