/*
 * Fills the shared component template and its gate rows from a part, or from a package alone. Each
 * part, package or symbol is found or loaded by name, and its id is settled before the template
 * takes it, so no temporary id gets in. The package is resolved before the gates, and a failure
 * there ends the work.
 */
#include "layout/modes/component_templates.h"

#include "frame/error_table.h"
#include "frame/text_routines.h"
#include "layout/data/components.h"
#include "layout/data/libraries.h"
#include "platform/kernel.h"

namespace layed {

namespace {

// A part or symbol loaded under a temporary id takes its final id.
int32_t Settle(int32_t map, int32_t id) {
  // Negative ids are the temporary ones. A change that yields no positive id returns 0, which the
  // callers treat as a failure.
  if (id >= 0) return id;
  const int32_t settled = OM_ChangeId(map, id, 0);
  return settled > 0 ? settled : 0;
}

void FindPackage(int32_t& error, const std::string& name, ComponentInfoRecord& info) {
  int32_t id = 0, index = 0;
  std::string source;
  FindOrLoadSymbol(error, kPackage, name, id, source, index);
  if (error != 0) {
    frame::ReportError(6, name);
    return;
  }
  id = Settle(DB_SymbMap(), id);
  if (id == 0) {
    frame::ReportError(12, name);
    error = 1;
    return;
  }
  info.packageId = id;
  info.packageName = name;
}

}  // namespace

void PrepareComponentTemplate(int32_t& error, const std::string& part, const std::string& package) {
  ComponentState& s = Components();
  ComponentInfoRecord& info = s.currentComponentInfo;
  // Row 0 is a placeholder; gate g goes to index g.
  s.gateInfoList.assign(1, GateInfoRecord{});
  info.partId = 0;
  info.partName = "";
  info.gateCount = 0;
  if (part.empty() || part == "none") {
    FindPackage(error, package, info);
    return;
  }
  int32_t id = 0, index = 0;
  std::string source;
  FindOrLoadPart(error, part, id, source, index);
  if (error != 0) {
    frame::ReportError(1, part);
    return;
  }
  id = Settle(DB_DeviceMap(), id);
  // Preset to failure for the two returns below, which set no error of their own.
  error = 1;
  if (id == 0) {
    frame::ReportError(13, part);
    return;
  }
  info.partId = id;
  info.partName = part;
  DeviceRecord d;
  if (D_ReadDevice(id, d) == 0) {
    frame::ReportError(2, part);
    return;
  }
  const int32_t groups = d.gateCount;
  FindPackage(error, frame::GetFirstWord(frame::ReadCString(d.packageText)), info);
  if (error != 0) return;
  for (int32_t g = 1; g <= groups; ++g) {
    DeviceGroupRecord group;
    if (D_ReadGroup(id, g, group) == 0) {
      frame::ReportError(14, part);
      error = 1;
      return;
    }
    const std::string gateName = frame::ReadCString(group.gateName);
    const std::string symbolName = frame::ReadCString(group.symbolName);
    int32_t symbol = 0;
    FindOrLoadSymbol(error, kSchematicSymbol, symbolName, symbol, source, index);
    if (error != 0) {
      frame::ReportError(6, symbolName);
      return;
    }
    symbol = Settle(DB_SymbMap(), symbol);
    if (symbol == 0) {
      // The gates made so far are kept; the component is made with them.
      frame::ReportError(12, symbolName);
      break;
    }
    GateInfoRecord row;
    row.symbolId = symbol;
    row.symbolName = symbolName;
    row.partId = id;
    row.partName = part;
    row.gateNumber = g;
    row.partGateText = part + "," + gateName;
    s.gateInfoList.push_back(row);
  }
  // The placeholder is not counted. If the second of three symbols cannot be settled, the count is
  // 1 and error is still 0.
  info.gateCount = static_cast<int32_t>(s.gateInfoList.size()) - 1;
  error = 0;
}

}  // namespace layed
