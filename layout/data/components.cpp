/*
 * Turns the kernel's numeric component records into editor records with names, and finds
 * components by name. ReadComponentInfo handles the layout component and calls ReadSchCompInfo for
 * each gate slot it can read, leaving the rows in the shared ComponentState. Those rows then serve
 * the routines that rename or create gates, so reading another component with gates replaces them.
 */
#include "layout/data/components.h"

#include <string>

#include "frame/text_routines.h"
#include "platform/kernel.h"

namespace layed {

ComponentState& Components() {
  static ComponentState state;
  return state;
}

namespace {

constexpr const char* kNone = "none";

// The part's id and name; id 0 and "none" when there is no such part.
void ResolvePart(int32_t partId, int32_t& id, rt::FixedStr<15>& name) {
  // When the part is not found, the info shows id 0 while the record keeps its own number.
  const int32_t handle = partId == 0 ? 0 : D_Device(partId);
  id = handle == 0 ? 0 : partId;
  name = handle == 0 ? std::string(kNone) : frame::ReadCString(O_GetName(handle));
}

}  // namespace

bool ReadComponentInfo(int32_t componentId, LayoutComponentRecord& record, ComponentInfoRecord& info) {
  if (L_ReadComponent(componentId, record) == 0) return false;
  info.id = componentId;
  info.status = record.status;
  info.x = record.x;
  info.y = record.y;
  info.rotation = record.rotation;
  info.packageId = record.packageId;
  info.packageName =
      record.packageId == 0 ? std::string(kNone) : frame::ReadCString(O_GetName(S_Symbol(record.packageId)));
  ResolvePart(record.partId, info.partId, info.partName);
  info.itemMask = record.itemMask;
  info.gateCount = record.gateCount;
  info.name = frame::ReadCString(record.name);
  if (record.gateCount > 0) {
    ComponentState& s = Components();
    // One row more than there are gates, as row 0 is unused: four gates make rows 0 to 4. Fresh
    // rows matter because ReadSchCompInfo leaves symbolName alone when there is no symbol.
    s.gateInfoList.assign(static_cast<size_t>(record.gateCount) + 1, GateInfoRecord{});
    for (int32_t slot = 1; slot <= record.gateCount; ++slot) {
      const int32_t gate = L_GetSchCompId(componentId, slot);
      // Each gate passes through currentSchComponent, which afterwards holds the last one read;
      // savedSchComponent is not touched.
      if (gate != 0 && C_ReadComponent(gate, s.currentSchComponent) != 0)
        ReadSchCompInfo(gate, s.currentSchComponent, s.gateInfoList[static_cast<size_t>(slot)]);
    }
  }
  return true;
}

void ReadSchCompInfo(int32_t schematicId, const SchematicComponentRecord& record, GateInfoRecord& info) {
  info.id = schematicId;
  info.status = record.status;
  info.x = record.x;
  info.y = record.y;
  info.symbolId = record.symbolId;
  if (record.symbolId != 0) info.symbolName = frame::ReadCString(O_GetName(S_Symbol(record.symbolId)));
  ResolvePart(record.partId, info.partId, info.partName);
  info.layoutComponentId = record.layoutComponentId;
  info.gateNumber = record.gateNumber;
  info.pageId = record.pageId;
  info.reserved9 = record.reserved9;
  info.rotation = record.rotation;
  info.itemMask = record.itemMask;
  DeviceGroupRecord group;
  // Tests the resolved id, so no group is read for a part that was not found.
  const std::string gateName = info.partId != 0 && D_ReadGroup(info.partId, record.gateNumber, group) != 0
                                   ? frame::ReadCString(group.gateName)
                                   : std::string();
  // Part "7400" with gate "A" gives "7400,A"; without a part the text is "none,".
  info.partGateText = rt::Trim(info.partName.view()) + "," + gateName;
  // The gate's description text, when it has one, stands for part and gate.
  const int32_t description = OA_SearchMask(C_CompTextArray(schematicId), 1, 4);
  ItemRecord text;
  if (description != 0 && I_ReadItem(C_CompText(schematicId, description), text) == KRN_ITEM_TEXT)
    info.partGateText = frame::ReadCString(text.text);
  info.name = frame::ReadCString(record.name);
}

int32_t FindComponentByName(int32_t kind, const std::string& name) {
  // Any kind other than 1 searches the schematic components.
  return OM_FindName(kind == 1 ? DB_LayCompMap() : DB_SchCompMap(), name.c_str());
}

void FindComponentByName(int32_t& error, int32_t kind, int32_t& id, const std::string& name) {
  id = FindComponentByName(kind, name);
  error = id == 0 ? 1 : 0;
}

}  // namespace layed
