#include "layout/data/integrity_check.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "frame/dialog_routines.h"
#include "frame/messages.h"
#include "frame/window_services.h"
#include "layout/data/board.h"
#include "layout/data/net_deletion.h"
#include "layout/data/tear_drop_ends.h"
#include "layout/data/trace_records.h"
#include "layout/data/wire_cleanup.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr int32_t kNetToExamine = 256;
constexpr int32_t kToExamine = 1024;  // traces and wires; the duplicate mark on nets
constexpr int32_t kSchematicView = 0;
constexpr int32_t kLayoutView = 1;
constexpr int32_t kBusWire = 2;
constexpr const char* kNoBendPoint = " reference to not existing bend point";
constexpr const char* kNoVia = " reference to not existing via";

std::string NetName(int32_t net) {
  NetRecord r;
  return N_ReadNet(net, r) != 0 && r.name != nullptr ? std::string(r.name) : std::string("(none)");
}

struct Report {
  std::string text;
  void Line(const std::string& s) { text += s + kLineEnd; }
  // The empty line, the step's result and the empty line after it.
  void Result(const char* step, bool errors, bool trailingEmpty = true) {
    Line("");
    Line(std::string(step) + (errors ? " - Error(s) Discovered and Fixed" : " - OK"));
    if (trailingEmpty) Line("");
    frame::ShowInfoText(text, 0, 0);
    frame::RefreshInfoWindow();
  }
};

// Whether a trace (layout view) or a wire (schematic view) of the net ends
// on the node.
bool NodeIsWired(int32_t view, int32_t net, int32_t node) {
  if (view == kLayoutView) {
    int32_t cursor = OM_GetFirst(DB_TraceMap());
    for (int32_t trace = T_SearchNet(cursor, net); trace != 0; trace = T_SearchNet(cursor, net)) {
      TraceVertexRecord r;
      if (T_SearchRecordMaskRef(trace, 1, KRN_REC_NODE, node, r) > 0) return true;
    }
    return false;
  }
  int32_t cursor = OM_GetFirst(DB_BranchMap());
  for (int32_t wire = B_SearchNetPage(cursor, 0, net, -1); wire != 0;
       wire = B_SearchNetPage(cursor, 0, net, -1)) {
    BranchVertexRecord r;
    if (B_SearchRecordMaskRef(wire, 1, 2, node, r) > 0) return true;
  }
  return false;
}

// Whether one of the net's nodes on the pin is wired.
bool PinWiredInNet(int32_t view, int32_t net, int32_t component, int32_t entry) {
  const int32_t nodes = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(nodes);
  for (int32_t node = OM_SearchMask(nodes, cursor, 0, 0); node != 0;
       node = OM_SearchMask(nodes, cursor, 0, 0)) {
    NodeRecord r;
    if (N_ReadNode(net, node, r) == 0) continue;
    const bool onPin = view == kLayoutView ? r.layoutComponentId == component && r.layoutEntry == entry
                                           : r.schComponentId == component && r.schEntry == entry;
    if (onPin && NodeIsWired(view, net, node)) return true;
  }
  return false;
}

// Whether the node is the duplicate to remove because another net also
// holds its pin, in the current node view. A node that a trace or wire of
// its net ends on stays when no other net's node on the pin is wired (it
// would take that copper with it); otherwise the net examined first loses
// its node. The duplicate marks are cleared again.
bool DuplicateOnPin(int32_t view, int32_t net, int32_t node, int32_t component, int32_t entry) {
  const int32_t nets = DB_NetMap();
  N_MaskCompNodes(component, entry, kToExamine, kToExamine, 0, 0);
  O_Mask(N_Net(net), 0, kToExamine);
  std::vector<int32_t> others;
  int32_t cursor = OM_GetFirst(nets);
  for (int32_t other = OM_SearchMask(nets, cursor, kToExamine, kToExamine); other != 0;
       other = OM_SearchMask(nets, cursor, kToExamine, kToExamine))
    others.push_back(other);
  OM_MaskAll(nets, 0, kToExamine);
  if (others.empty()) return false;
  if (!NodeIsWired(view, net, node)) return true;
  for (const int32_t other : others)
    if (PinWiredInNet(view, other, component, entry)) return true;
  return false;
}

// One side of a node: a missing component clears the side silently, an
// unreadable pin or a duplicate on a pin another net holds gives a line and
// clears the side; true for the two with a line. Only that side goes: the
// other may hold the net's copper or wiring, which must not go with it.
bool CheckNodeSide(Report& report, int32_t view, int32_t net, const std::string& netName, int32_t node,
                   int32_t component, int32_t entry) {
  const bool schematic = view == kSchematicView;
  N_SetNodeView(view);
  if ((schematic ? C_Component(component) : L_Component(component)) == 0) {
    N_ChangeNode(net, node, 0, 0);
    return false;
  }
  std::string name;
  if (schematic) {
    SchematicComponentRecord c;
    if (C_ReadComponent(component, c) != 0 && c.name != nullptr) name = c.name;
  } else {
    LayoutComponentRecord c;
    if (L_ReadComponent(component, c) != 0 && c.name != nullptr) name = c.name;
  }
  const std::string where = netName + " " + name + rt::Str(entry) + "/" + rt::Str(node);
  SymbolEntryRecord pin;
  if ((schematic ? C_ReadEntry(component, entry, pin) : L_ReadEntry(component, entry, pin)) == 0) {
    report.Line((schematic ? frame::GetMessageText("Can't read entry: ", "1452")
                           : frame::GetMessageText("Can't read pin: ", "1454")) +
                where);
    N_ChangeNode(net, node, 0, 0);
    return true;
  }
  if (DuplicateOnPin(view, net, node, component, entry)) {
    report.Line((schematic ? "Duplicated Sch.Node: " : "Duplicated Lay.Node: ") + where);
    N_ChangeNode(net, node, 0, 0);
    return true;
  }
  return false;
}

// A net left without anything is deleted; true when it was.
bool RemoveIfEmpty(Report& report, int32_t net, const std::string& label) {
  bool deleted = false;
  DeleteNetIfEmpty(net, deleted);
  if (deleted) report.Line(label + " empty net removed");
  return deleted;
}

// Nodes and nets the kernel refuses to delete are remembered and passed
// over, so that the walks that restart from the first always end.
void CheckNetlist(Report& report) {
  report.Line("1. Checking Netlist");
  const int32_t nets = DB_NetMap();
  OM_MaskAll(nets, kNetToExamine, kNetToExamine);
  bool errors = false;
  std::set<std::pair<int32_t, int32_t>> undeletable;
  int32_t netCursor = OM_GetFirst(nets);
  for (int32_t net = OM_SearchMask(nets, netCursor, kNetToExamine, kNetToExamine); net != 0;
       net = OM_SearchMask(nets, netCursor, kNetToExamine, kNetToExamine)) {
    O_Mask(N_Net(net), 0, kNetToExamine);
    const std::string netName = NetName(net);
    const int32_t nodes = N_NodeMap(net);
    int32_t cursor = OM_GetFirst(nodes);
    for (int32_t node = OM_SearchMask(nodes, cursor, 0, 0); node != 0;
         node = OM_SearchMask(nodes, cursor, 0, 0)) {
      if (undeletable.count({net, node}) != 0) continue;
      NodeRecord r;
      bool unreadable = false;
      if (N_ReadNode(net, node, r) == 0) {
        report.Line(netName + " " + frame::GetMessageText("Can't read node: ", "1453") + "/" + rt::Str(node));
        unreadable = true;
      } else {
        const bool schematic =
            CheckNodeSide(report, kSchematicView, net, netName, node, r.schComponentId, r.schEntry);
        const bool layout =
            CheckNodeSide(report, kLayoutView, net, netName, node, r.layoutComponentId, r.layoutEntry);
        errors = errors || schematic || layout;
        N_SetNodeView(kSchematicView);
      }
      // A node goes when it cannot be read or has no side left.
      NodeRecord now;
      const bool bare = !unreadable && N_ReadNode(net, node, now) != 0 && now.schComponentId == 0 &&
                        now.layoutComponentId == 0;
      errors = errors || unreadable;
      if (!unreadable && !bare) continue;
      if (OM_Delete(nodes, node) == 0) {
        undeletable.insert({net, node});
        continue;
      }
      report.Line(netName + " faulty node removed");
      errors = true;  // also for a node left on no component, which the report names
      cursor = OM_GetFirst(nodes);
    }
    if (RemoveIfEmpty(report, net, netName)) netCursor = OM_GetFirst(nets);
  }
  OM_MaskAll(nets, 0, kNetToExamine | kToExamine);
  report.Result("Netlist", errors);
}

// The first fault among the trace's vertices, or "" when it has none.
std::string TraceFault(int32_t trace, const TraceRecord& info) {
  if (info.recordCount < 2) return " only one record";
  for (int32_t i = 1; i <= info.recordCount; ++i) {
    TraceVertexRecord v;
    if (T_ReadRecord(trace, i, v) == 0) continue;
    switch (v.flags & 0x0E) {
      case KRN_REC_NODE: {
        if (N_Node(info.netId, v.ref) == 0) return " reference to not existing node";
        NodeRecord node;
        if (N_ReadNode(info.netId, v.ref, node) == 0) return " reference to unreadable node";
        if (L_Component(node.layoutComponentId) == 0) return " reference to not existing component";
        SymbolEntryRecord pad;
        if (L_ReadEntry(node.layoutComponentId, node.layoutEntry, pad) == 0)
          return " reference to not existing pin";
        break;
      }
      case KRN_REC_BEND:
        if (T_BendPoint(v.ref) == 0) return kNoBendPoint;
        break;
      case KRN_REC_VIA:
        if (V_Via(v.ref) == 0) return kNoVia;
        break;
      default: break;
    }
  }
  return "";
}

// What examining one object of a walk found: whether it could be read, its
// net, and the reason it is faulty ("" when sound).
struct Examined {
  bool read = false;
  int32_t net = 0;
  std::string fault;
};

// Walks the objects of the map carrying the run mark, from the first. An
// object that cannot be read keeps its mark and is passed over; examining one
// clears its mark; a faulty one is removed with its line, its net goes when
// left empty, and the walk starts again from the first. One the kernel
// refuses to remove is passed over, so the walk always ends. True when
// anything was removed.
bool RepairWalk(Report& report, int32_t map, const std::string& labelStart, const char* removedText,
                const std::function<Examined(int32_t)>& examine, const std::function<bool(int32_t)>& remove) {
  OM_MaskAll(map, kToExamine, kToExamine);
  bool errors = false;
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, kToExamine, kToExamine); id != 0;
       id = OM_SearchMask(map, cursor, kToExamine, kToExamine)) {
    const Examined e = examine(id);
    if (!e.read || e.fault.empty()) continue;
    const std::string label = labelStart + NetName(e.net);
    if (!remove(id)) continue;
    errors = true;
    report.Line(label + e.fault + removedText);
    RemoveIfEmpty(report, e.net, label);
    cursor = OM_GetFirst(map);
  }
  return errors;
}

void CheckTraces(Report& report) {
  report.Line("2. Checking Traces");
  // The board outline keeps a corner whose point is lost: it gets the point
  // again instead of going as a faulty trace.
  const std::vector<int32_t> corners = RestoreOutlineCorners();
  for (const int32_t kind : corners)
    report.Line("Trace of Net " + NetName(0) + (kind == KRN_REC_VIA ? kNoVia : kNoBendPoint) +
                " corner restored");
  const bool removed = RepairWalk(
      report, DB_TraceMap(), "Trace of Net ", " faulty trace removed",
      [](int32_t trace) {
        Examined e;
        TraceRecord info;
        if (T_ReadTrace(trace, info) == 0) return e;
        O_Mask(T_Trace(trace), 0, kToExamine);
        return Examined{true, info.netId, TraceFault(trace, info)};
      },
      [](int32_t trace) {
        // Its tear drops go with it: left behind, each would be copper
        // pointing along a trace (and from a via) no longer there.
        const std::vector<TearDropEnd> ends = ReadTearDropEnds(trace);
        DeleteTrace(trace);
        if (T_Trace(trace) != 0) return false;
        DeleteLostTearDrops(ends);
        return true;
      });
  report.Result("Traces", removed || !corners.empty());
}

std::string WireFault(int32_t wire, const BranchRecord& info) {
  for (int32_t i = 1; i <= info.recordCount; ++i) {
    BranchVertexRecord v;
    if (B_ReadRecord(wire, i, v) == 0) continue;
    switch (v.status & 6) {
      case 2: {
        if (N_Node(info.netId, v.refId) == 0) return " reference to not existing node";
        NodeRecord node;
        if (N_ReadNode(info.netId, v.refId, node) == 0) return " reference to unreadable node";
        if (C_Component(node.schComponentId) == 0) return " reference to not existing component";
        SymbolEntryRecord pin;
        if (C_ReadEntry(node.schComponentId, node.schEntry, pin) == 0)
          return " reference to not existing entry";
        break;
      }
      case 4:
        if (J_Junction(v.refId) == 0) return " reference to not existing junction point";
        break;
      default: break;
    }
  }
  return "";
}

void CheckWires(Report& report) {
  report.Line("3. Checking Wires");
  const bool errors = RepairWalk(
      report, DB_BranchMap(), "Wire of Net ", " faulty wire removed",
      [](int32_t wire) {
        Examined e;
        BranchRecord info;
        if (B_ReadBranch(wire, info) == 0) return e;
        O_Mask(B_Branch(wire), 0, kToExamine);
        e.read = true;
        e.net = info.netId;
        if ((info.status & kBusWire) == 0) e.fault = WireFault(wire, info);  // bus wires are never examined
        return e;
      },
      DeleteBranch);
  report.Result("Wires", errors);
}

void CheckVias(Report& report) {
  report.Line("4. Checking Vias");
  const std::array<int32_t, 8>& table = Vias().viaPadStackTable;
  std::array<int32_t, 8> usage{};
  bool errors = false;
  const int32_t vias = DB_ViaMap();
  int32_t cursor = OM_GetFirst(vias);
  for (int32_t via = OM_SearchMask(vias, cursor, 0, 0); via != 0; via = OM_SearchMask(vias, cursor, 0, 0)) {
    ViaRecord r;
    if (V_ReadVia(via, r) == 0) continue;
    size_t type = 0;
    for (size_t k = 1; k <= 7 && type == 0; ++k)
      if (table[k] == r.padStack) type = k;
    ++usage[type];
    if (type != 0) continue;
    report.Line("Via id: " + std::to_string(via) + " Padstack Id: " + std::to_string(r.padStack));
    V_ChangeViaPadStack(via, table[1]);
    errors = true;
  }
  report.Line("Usage of Via Padstacks");
  report.Line(std::to_string(usage[0]) + " unknown padstack");
  for (size_t k = 1; k <= 7; ++k) report.Line(std::to_string(usage[k]) + " #" + std::to_string(k));
  report.Result("Vias", errors, false);
}

}  // namespace

std::string IntegrityCheck() {
  rt::Screen().SetMousePointer(frame::kHourglass);
  Report report;
  report.Line("Integrity Diagnostics and Autofix");
  report.Line("");
  CheckNetlist(report);
  CheckTraces(report);
  CheckWires(report);
  CheckVias(report);
  MakeHeap(3, 0);
  MakeHeap(2, 0);
  MakeHeap(1, 0);
  frame::ShowInfoText(report.text, 0, 0);
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
  return report.text;
}

}  // namespace layed
