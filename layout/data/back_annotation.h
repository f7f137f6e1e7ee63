// The schematic side of a layout pad: the gate of the component's part that
// holds the pad, the schematic component packed for that gate (created on
// the current page when the gate is not placed yet) and its pin's entry.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel_records.h"

namespace layed {

void FindSupplyPinName(int32_t& error, int32_t partId, const DeviceRecord& part, int32_t pad,
                       std::string& name);
// The first gate whose pins hold the pad and the entry of the pin's name on
// its symbol (loaded from the libraries when the design lacks it); gate 0
// when no gate holds the pad.
void FindGatePin(int32_t partId, const DeviceRecord& part, int32_t pad, int32_t& gate, int32_t& schEntry,
                 SymbolEntryRecord& entry);
void FindSchematicPin(int32_t componentId, const LayoutComponentRecord& component, int32_t partId,
                      const DeviceRecord& part, int32_t pad, int32_t& schComponent, int32_t& schEntry);
// error 0: the outputs hold the pad's schematic side (0, 0 for none).
void ResolveSchematicPin(int32_t& error, int32_t componentId, const LayoutComponentRecord& component,
                         int32_t pad, int32_t& schComponent, int32_t& schEntry);

}  // namespace layed
