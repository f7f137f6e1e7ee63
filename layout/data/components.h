// The editor's records of a layout component and of its gate slots, with
// every name resolved, and the routines that read them from the kernel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel_records.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

struct ComponentInfoRecord {
  int32_t id = 0;  // 0 asks L_CreateComponent for a new id
  int32_t status = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t rotation = 0;
  int32_t packageId = 0;
  rt::FixedStr<15> packageName;
  int32_t partId = 0;
  rt::FixedStr<15> partName;
  int32_t itemMask = 0;
  int32_t gateCount = 0;
  rt::FixedStr<15> name;
};

struct GateInfoRecord {
  int32_t id = 0;  // 0 asks C_CreateComponent for a new id
  int32_t status = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t symbolId = 0;
  rt::FixedStr<15> symbolName;
  int32_t partId = 0;
  rt::FixedStr<15> partName;
  int32_t layoutComponentId = 0;
  int32_t gateNumber = 0;
  int32_t pageId = 0;     // copied from the schematic record
  int32_t reserved9 = 0;  // copied from the schematic record
  int32_t rotation = 0;
  int32_t itemMask = 0;
  rt::FixedStr<30> partGateText;
  rt::FixedStr<15> name;
};

struct ComponentState {
  // Rows 1..n, one per gate slot of the component last read; row 0 unused.
  std::vector<GateInfoRecord> gateInfoList{GateInfoRecord{}};
  SchematicComponentRecord currentSchComponent;
  SchematicComponentRecord savedSchComponent;
  // The component last read and a copy taken then, to compare or undo.
  LayoutComponentRecord currentComponent;
  LayoutComponentRecord savedComponent;
  ComponentInfoRecord currentComponentInfo;
  // The component text being edited.
  ItemRecord currentCompText;
  ItemRecord savedCompText;
  // The pick point (kept with the trace picks) as taken before conversion.
  int32_t pickPointCopy[2] = {0, 0};
};
ComponentState& Components();

// Reads the layout component into `record` and fills `info`; with gate slots
// it rebuilds the gate list (an empty or unreadable slot leaves a zero row).
// False, and nothing changed, when the component cannot be read.
bool ReadComponentInfo(int32_t componentId, LayoutComponentRecord& record, ComponentInfoRecord& info);

// Fills `info` from a schematic component already read into `record`.
void ReadSchCompInfo(int32_t schematicId, const SchematicComponentRecord& record, GateInfoRecord& info);

// The id of the layout component (kind 1) or schematic component (any
// other kind) of that name; 0 when there is none.
int32_t FindComponentByName(int32_t kind, const std::string& name);
// As above with error 0 when found, else error 1 and id 0.
void FindComponentByName(int32_t& error, int32_t kind, int32_t& id, const std::string& name);

}  // namespace layed
