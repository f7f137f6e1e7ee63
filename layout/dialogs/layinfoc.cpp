/*
 * Shows the objects of one design map in a sorted list and, for the one clicked, its details in a
 * grid beside it. ShowInformationList stores the map kind before it builds the form, and MapKind
 * then steers the column layout, the list and the choice of Show method. The Show methods look the
 * object up by name, clear the grid and append rows through AddRow and Cell. What they write must
 * therefore match the columns LayOutInfoGrid set up for that kind. Failures go to the profile's
 * report function.
 */
#include "layout/dialogs/layinfoc.h"

#include <string>
#include <vector>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/error_table.h"
#include "frame/messages.h"
#include "frame/text_routines.h"
#include "layout/data/components.h"
#include "layout/data/grid_names.h"
#include "layout/data/libraries.h"
#include "layout/data/nets.h"
#include "layout/dialogs/dialog_fields.h"
#include "platform/kernel.h"
#include "platform/kernel_node_view.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int16_t kLeft = 0, kRight = 1, kCentre = 2;
constexpr int32_t kConnectedInLayout = 4;
// These two test a node's status, one bit for each side: 6 means connected in both, 4 in the
// layout only.
constexpr int32_t kConnectedInSchematic = 2;
// These test a net's status; the values coincide with the node bits above but the fields are
// different ones.
constexpr int32_t kPowerNet = 2, kNamedNet = 4;
// Measured by TextWidth to size the name columns. As a namespace constant it outlives the Column
// records that point into it.
const std::string kNameSample(15, 'B');

// The header and number go to GetMessageText together; sample is never displayed and only gives
// the column its width.
struct Column {
  const char* header;
  const char* number;
  const char* sample;
  int16_t alignment;
};

struct MapList {
  const char* caption;
  const char* number;
  int32_t (*map)();
  int32_t value, mask;  // the objects listed
};

// Indexed by map kind minus 1, so the order has to follow the kind numbers. Packages and symbols
// come from the same DB_SymbMap and are told apart only by value and mask.
const MapList kMaps[] = {
    {"Component Map", "99464", DB_LayCompMap, 0, 0}, {"Part Map", "99553", DB_DeviceMap, 0, 0},
    {"Package Map", "99818", DB_SymbMap, 2, 2},      {"Symbol Map", "991159", DB_SymbMap, 1, 3},
    {"Net Map", "99922", DB_NetMap, 0, 0},           {"Bus Map", "99266", DB_BusMap, 0, 0},
};

std::string ObjectName(int32_t handle) { return frame::ReadCString(O_GetName(handle)); }

std::string Connected(int32_t status, int32_t bit) { return (status & bit) != 0 ? "C" : "UnC"; }

}  // namespace

// Kept outside the form because it has to be set before the form exists.
int32_t& InfoMapKind() {
  static int32_t kind = 0;
  return kind;
}

const InfoListProfile& LayoutInfoListProfile() {
  static const InfoListProfile profile{"LAYINFOC",
                                       kBusMap,
                                       "none/",
                                       "none",
                                       "991037",
                                       {60, 60, 735, 195},
                                       {60, 300, 3195, 1620},
                                       {3360, 60, 0, 2175},
                                       {900, 1920, 2355, 495},
                                       {90, 210, 2175, 225},
                                       {30, 2100, 855, 315},
                                       [](InfoFailure failure, const std::string& name) {
                                         // The failure's enum value is the index, so the codes
                                         // must stay in the order of InfoFailure.
                                         static const int32_t codes[] = {1, 6, 23, 24, 25, 26};
                                         frame::ReportError(codes[static_cast<int>(failure)], name);
                                       }};
  return profile;
}

LAYINFOC::LAYINFOC(const InfoListProfile& profile) : rt::Form(profile.formName), profile_(profile) {
  SetCaption("");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetKeyPreview(true);
  // The designed client area of 5430 by 2505 twips inside its border.
  Move(0, 0, 5430, 2505 + 435);
  const Twips& l = profile.label1;
  const Twips& b = profile.list;
  // The width in this rectangle is not used: the grid gets a provisional 2000 until LayOutInfoGrid
  // computes the real one.
  const Twips& g = profile.info;
  const Twips& f = profile.statusFrame;
  const Twips& s = profile.status;
  const Twips& c = profile.close;
  frame::PlaceControls({
      {Label1, "Item(s):", "99792", l.left, l.top, l.width, l.height},
      {F_Items, "", "", 840, 60, 915, 195},
      {F_List, nullptr, "", b.left, b.top, b.width, b.height},
      {F_Info, nullptr, "", g.left, g.top, 2000, g.height},
      {F_SinfoF, "", "", f.left, f.top, f.width, f.height},
      {F_Sinfo, "", "", s.left, s.top, s.width, s.height},
      {F_Return, "Close", "99422", c.left, c.top, c.width, c.height},
  });
  F_List.SetSorted(true);
  F_List.SetColumns(2);
  F_Sinfo.SetForeColor(0xFFFF);    // yellow
  F_Sinfo.SetBackColor(0x800000);  // blue
  F_Return.SetDefault(true);
  F_Return.SetCancel(true);
  frame::ConnectModalDialog(
      *this,
      [this] {
        // Runs before the list is filled, so the grid has its columns before any click can write
        // to it.
        LayOutInfoGrid();
        FillMapList();
      },
      [] {});
  PlaceUnderMainWindow(*this);
  F_List.Click.connect([this] {
    if (F_List.ListIndex() < 0) return;
    // The list is sorted, so a row's index says nothing about the object's place in its map; the
    // name is what the handlers search for.
    const std::string name = F_List.List(F_List.ListIndex());
    switch (MapKind()) {
      case kComponentMap: ShowComponentInfo(name); break;
      case kPartMap: ShowPartInfo(name); break;
      case kPackageMap: ShowPackageInfo(name); break;
      case kSymbolMap: ShowSymbolInfo(name); break;
      case kNetMap: ShowNetInfo(name); break;
      case kBusMap: ShowBusInfo(name); break;
      default: break;
    }
  });
  F_Return.Click.connect([this] { Hide(); });
}

// Returns 0 for a kind below 1 or above the profile's last one. Callers treat 0 as no map, which
// keeps the index into kMaps in range.
int32_t LAYINFOC::MapKind() const {
  const int32_t kind = InfoMapKind();
  return kind >= 1 && kind <= profile_.lastKind ? kind : 0;
}

// Leaves the header and one blank row. That row survives the shrinking with its old text, so its
// cells are emptied one by one.
void LAYINFOC::ClearInfoGrid() {
  F_Info.SetRows(2);
  for (int32_t c = 0; c < F_Info.Cols(); ++c) F_Info.SetTextMatrix(1, c, "");
  row_ = 0;
  F_Info.SetRow(0);
  F_Sinfo.SetCaption("");
}

// Sets up the columns for the current kind, then sizes the grid and the form to fit them. The
// status frame is shown only for kinds that give it a caption: components and nets.
void LAYINFOC::LayOutInfoGrid() {
  const Column pin{"Pin", profile_.pinHeaderNumber, "sPins", kRight};
  const Column status{"Status", "991257", "sStatuss", kCentre};
  const Column component{"Component", "99460", kNameSample.c_str(), kLeft};
  std::vector<Column> columns;
  const char* statusCaption = nullptr;
  const char* statusNumber = "";
  switch (MapKind()) {
    case kComponentMap:
      columns = {pin, {"Net", "99920", kNameSample.c_str(), kLeft}, status};
      statusCaption = "Part/Package: ";
      statusNumber = "99561";
      break;
    case kPartMap: columns = {component, status}; break;
    case kNetMap:
      columns = {{"LComponent", "99823", kNameSample.c_str(), kLeft},
                 pin,
                 status,
                 {"SComponent", "991443", kNameSample.c_str(), kLeft},
                 {"Entry", "99656", "sEntrys", kRight},
                 status};
      statusCaption = "Net Status: ";
      statusNumber = "99926";
      break;
    case kBusMap:
      columns = {{"Net", "99920", kNameSample.c_str(), kLeft}, {"Member", "99880", "sMembers", kRight}};
      break;
    default: columns = {component}; break;
  }
  F_Info.SetCols(static_cast<int32_t>(columns.size()));
  F_Info.SetRows(2);
  F_Info.SetFixedRows(1);
  F_Info.SetFixedCols(0);
  // Starts with 350 twips beyond the columns themselves. With columns totalling 3000 the grid is
  // 3350 wide, and at left 3360 the form becomes 3360 + 3350 + 315 = 7025.
  int32_t width = 350;
  for (size_t i = 0; i < columns.size(); ++i) {
    const Column& col = columns[i];
    const int32_t c = static_cast<int32_t>(i);
    const int32_t w = static_cast<int32_t>(TextWidth(col.sample));
    F_Info.SetColWidth(c, w);
    width += w;
    F_Info.SetFixedAlignment(c, kCentre);
    F_Info.SetColAlignment(c, col.alignment);
    F_Info.SetTextMatrix(0, c, frame::GetMessageText(col.header, col.number));
  }
  F_Info.SetHighLight(0);
  F_SinfoF.SetVisible(statusCaption != nullptr);
  F_Sinfo.SetVisible(statusCaption != nullptr);
  if (statusCaption != nullptr) F_SinfoF.SetCaption(frame::GetMessageText(statusCaption, statusNumber));
  F_Info.Move(F_Info.Left(), F_Info.Top(), width);
  Move(Left(), Top(), F_Info.Left() + width + 315);
}

void LAYINFOC::FillMapList() {
  const int32_t kind = MapKind();
  F_List.Clear();
  if (kind == 0) {
    SetCaption("");
    F_Items.SetCaption(rt::Str(0));
    return;
  }
  const MapList& m = kMaps[kind - 1];
  SetCaption(frame::GetMessageText(m.caption, m.number));
  const int32_t map = m.map();
  int32_t count = 0;
  // The cursor carries the search position from call to call. An id of 0 ends the search, while a
  // negative one is passed over and not counted.
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, m.value, m.mask); id != 0;
       id = OM_SearchMask(map, cursor, m.value, m.mask)) {
    if (id < 0) continue;
    F_List.AddItem(ObjectName(OM_Object(map, id)));
    ++count;
  }
  F_Items.SetCaption(rt::Str(count));
}

// Makes room for the next row and selects it for Cell. After ClearInfoGrid row_ is 0, so the first
// call keeps 2 rows and fills the blank one; the second grows the grid to 3 and moves to row 2.
void LAYINFOC::AddRow() {
  F_Info.SetRows(row_ + 2);
  ++row_;
}

// Lists the component's connected pins with their nets, and puts part and package into the status
// line.
void LAYINFOC::ShowComponentInfo(const std::string& name) {
  ClearInfoGrid();
  const int32_t component = FindComponentByName(1, name);
  if (component == 0) {
    profile_.report(InfoFailure::ComponentNotFound, name);
    return;
  }
  LayoutComponentRecord record;
  L_ReadComponent(component, record);
  // The slash is added only to a real part's name, since the profile's text for no part brings its
  // own: "none/" and "none" join to "none/none".
  const std::string part = record.partId == 0 ? frame::GetMessageText(profile_.noPart, "99960")
                                              : ObjectName(D_Device(record.partId)) + "/";
  const std::string package = record.packageId == 0 ? frame::GetMessageText(profile_.noPackage, "99958")
                                                    : ObjectName(S_Symbol(record.packageId));
  F_Sinfo.SetCaption(part + package);
  // The layout side's nodes; the view found is put back afterwards.
  const int32_t view = N_GetNodeView();
  N_SetNodeView(1);
  SymbolEntryRecord entry;
  // Entries are numbered from 1 and end at the first that cannot be read. A pin without a node
  // belongs to no net and gets no row.
  for (int32_t i = 1; L_ReadEntry(component, i, entry) != 0; ++i) {
    int32_t net = 0;
    const int32_t node = N_FindCompEntry(component, i, net);
    if (node == 0) continue;
    NodeRecord n;
    if (N_ReadNode(net, node, n) == 0) {
      profile_.report(InfoFailure::NodeUnreadable, ObjectName(N_Net(net)) + ", " + rt::Trim(rt::Str(node)));
      // Leaves the loop rather than the method, so that the node view is still put back below.
      break;
    }
    AddRow();
    Cell(0, PinGridName(1, component, i));
    Cell(1, ObjectName(N_Net(net)));
    Cell(2, Connected(n.status, kConnectedInLayout));
  }
  N_SetNodeView(view);
}

// Lists the schematic components that use the part, "P" where one has a layout component and "UnP"
// where it has none.
void LAYINFOC::ShowPartInfo(const std::string& name) {
  ClearInfoGrid();
  int32_t error = 0, part = 0;
  FindPartByName(error, part, name);
  if (error != 0) {
    profile_.report(InfoFailure::PartNotFound, name);
    return;
  }
  int32_t cursor = OM_GetFirst(DB_SchCompMap());
  for (int32_t id = C_SearchDevice(cursor, part); id != 0; id = C_SearchDevice(cursor, part)) {
    SchematicComponentRecord r;
    if (id < 1 || C_ReadComponent(id, r) < 1) continue;
    AddRow();
    Cell(0, frame::ReadCString(r.name));
    Cell(1, r.layoutComponentId != 0 ? "P" : "UnP");
  }
}

// The layout (or schematic) components that use the package (or symbol).
void LAYINFOC::ShowUsers(int32_t map, int32_t (*search)(int32_t&, int32_t), int32_t object, bool layout) {
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = search(cursor, object); id != 0; id = search(cursor, object)) {
    if (id < 1) continue;
    std::string name;
    if (layout) {
      LayoutComponentRecord r;
      if (L_ReadComponent(id, r) < 1) continue;
      name = frame::ReadCString(r.name);
    } else {
      SchematicComponentRecord r;
      if (C_ReadComponent(id, r) < 1) continue;
      name = frame::ReadCString(r.name);
    }
    AddRow();
    Cell(0, name);
  }
}

void LAYINFOC::ShowPackageInfo(const std::string& name) {
  ClearInfoGrid();
  int32_t error = 0, package = 0;
  FindSymbolByName(error, kPackage, package, name);
  if (error != 0) {
    profile_.report(InfoFailure::SymbolNotFound, name);
    return;
  }
  // Packages are looked for among layout components; ShowSymbolInfo searches the schematic ones in
  // the same way.
  ShowUsers(DB_LayCompMap(), L_SearchSymbol, package, true);
}

void LAYINFOC::ShowSymbolInfo(const std::string& name) {
  ClearInfoGrid();
  int32_t error = 0, symbol = 0;
  FindSymbolByName(error, kSchematicSymbol, symbol, name);
  if (error != 0) {
    profile_.report(InfoFailure::SymbolNotFound, name);
    return;
  }
  ShowUsers(DB_SchCompMap(), C_SearchSymbol, symbol, false);
}

// Gives each node one row holding its layout component and pin on the left and its schematic
// component and pin on the right.
void LAYINFOC::ShowNetInfo(const std::string& name) {
  ClearInfoGrid();
  int32_t error = 0, net = 0;
  FindNetByName(error, net, name);
  if (error != 0) {
    profile_.report(InfoFailure::NetNotFound, name);
    return;
  }
  NetRecord record;
  if (N_ReadNet(net, record) == 0) {
    profile_.report(InfoFailure::NetUnreadable, name);
    return;
  }
  // Power/ground is tested first, so a net with both marks, status 6, reads "Pwr/Gnd"; 4 alone
  // reads "Named".
  if ((record.status & kPowerNet) != 0) {
    F_Sinfo.SetCaption(frame::GetMessageText("Pwr/Gnd", "991086"));
  } else if ((record.status & kNamedNet) != 0) {
    F_Sinfo.SetCaption(frame::GetMessageText("Named", "99915"));
  } else {
    F_Sinfo.SetCaption(frame::GetMessageText("Unnamed", "991365"));
  }
  const int32_t nodes = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(nodes);
  for (int32_t node = OM_SearchMask(nodes, cursor, 0, 0); node != 0;
       node = OM_SearchMask(nodes, cursor, 0, 0)) {
    NodeRecord n;
    if (N_ReadNode(net, node, n) == 0) {
      profile_.report(InfoFailure::NodeUnreadable, name + ", " + rt::Trim(rt::Str(node)));
      // An unreadable node ends the listing; the rows added before it stay.
      return;
    }
    AddRow();
    LayoutComponentRecord l;
    if (L_ReadComponent(n.layoutComponentId, l) < 1) {
      // A side whose component cannot be read is marked and its other cells are left alone, so the
      // node's other side can still be shown.
      Cell(0, "*Missing*");
    } else {
      Cell(0, frame::ReadCString(l.name));
      Cell(1, PinGridName(1, n.layoutComponentId, n.layoutEntry));
      Cell(2, Connected(n.status, kConnectedInLayout));
    }
    SchematicComponentRecord s;
    if (C_ReadComponent(n.schComponentId, s) < 1) {
      Cell(3, "*Missing*");
    } else {
      Cell(3, frame::ReadCString(s.name));
      SymbolEntryRecord e;
      // The pin name comes from the schematic component's symbol, so a component that exists can
      // still lack the entry.
      Cell(4, S_ReadEntry(s.symbolId, n.schEntry, e) != 0 ? frame::ReadCString(e.pinName) : "*Msng*");
      Cell(5, Connected(n.status, kConnectedInSchematic));
    }
  }
}

// Lists the bus's nets by member number. Errors reuse the net failures, with the bus's name in the
// message.
void LAYINFOC::ShowBusInfo(const std::string& name) {
  ClearInfoGrid();
  int32_t error = 0, bus = 0;
  FindBusByName(error, bus, name);
  if (error != 0) {
    profile_.report(InfoFailure::NetNotFound, name);
    return;
  }
  BusRecord record;
  if (N_ReadBus(bus, record) == 0) {
    profile_.report(InfoFailure::NetUnreadable, name);
    return;
  }
  for (int32_t k = 0; k < record.memberCount; ++k) {
    const int32_t net = N_ReadBusMember(bus, k);
    // An unused member position is skipped but keeps its number: with three positions and the
    // middle one empty, the grid shows members 0 and 2.
    if (net == 0) continue;
    AddRow();
    Cell(0, ObjectName(N_Net(net)));
    Cell(1, rt::Str(k));
  }
}

void ShowInformationList(int32_t kind) {
  // Has to precede the form, whose load handler reads the kind. A kind outside the profile's range
  // opens an empty list with a count of 0.
  InfoMapKind() = kind;
  LAYINFOC form;
  frame::ShowModalDialog(form);
}

}  // namespace layed
