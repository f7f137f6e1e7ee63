/*
 * Traces a layout pad back to a schematic component and the entry of its pin. ResolveSchematicPin
 * first looks for the pad's gate among the schematic components already linked to the layout
 * component. If that fails it searches the part again, then either settles for no schematic pin or
 * creates the gate's component and links it. Results travel through reference parameters, where 0
 * means not found, so ids and the error value have to be read together.
 */
#include "layout/data/back_annotation.h"

#include "frame/error_table.h"
#include "frame/messages.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "layout/data/components.h"
#include "layout/data/grid_names.h"
#include "layout/data/libraries.h"
#include "layout/data/packaging.h"
#include "platform/kernel.h"

namespace layed {

// Leaves name untouched and error at 1 when no supply pin carries the pad's number.
void FindSupplyPinName(int32_t& error, int32_t partId, const DeviceRecord& part, int32_t pad,
                       std::string& name) {
  error = 1;
  const int32_t pins = D_SupplyPinArray(partId);
  for (int32_t i = 1; i <= part.supplyPinCount; ++i) {
    DevicePinRecord pin;
    if (D_ReadPin(pins, i, pin) != 0 && pin.pinNumber == pad) {
      name = frame::ReadCString(pin.pinName);
      error = 0;
      return;
    }
  }
}

void FindGatePin(int32_t partId, const DeviceRecord& part, int32_t pad, int32_t& gate, int32_t& schEntry,
                 SymbolEntryRecord& entry) {
  schEntry = 0;
  gate = 0;
  for (int32_t g = 1; g <= part.gateCount; ++g) {
    DeviceGroupRecord group;
    DevicePinRecord pin;
    if (D_ReadGroup(partId, g, group) == 0) continue;
    const int32_t pins = D_GroupPinArray(partId, g);
    const int32_t index = D_SearchPinNo(pins, pad);
    if (index <= 0 || D_ReadPin(pins, index, pin) == 0) continue;
    // A design that lacks the gate's symbol gets it from the libraries.
    int32_t error = 1, symbol = 0, libraryIndex = 0;
    std::string source;
    FindOrLoadSymbol(error, kSchematicSymbol, frame::ReadCString(group.symbolName), symbol, source,
                     libraryIndex);
    // A gate whose symbol cannot be obtained is passed over, so gate can end as 0 even though its
    // pins hold the pad.
    if (error != 0) continue;
    FindEntryByExactName(schEntry, symbol, frame::ReadCString(pin.pinName));
    if (schEntry != 0) S_ReadEntry(symbol, schEntry, entry);
    // Set even when the symbol has no entry of the pin's name, so callers must test schEntry as
    // well as gate.
    gate = g;
    return;
  }
}

void FindSchematicPin(int32_t componentId, const LayoutComponentRecord& component, int32_t partId,
                      const DeviceRecord& part, int32_t pad, int32_t& schComponent, int32_t& schEntry) {
  SymbolEntryRecord entry;
  // schComponent carries the gate number at first; the loop below replaces it with the id of the
  // component placed for that gate.
  FindGatePin(partId, part, pad, schComponent, schEntry, entry);
  if (schComponent == 0 || schEntry == 0) return;
  const int32_t gate = schComponent;
  for (int32_t slot = 1; slot <= component.gateCount; ++slot) {
    const int32_t sch = L_GetSchCompId(componentId, slot);
    SchematicComponentRecord record;
    if (sch != 0 && C_ReadComponent(sch, record) != 0 && record.gateNumber == gate) {
      schComponent = sch;
      return;
    }
  }
  // The gate is known but no linked component has it; clearing both outputs keeps the gate number
  // from being taken for a component id.
  schComponent = 0;
  schEntry = 0;
}

void ResolveSchematicPin(int32_t& error, int32_t componentId, const LayoutComponentRecord& component,
                         int32_t pad, int32_t& schComponent, int32_t& schEntry) {
  // Error stays 1 until an outcome is settled, so the bare returns further down report failure.
  error = 1;
  schComponent = schEntry = 0;
  DeviceRecord part;
  if (D_ReadDevice(component.partId, part) == 0) {
    error = 0;
    return;
  }
  FindSchematicPin(componentId, component, component.partId, part, pad, schComponent, schEntry);
  if (schComponent != 0 && schEntry != 0) {
    error = 0;
    return;
  }
  int32_t gate = 0;
  SymbolEntryRecord entry;
  // Searched again because FindSchematicPin clears its outputs when the gate is not placed, which
  // loses the gate number and the entry.
  FindGatePin(component.partId, part, pad, gate, schEntry, entry);
  const std::string partName = frame::ReadCString(part.name);
  const std::string componentName = frame::ReadCString(component.name);
  if (schEntry < 1 || gate < 1) {
    int32_t notSupply = 1;
    std::string supplyNet;
    FindSupplyPinName(notSupply, component.partId, part, pad, supplyNet);
    // A supply pin belongs to no gate and passes silently; other pads are reported. Both end with
    // error 0 and no schematic pin.
    if (notSupply != 0)
      frame::ReportError(
          29, partName + frame::GetMessageText(" Comp: ", "99454") + componentName + "," + rt::Str(pad));
    schComponent = schEntry = 0;
    error = 0;
    return;
  }
  DeviceGroupRecord group;
  if (D_ReadGroup(component.partId, gate, group) == 0) {
    frame::ReportError(18, partName + "/" + rt::Str(gate));
    return;
  }
  const std::string symbolName = frame::ReadCString(group.symbolName);
  int32_t symbolError = 1, symbol = 0, libraryIndex = 0;
  std::string source;
  FindOrLoadSymbol(symbolError, kSchematicSymbol, symbolName, symbol, source, libraryIndex);
  if (symbolError != 0) {
    frame::ReportError(6, symbolName);
    return;
  }
  std::vector<GateInfoRecord>& rows = Components().gateInfoList;
  // Row 0 is a filler and row 1 is the request. The list is resized before the reference is taken,
  // since resizing could invalidate it.
  rows.assign(2, GateInfoRecord{});
  GateInfoRecord& row = rows[1];
  row.status = 1;
  ReadCurrentPage(row.x, row.y);
  row.symbolId = symbol;
  row.symbolName = symbolName;
  row.partId = component.partId;
  row.partName = partName;
  row.layoutComponentId = componentId;
  row.gateNumber = gate;
  row.itemMask = 1;
  row.partGateText = partName + "," + frame::ReadCString(group.gateName);
  row.name = componentName;
  int32_t createError = 1;
  CreateSchematicComponent(createError, row);
  // CreateSchematicComponent hands back the new id in the row, so an id of 0 counts as failure
  // too.
  if (createError != 0 || row.id == 0) return;
  schComponent = row.id;
  bool stored = false;
  // Fills the first empty slot that accepts the id, and a new slot is added only when none does.
  for (int32_t slot = 1; slot <= component.gateCount && !stored; ++slot)
    if (L_GetSchCompId(componentId, slot) == 0) stored = L_ChangeSchCompId(componentId, slot, row.id) != 0;
  if (!stored && L_AddSchCompId(componentId, row.id) == 0) {
    frame::ReportError(17, rt::Trim(componentName) + "/" + rt::Trim(row.partGateText.view()));
    // Without a link the layout component could not find the new one again, so it is deleted.
    OM_Delete(DB_SchCompMap(), row.id);
    schComponent = 0;
    return;
  }
  error = 0;
}

}  // namespace layed
