/*
 * Finds nets, buses and nodes by name, pin or position, and creates and relinks the nodes that tie
 * a schematic pin to a layout pad. Most functions report through error, 0 for success and 1 for
 * failure. The kernel's node view is shared state: it decides which side of a node a search or
 * change works on, so functions set it before such calls. Many go back to the schematic view,
 * while PickNodeAt and FindNearestNode leave the view they set. Node lists for other code are
 * gathered in NetData().
 */
#include "layout/data/nets.h"

#include <cstdlib>

#include "frame/error_table.h"
#include "frame/input_box.h"
#include "frame/messages.h"
#include "frame/text_routines.h"
#include "layout/data/back_annotation.h"
#include "layout/data/board.h"
#include "layout/data/component_ops.h"
#include "layout/data/components.h"
#include "layout/data/grid_names.h"
#include "layout/data/item_groups.h"
#include "layout/data/trace_picking.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"

namespace layed {

NetBuffers& NetData() {
  static NetBuffers buffers;
  return buffers;
}

namespace {

void SetNodeView(int32_t view) {
  // Another value leaves the current view in force.
  if (view == KRN_VIEW_SCHEMATIC || view == KRN_VIEW_LAYOUT) N_SetNodeView(view);
}

std::string ComponentName(int32_t id) {
  LayoutComponentRecord c;
  return L_ReadComponent(id, c) != 0 ? frame::ReadCString(c.name) : std::string();
}

void ReportNodeRefused(int32_t netId, int32_t componentId, int32_t entry) {
  frame::ReportError(34, frame::ReadCString(O_GetName(N_Net(netId))) + ":" + ComponentName(componentId) +
                             "," + rt::Str(entry));
}

}  // namespace

void FindNetByName(int32_t& error, int32_t& netId, const std::string& name) {
  netId = OM_FindName(DB_NetMap(), name.c_str());
  // A negative answer becomes 0, so callers can test the id alone for "no net".
  if (netId < 0) netId = 0;
  error = netId > 0 ? 0 : 1;
}

void FindBusByName(int32_t& error, int32_t& busId, const std::string& name) {
  busId = OM_FindName(DB_BusMap(), name.c_str());
  error = busId == 0 ? 1 : 0;
}

void FindPinNet(int32_t& error, int32_t view, int32_t componentId, int32_t entry, int32_t& netId,
                std::string& netName, int32_t& node) {
  // Here error 0 means that the pin has a net, so a caller looking for a free pin wants 1. For a
  // free pin netName keeps its old content.
  SetNodeView(view);
  node = N_FindCompEntry(componentId, entry, netId);
  if (node != 0) {
    netName = frame::ReadCString(O_GetName(N_Net(netId)));
    error = 0;
  } else {
    error = 1;
  }
  // Ends in the schematic view whatever view was set before, so a caller working in the layout
  // view must set it again.
  N_SetNodeView(KRN_VIEW_SCHEMATIC);
}

void ReadNetAndNode(int32_t& error, int32_t netId, std::string& netName, int32_t node, NetRecord& net,
                    NodeRecord& nodeRecord) {
  // Success leaves error as it was, so it must be 0 before the call for 0 to mean found.
  if (N_ReadNet(netId, net) == 0) {
    error = 1;
    return;
  }
  netName = frame::ReadCString(net.name);
  // A failed read of the node is no error: PickNetAt passes node 0 when it knows only the net.
  N_ReadNode(netId, node, nodeRecord);
}

void ReadNodeInfo(int32_t netId, int32_t node, const NetRecord& net, const NodeRecord& nodeRecord,
                  NodeInfoRecord& info) {
  // Starts from zeros and fills a side only when its component can be read. A gate that reads but
  // whose pin does not keeps its id with schEntry 0, and callers test both fields.
  info = NodeInfoRecord{};
  info.nodeIndex = node;
  info.nodeStatus = nodeRecord.status;
  info.netId = netId;
  info.netName = frame::ReadCString(net.name);
  SchematicComponentRecord gate;
  if (C_ReadComponent(nodeRecord.schComponentId, gate) != 0) {
    info.schComponentId = nodeRecord.schComponentId;
    info.schComponentName = frame::ReadCString(gate.name);
    SymbolEntryRecord e;
    if (S_ReadEntry(gate.symbolId, nodeRecord.schEntry, e) > 0) {
      info.schEntry = nodeRecord.schEntry;
      info.schPinName = frame::ReadCString(e.pinName);
      info.gateNumber = gate.gateNumber;
    }
  }
  LayoutComponentRecord component;
  if (L_ReadComponent(nodeRecord.layoutComponentId, component) != 0) {
    info.layoutComponentId = nodeRecord.layoutComponentId;
    info.layoutComponentName = frame::ReadCString(component.name);
    info.layoutEntry = nodeRecord.layoutEntry;
  }
}

void AskForNet(int32_t& error, const std::string& promptDetail, int32_t& netId, std::string& name,
               int32_t node, NetRecord& net, NodeRecord& nodeRecord) {
  const std::string answer =
      frame::ShowInputBox(frame::GetMessageText("Net Name (", "99924") + promptDetail + "):", "", "");
  // An empty answer gives error 1 without a message, unlike an unknown name, which is reported.
  if (answer.empty()) {
    error = 1;
    return;
  }
  name = answer;
  FindNetByName(error, netId, name);
  if (error != 0) {
    frame::ReportError(24, name);
    return;
  }
  // The typed name is replaced by the one stored with the net.
  ReadNetAndNode(error, netId, name, node, net, nodeRecord);
}

void PickNodeAt(int32_t& error, int32_t x, int32_t y, int32_t& netId, std::string& netName, int32_t& node,
                NetRecord& net, NodeRecord& nodeRecord) {
  // The thin mode holds for the cover test alone and is put back before either way out.
  G_SetDrawMode(View().drawFlags | KRN_DRAW_THIN);
  N_SetNodeView(KRN_VIEW_LAYOUT);
  node = N_CoverNode(x, y, Picks().pickAperture, netId);
  G_SetDrawMode(View().drawFlags);
  if (node == 0) {
    error = 1;
    return;
  }
  ReadNetAndNode(error, netId, netName, node, net, nodeRecord);
}

void PickNetAt(int32_t& error, int32_t x, int32_t y, int32_t& netId, std::string& netName, int32_t& node,
               NetRecord& net, NodeRecord& nodeRecord) {
  int32_t nodeError = 0;
  PickNodeAt(nodeError, x, y, netId, netName, node, net, nodeRecord);
  if (nodeError == 0) {
    error = 0;
    return;
  }
  // Cleared after the miss, because from here on a netId of 0 means that the search goes on.
  node = 0;
  netId = 0;
  int32_t traceError = 0, distance = 0, traceId = 0, segment = 0;
  TraceRecord trace;
  PickTrace(traceError, kPickOrdinaryTrace, 0, x, y, distance, traceId, segment, trace);
  if (traceError == 0) netId = trace.netId;
  // Copper items are tried when no trace was hit and also when the trace belongs to net 0. A trace
  // of net 7 ends the search here.
  if (netId == 0) {
    const int32_t copper = SpecialSymbolId(kCopperOffset);
    int32_t itemError = 1, index = 0;
    PickItem(itemError, copper, x, y, index);
    ItemRecord item;
    if (itemError == 0 && I_ReadItem(S_SymbolItem(copper, index), item) != 0) netId = item.link;
  }
  if (netId == 0) {
    error = 1;
    return;
  }
  error = 0;  // found, as over a pin; an unreadable net sets 1 again
  ReadNetAndNode(error, netId, netName, 0, net, nodeRecord);
}

void PickPinIntoList(int32_t& error, int32_t freePinOnly, int32_t x, int32_t y) {
  int32_t id = 0, entry = 1;
  std::string name;
  PickComponent(error, x, y, id, entry, name);
  // A component hit without a pin counts as a miss.
  if (error != 0 || entry <= 0) {
    error = 1;
    return;
  }
  if (freePinOnly != 0) {
    int32_t found = 1, net = 0, node = 0;
    std::string netName;
    FindPinNet(found, KRN_VIEW_LAYOUT, id, entry, net, netName, node);
    // FindPinNet succeeded, so the pin already belongs to a net and is turned down.
    if (found == 0) {
      error = 1;
      return;
    }
  }
  NodeRecord n;
  n.status = 1;
  n.layoutComponentId = id;
  n.layoutEntry = entry;
  n.x = Components().pickPointCopy[0];
  n.y = Components().pickPointCopy[1];
  NetData().nodeList.push_back(n);
  // The two lists grow together, so an index fits both. The 0 stands for a pin that has no node
  // yet; ListNetNodes puts real node numbers here.
  NetData().nodeIndexList.push_back(0);
  error = 0;
}

int32_t NewNodeId() { return GetFreeID(KRN_HEAP_NODES); }

bool ReleaseNodeId(int32_t nodeMap, int32_t node) { return AddToHeap(nodeMap, node, KRN_HEAP_NODES) != 0; }

void CreatePinNode(int32_t& error, int32_t componentId, int32_t entry, int32_t netId, int32_t& node) {
  // Set first, so that the early returns below all report failure; node is written only on
  // success.
  error = 1;
  LayoutComponentRecord component;
  if (L_ReadComponent(componentId, component) == 0) {
    frame::ReportError(23, "Id: " + rt::Str(componentId));
    return;
  }
  // A node of a pin the package lacks would join no pad to the net.
  int32_t entryError = 1;
  CheckEntryIndex(entryError, componentId, entry);
  if (entryError != 0) {
    ReportNodeRefused(netId, componentId, entry);
    return;
  }
  int32_t resolveError = 1, schComponent = 0, schEntry = 0;
  ResolveSchematicPin(resolveError, componentId, component, entry, schComponent, schEntry);
  if (resolveError != 0) return;
  // The node id is taken only here, after the checks, so a pin refused above uses none up.
  const int32_t made = N_CreateNode(netId, NewNodeId(), schComponent, schEntry, componentId, entry);
  if (made == 0) {
    ReportNodeRefused(netId, componentId, entry);
    return;
  }
  node = made;
  error = 0;
}

void CreateComponentNodes(int32_t& error, const ComponentInfoRecord& info) {
  error = 0;
  const int32_t id = info.id;
  N_SetNodeView(KRN_VIEW_LAYOUT);
  LayoutComponentRecord component;
  DeviceRecord part;
  if (L_ReadComponent(id, component) == 0 || D_ReadDevice(component.partId, part) == 0) {
    N_SetNodeView(KRN_VIEW_SCHEMATIC);
    return;
  }
  // First pass: supply pins join the net that bears the pin's name. The second pass below ties the
  // gates' pins to their schematic side.
  const int32_t supply = D_SupplyPinArray(component.partId);
  for (int32_t i = 1; i <= part.supplyPinCount; ++i) {
    DevicePinRecord pin;
    int32_t net = 0;
    // A pin that already has a net keeps it, so a second run adds no second node.
    if (D_ReadPin(supply, i, pin) == 0 || N_FindCompEntry(id, pin.pinNumber, net) != 0) continue;
    const std::string name = frame::ReadCString(pin.pinName);
    int32_t missing = 1;
    FindNetByName(missing, net, name);
    // The flags 6 are power/ground (2) and named (4). If pin 14 is called VCC and no such net
    // exists, net VCC is made and pin 14 becomes its node.
    if (missing != 0) net = N_CreateNet(0, 6, name.c_str());
    if (net < 1) {
      frame::ReportError(35, name);
      error = 1;
      // A failure is kept in error but does not stop the remaining pins.
      continue;
    }
    if (N_CreateNode(net, NewNodeId(), 0, 0, id, pin.pinNumber) == 0) {
      ReportNodeRefused(net, id, pin.pinNumber);
      error = 1;
    }
  }
  for (int32_t slot = 1; slot <= component.gateCount; ++slot) {
    const int32_t gate = L_GetSchCompId(id, slot);
    SchematicComponentRecord sch;
    DeviceGroupRecord group;
    if (gate == 0 || C_ReadComponent(gate, sch) == 0 ||
        D_ReadGroup(component.partId, sch.gateNumber, group) == 0)
      continue;
    const int32_t pins = D_GroupPinArray(component.partId, sch.gateNumber);
    for (int32_t i = 1; i <= group.pinCount; ++i) {
      DevicePinRecord pin;
      int32_t net = 0;
      // Set again for each pin, since the end of this loop leaves the schematic view and the
      // search below is by layout component.
      N_SetNodeView(KRN_VIEW_LAYOUT);
      if (D_ReadPin(pins, i, pin) == 0) continue;
      const int32_t node = N_FindCompEntry(id, pin.pinNumber, net);
      if (node == 0) continue;
      int32_t entry = 0;
      // The gate's pin is matched by name, as the device knows only the pad number; without a
      // match the node is left alone.
      FindEntryByExactName(entry, sch.symbolId, frame::ReadCString(pin.pinName));
      if (entry == 0) continue;
      // The same node is changed twice, once in each view: first its pad, then its gate pin.
      N_ChangeNode(net, node, id, pin.pinNumber);
      N_SetNodeView(KRN_VIEW_SCHEMATIC);
      N_ChangeNode(net, node, gate, entry);
    }
  }
  N_SetNodeView(KRN_VIEW_SCHEMATIC);
}

void RelinkGateNodes(int32_t schComponentId) {
  SchematicComponentRecord sch;
  DeviceRecord part;
  SymbolRecord symbol;
  DeviceGroupRecord group;
  // A gate without a part, a gate number or a layout component has no pad to link to, so its nodes
  // stay as they are.
  if (C_ReadComponent(schComponentId, sch) == 0 || sch.partId == 0 || sch.gateNumber == 0 ||
      sch.layoutComponentId == 0 || D_ReadDevice(sch.partId, part) == 0 ||
      S_ReadSymbol(sch.symbolId, symbol) == 0 || D_ReadGroup(sch.partId, sch.gateNumber, group) == 0)
    return;
  const int32_t pins = D_GroupPinArray(sch.partId, sch.gateNumber);
  for (int32_t e = 1; e <= symbol.entryCount; ++e) {
    SymbolEntryRecord entry;
    int32_t net = 0;
    // The loop ends in the layout view, while the node is searched by its schematic pin.
    N_SetNodeView(KRN_VIEW_SCHEMATIC);
    if (C_ReadEntry(schComponentId, e, entry) <= 0) continue;
    const int32_t node = N_FindCompEntry(schComponentId, e, net);
    if (node == 0) continue;
    DevicePinRecord pin;
    // The way from pin to pad goes by name: a symbol pin "A" that the device group lists with
    // number 3 gives the node pad 3. A name not in the group leaves the node's layout side
    // unchanged.
    const int32_t index = D_SearchPinName(pins, 1, frame::ReadCString(entry.pinName).c_str());
    if (index <= 0 || D_ReadPin(pins, index, pin) == 0) continue;
    N_SetNodeView(KRN_VIEW_LAYOUT);
    N_ChangeNode(net, node, sch.layoutComponentId, pin.pinNumber);
  }
  N_SetNodeView(KRN_VIEW_SCHEMATIC);
}

void ListNetNodes(int32_t& schematicOnly, int32_t netId, int32_t& nodeScratch) {
  NetBuffers& b = NetData();
  b.ClearNodes();
  schematicOnly = 0;
  ForEachNetNode(netId, 0, 0, [&](int32_t node) {
    nodeScratch = node;
    NodeRecord n;
    if (N_ReadNode(netId, node, n) == 0) return;
    if (HasLayoutSide(n)) {
      b.nodeList.push_back(n);
      b.nodeIndexList.push_back(node);
    } else if (HasSchematicSide(n)) {
      // One such node is enough to set the flag; it tells the caller that the list does not hold
      // the whole net.
      schematicOnly = -1;
    }
  });
}

void ListMarkedNets(int32_t mask) {
  NetBuffers& b = NetData();
  // Element 0 is a filler, so the nets start at index 1 and a size of 1 means none.
  b.netList.assign(1, 0);
  int32_t cursor = OM_GetFirst(DB_NetMap());
  for (int32_t net = OM_SearchMask(DB_NetMap(), cursor, mask, mask); net != 0;
       net = OM_SearchMask(DB_NetMap(), cursor, mask, mask))
    if ((O_GetStatus(N_Net(net)) & 2) == 0) b.netList.push_back(net);
}

int32_t FindNearestNode(int32_t view, int32_t netId, int32_t value, int32_t mask, int32_t x, int32_t y,
                        int32_t& nodeX, int32_t& nodeY) {
  N_SetNodeView(view);
  int64_t best = 440000000;
  int32_t found = 0;
  ForEachNetNode(netId, value, mask, [&](int32_t node) {
    NodeRecord n;
    if (N_ReadNode(netId, node, n) == 0 || !HasLayoutSide(n)) return;
    // Distance is the sum of both offsets, in 64 bits so that it cannot overflow. From (0,0) a
    // node at (6,0) with 6 wins over one at (3,4) with 7, though the latter is nearer in a
    // straight line.
    const int64_t d = std::llabs(static_cast<int64_t>(x) - n.x) + std::llabs(static_cast<int64_t>(y) - n.y);
    // A distance of 0 is passed over, so a node at the point itself is not its own neighbour. On a
    // tie the first one found stays, and with none found nodeX and nodeY are untouched.
    if (d > 0 && d < best) {
      best = d;
      found = node;
      nodeX = n.x;
      nodeY = n.y;
    }
  });
  return found;
}

}  // namespace layed
