/*
 * Holds the one set of density settings and moves it between memory and the design file. Loading
 * takes the stored object if it can be parsed and otherwise builds defaults from the shown layers,
 * the clearance check's settings and the net list. Net widths are kept by name and matched to net
 * ids only when needed, so each use looks the names up again. Saving writes a complete new object
 * before the old one is removed.
 */
#include "layout/verify/density_settings.h"

#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "frame/display_unit.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/nets.h"
#include "layout/verify/clearance_setup.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/controls/controls_list.h"

namespace layed {

namespace {

constexpr int32_t kPowerNetFlag = 2;
constexpr double kPowerNetWidth = 40640;   // 16 mil
constexpr double kSignalNetWidth = 20320;  // 8 mil
constexpr int32_t kFirstCopperLayer = 2;
constexpr int32_t kLastCopperLayer = 29;
// A new object is written under this name before the old one goes.
constexpr const char* kDensityObjectDraft = "@@DENSDATA.NEW";

int32_t NetIdByName(const std::string& name) {
  int32_t error = 0, net = 0;
  // Names from the width table are padded with blanks, which must go before the lookup. Callers
  // read 0 as no such net.
  FindNetByName(error, net, rt::Trim(name));
  return error == 0 ? net : 0;
}

// An entry in name order for every net but those given: 40,640 for a
// power net, 20,320 otherwise.
std::vector<NetWidthEntry> DefaultNetWidths(const std::unordered_set<int32_t>& except) {
  std::vector<std::string> names;
  const int32_t nets = DB_NetMap();
  int32_t cursor = OM_GetFirst(nets);
  // The search moves the cursor on and yields 0 at the end. All names are gathered and sorted
  // first, and the entries are then built in that order.
  for (int32_t id = OM_SearchMask(nets, cursor, 0, 0); id != 0; id = OM_SearchMask(nets, cursor, 0, 0))
    if (id > 0 && except.count(id) == 0) names.push_back(frame::ReadCString(O_GetName(OM_Object(nets, id))));
  rt::ListControl::SortLikeList(names);
  std::vector<NetWidthEntry> widths;
  for (const std::string& name : names) {
    // The lookup uses the name as cut to the field length, the same form a saved table will hold.
    // The width stays 0 if that name finds no net or the net cannot be read.
    NetWidthEntry e{NetNameField(name), 0};
    NetRecord net;
    const int32_t id = NetIdByName(e.name);
    if (id != 0 && N_ReadNet(id, net) != 0)
      e.width = (net.status & kPowerNetFlag) != 0 ? kPowerNetWidth : kSignalNetWidth;
    widths.push_back(std::move(e));
  }
  return widths;
}

}  // namespace

DensitySettings& Density() {
  static DensitySettings settings;
  return settings;
}

int32_t CountDensityLayers(int32_t mask) {
  int32_t n = 0;
  // Bits outside the copper layers do not count: mask 13 has bits 0, 2 and 3 set and gives 2.
  for (int32_t layer = kFirstCopperLayer; layer <= kLastCopperLayer; ++layer) n += (mask >> layer) & 1;
  return n;
}

int32_t DensityCellSize(int32_t button) {
  static constexpr std::array<double, 3> kInch{0.2, 0.1, 0.05};
  static constexpr std::array<double, 3> kMillimetre{5.08, 2.54, 1.27};
  // Any button outside 0 to 2 is taken as the first, the coarsest cell.
  const size_t b = static_cast<size_t>(button < 0 || button > 2 ? 0 : button);
  const frame::DefaultSettings& d = frame::Defaults();
  const size_t unit = frame::DisplayUnitIndex();
  // The factor is display units per millimetre, with a fallback when the defaults hold none.
  // Button 0 in inches gives 0.2 / (1 / 25.4) = 5.08 mm, times 100000 is 508000, the same cell as
  // 5.08 in millimetres.
  const double factor = d.unitFactor[unit] > 0 ? d.unitFactor[unit] : (unit == 0 ? 1 / 25.4 : 1.0);
  const double perMm = d.unitsPerMm > 0 ? d.unitsPerMm : 100000;
  return static_cast<int32_t>(rt::Round((unit == 0 ? kInch[b] : kMillimetre[b]) / factor * perMm));
}

void AssignNetWidths(std::vector<DensitySegment>& segments, const std::vector<NetWidthEntry>& table) {
  // Resolving the names into a map first means one lookup per table entry instead of one per
  // segment. If two entries name the same net, the later one wins. Segments whose net is not in
  // the table keep the width they had.
  std::unordered_map<int32_t, int32_t> widths;
  for (const NetWidthEntry& e : table)
    if (const int32_t net = NetIdByName(e.name); net != 0) widths[net] = rt::ClampLng(e.width);
  for (DensitySegment& s : segments)
    if (const auto w = widths.find(s.netId); w != widths.end()) s.width = w->second;
}

void LoadDensityData() {
  DensitySettings& s = Density();
  const int32_t files = DB_FileMap();
  const int32_t id = OM_FindName(files, kDensityObjectName);
  if (id == 0) {
    SetDefaultDensitySettings();
    FillDefaultNetWidths();
    return;
  }
  std::string bytes(static_cast<size_t>(std::max(F_GetLength(id), 0)), '\0');
  F_Seek(id, 0, 0);
  // Cut to what was really read, so a failed or short read reaches the parser as a shorter object
  // and not as trailing zeros.
  bytes.resize(
      static_cast<size_t>(std::max(F_Read(id, bytes.data(), static_cast<int32_t>(bytes.size())), 0)));
  const std::optional<StoredDensityData> data = ParseDensityData(bytes);
  if (!data) {
    // A damaged object is removed, so the next load takes the path for a missing one.
    OM_Delete(files, id);
    SetDefaultDensitySettings();
    FillDefaultNetWidths();
    return;
  }
  s.TraceClearance = data->traceClearance;
  s.LayerMask = data->layerMask;
  s.LayerCount = CountDensityLayers(s.LayerMask);
  s.NetWidths.clear();
  std::unordered_set<int32_t> stored;
  for (const NetWidthEntry& e : data->widths)
    if (const int32_t net = NetIdByName(e.name); net != 0) {
      // Entries whose net no longer exists are dropped here, and the next save leaves them out of
      // the object.
      s.NetWidths.push_back(e);
      stored.insert(net);
    }
  // A net made or renamed since the object was written gets the default
  // width, and a line in the setup dialog to change it.
  for (NetWidthEntry& e : DefaultNetWidths(stored)) s.NetWidths.push_back(std::move(e));
  // The cell size is not part of the stored object, so each load starts with the first button's
  // size.
  s.CellSize = DensityCellSize(0);
}

bool SaveDensityData() {
  const DensitySettings& s = Density();
  const std::string bytes = SerializeDensityData({s.TraceClearance, s.LayerMask, s.NetWidths});
  const int32_t files = DB_FileMap();
  const int32_t draft = F_CreateFile(0, kDensityObjectDraft);
  if (draft == 0) return false;
  F_Seek(draft, 0, 0);
  if (F_Write(draft, bytes.data(), static_cast<int32_t>(bytes.size())) !=
      static_cast<int32_t>(bytes.size())) {
    // The old object has not been touched yet, so a failed write costs only the draft.
    OM_Delete(files, draft);
    return false;
  }
  // Removes every object of that name so the rename meets none. The break keeps a refused delete
  // from looping forever on the same object.
  for (int32_t old = OM_FindName(files, kDensityObjectName); old != 0;
       old = OM_FindName(files, kDensityObjectName))
    if (OM_Delete(files, old) == 0) break;
  return O_Rename(F_File(draft), kDensityObjectName) != 0;
}

void SetDefaultDensitySettings() {
  DensitySettings& s = Density();
  // The mask is built before the count taken from it. Net widths are not touched here, so callers
  // that want full defaults also call FillDefaultNetWidths.
  s.LayerMask = 0;
  for (int32_t layer = kFirstCopperLayer; layer <= kLastCopperLayer; ++layer)
    if (frame::LayerTable()[static_cast<size_t>(layer)].Shown != 0) s.LayerMask |= int32_t{1} << layer;
  s.LayerCount = CountDensityLayers(s.LayerMask);
  s.CellSize = DensityCellSize(0);
  s.TraceClearance = ReadCheckSettings().TraceToTraceGap;
}

void FillDefaultNetWidths() { Density().NetWidths = DefaultNetWidths({}); }

}  // namespace layed
