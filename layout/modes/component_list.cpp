/*
 * Creates components from typed entries and rewrites the places of components chosen by a box,
 * both through the shared ComponentList() exchange. A caller sets its text and flags, ShowList
 * runs the dialog, and the accepted entries are read back. For creation, PrepareEntry fills the
 * template and gate rows in Components(), from which CreateLayoutComponent makes each component.
 * For editing, the selected components are written as lines, and the entries coming back are
 * matched to components by name. Tear drop ends must be read before the first component moves,
 * because the lost drops are worked out from them at the end.
 */
#include "layout/modes/component_list.h"

#include <array>
#include <string>
#include <vector>

#include "frame/display_unit.h"
#include "frame/error_table.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "layout/data/component_list_exchange.h"
#include "layout/data/component_ops.h"
#include "layout/data/components.h"
#include "layout/data/libraries.h"
#include "layout/data/tear_drop_ends.h"
#include "layout/editing/command_state.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kSelected = 256;
// Indexed by the coordinate mode, 0 to 3; the letter closes each written line.
const char kModeLetters[] = "ABRV";

std::array<int32_t, 2> Datum() {
  UpdateBoardFrame();
  return {Board().boardFrame[0], Board().boardFrame[1]};
}

// A length in the display unit, its decimal comma a point. Two more
// decimals than the display shows where needed (an inch to 7, a millimetre
// to 5): each step below one database unit, so that a line left as it is
// reads back as the place it was written from.
std::string Length(int32_t value) {
  // With a factor of 1 and five decimals, 1234567 database units are written as 12.34567.
  const size_t u = frame::DisplayUnitIndex();
  std::string text =
      rt::Format(value / 100000.0 * frame::Defaults().unitFactor[u], frame::Formats().unitFormat[u] + "##");
  // Commas separate the fields of a line, so a decimal comma would split one number into two.
  const size_t comma = text.find(',');
  if (comma != std::string::npos) text[comma] = '.';
  return text;
}

// The old result is cleared first, so entries of an earlier dialog cannot pass for new ones.
// Without a show callback accepted stays false, and an emptied text counts as a refusal too.
bool ShowList() {
  ComponentListExchange& list = ComponentList();
  list.accepted = false;
  list.entries.clear();
  if (list.show) list.show();
  return !list.text.empty() && list.accepted;
}

// The template of a creation entry; false when the entry is skipped.
bool PrepareEntry(const ComponentListEntry& e) {
  ComponentState& s = Components();
  ComponentInfoRecord& info = s.currentComponentInfo;
  // Row 0 is a placeholder, so that gate g stands at index g. Clearing the part fields as well
  // keeps a package entry from inheriting the part of the entry before it.
  s.gateInfoList.assign(1, GateInfoRecord{});
  info.partId = 0;
  info.partName = "";
  info.gateCount = 0;
  if (e.kind == kListPackage) {
    info.packageId = e.id;
    info.packageName = frame::ReadCString(O_GetName(S_Symbol(e.id)));
    return true;
  }
  const std::string partName = frame::ReadCString(O_GetName(D_Device(e.id)));
  info.partId = e.id;
  info.partName = partName;
  DeviceRecord part;
  if (D_ReadDevice(e.id, part) == 0) {
    frame::ReportError(2, partName);
    return false;
  }
  // Only the first word of the package text is the package's name.
  const std::string packageName = frame::GetFirstWord(frame::ReadCString(part.packageText));
  int32_t error = 0, id = 0;
  FindSymbolByName(error, kPackage, id, packageName);
  if (error != 0) {
    frame::ReportError(6, packageName);
    return false;
  }
  info.packageId = id;
  info.packageName = packageName;
  for (int32_t g = 1; g <= part.gateCount; ++g) {
    DeviceGroupRecord group;
    // Groups are numbered from 1. One unreadable group or missing symbol drops the whole entry;
    // the rows already added are cleared by the next call.
    if (D_ReadGroup(e.id, g, group) < 1) {
      frame::ReportError(14, partName);
      return false;
    }
    const std::string symbolName = frame::ReadCString(group.symbolName);
    int32_t symbol = 0;
    FindSymbolByName(error, kSchematicSymbol, symbol, symbolName);
    if (error != 0) {
      frame::ReportError(6, symbolName);
      return false;
    }
    GateInfoRecord row;
    row.symbolId = symbol;
    row.symbolName = symbolName;
    row.partId = e.id;
    row.partName = partName;
    row.gateNumber = g;
    row.partGateText = partName + "," + frame::ReadCString(group.gateName);
    s.gateInfoList.push_back(row);
  }
  // The placeholder row is not a gate: four groups give five rows and a count of 4.
  info.gateCount = static_cast<int32_t>(s.gateInfoList.size()) - 1;
  return true;
}

}  // namespace

void CreateComponentsFromList() {
  ComponentListExchange& list = ComponentList();
  list.text = "\r\n@END\r\n";
  list.creationList = true;
  list.coordinateMode = kListAbsolute;
  if (!ShowList()) return;
  for (const ComponentListEntry& e : list.entries) {
    if (!PrepareEntry(e)) continue;
    ComponentInfoRecord& info = Components().currentComponentInfo;
    info.id = 0;
    info.name = frame::GetFirstWord(e.name);
    info.x = e.x;
    info.y = e.y;
    info.rotation = e.rotation;
    info.status = 1;
    info.itemMask = 1;
    int32_t error = 0;
    CreateLayoutComponent(error, info, 1);
    const int32_t id = info.id;
    info.id = 0;  // the template asks for a new id again
    if (error != 0) continue;
    OpenView();
    L_DrawComponent(id);
    CloseView();
  }
}

void EditSelectedComponentsAsText() {
  ComponentListExchange& list = ComponentList();
  list.text.clear();
  const std::array<int32_t, 2> datum = Datum(), reference = ListReferencePoint();
  const CommandFlags& c = Command();
  int32_t error = 0;
  SelectComponentsInRect(error, c.AnchorPoint[0], c.AnchorPoint[1], c.BoxDiagonal);
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  // The mode indexes kModeLetters below, so a value outside 0 to 3 falls back to 0.
  const int32_t mode = list.coordinateMode >= 0 && list.coordinateMode <= 3 ? list.coordinateMode : 0;
  // The search moves the cursor on, so a component that cannot be read is passed over by a plain
  // continue; id 0 ends the walk.
  for (int32_t id = OM_SearchMask(map, cursor, kSelected, kSelected); id != 0;
       id = OM_SearchMask(map, cursor, kSelected, kSelected)) {
    std::string name;
    ReadComponentRecord(error, 1, id, name);
    if (error != 0) continue;
    const LayoutComponentRecord& r = Components().currentComponent;
    std::array<int32_t, 2> at{r.x, r.y};
    // With the datum at x 1000000, a component at x 1500000 is listed at 500000.
    if (mode == kListBoardDatum) at = {r.x - datum[0], r.y - datum[1]};
    if (mode == kListReference) at = {r.x - reference[0], r.y - reference[1]};
    // In vector mode a line holds a displacement, so an untouched component is listed as 0, 0.
    if (mode == kListVector) at = {0, 0};
    // Rotation is kept in thousandths: 90000 is written as 90.
    list.text += name + "," + Length(at[0]) + "," + Length(at[1]) + "," + rt::Str(r.rotation / 1000.0) + "," +
                 kModeLetters[mode] + "\r\n";
  }
  list.text += "@END\r\n";
  // The selection bit is cleared before the dialog opens, so a refused list leaves nothing marked.
  OM_MaskAll(map, 0, kSelected);
  list.creationList = false;
  if (!ShowList()) return;
  std::vector<int32_t> listed;
  for (const ComponentListEntry& e : list.entries)
    if (const int32_t id = FindComponentByName(1, e.name); id != 0) listed.push_back(id);
  const std::vector<TearDropEnd> ends = ReadComponentTearDropEnds(listed);
  for (const ComponentListEntry& e : list.entries) {
    const int32_t id = FindComponentByName(1, e.name);
    std::string name;
    if (id == 0) continue;
    ReadComponentRecord(error, 1, id, name);
    if (error != 0) continue;
    // A copy of the whole record, of which only place and rotation change. The entry's coordinates
    // are taken as board positions, whatever mode the lines were written in: no datum or reference
    // is added here.
    LayoutComponentRecord r = Components().currentComponent;
    r.x = e.x;
    r.y = e.y;
    r.rotation = e.rotation;
    OpenView();
    // Erased while it still has the old placement, and drawn again only after the new one is set.
    EraseComponent(id);
    SetComponentPlacement(id, r);
    RedrawComponent(id);
    CloseView();
  }
  // The drops of the pins' segments the new places stretched go.
  OpenView();
  DeleteLostTearDrops(ends);
  CloseView();
}

}  // namespace layed
