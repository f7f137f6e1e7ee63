#include "layout/data/net_deletion.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "frame/error_table.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/net_keyed_records.h"
#include "layout/data/nets.h"
#include "layout/data/text_blocks.h"
#include "layout/data/trace_records.h"
#include "layout/data/wire_cleanup.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kMemberLabel = 8;
constexpr int32_t kRenewed = 256;
constexpr int32_t kNameLabel = 2;
constexpr int32_t kSecondNameLabel = 4;
constexpr int32_t kCopperMark = 1;
constexpr int32_t kWireNodeEnd = 2;  // a wire vertex's kind: it ends on a node
constexpr int32_t kWiredNode = 2;    // a node's mark: a wire ends on it

// Removes the net from its bus, if any, renewing the bus's member labels.
void LeaveBus(int32_t netId) {
  int32_t index = 0;
  const int32_t bus = N_FindBusMember(netId, index);
  if (bus == 0) return;
  N_DeleteBusMember(bus, index);
  RenumberBusMemberTexts(bus);
}

// Deletes the net's nodes whose status under `mask` equals `value`. After
// each deletion the walk starts again from the first node; a node the kernel
// refuses to delete is stepped over, so the walk always ends.
void ReleaseNodes(int32_t netId, int32_t value, int32_t mask) {
  const int32_t nodes = N_NodeMap(netId);
  if (nodes == 0) return;
  int32_t cursor = OM_GetFirst(nodes);
  for (int32_t node = OM_SearchMask(nodes, cursor, value, mask); node != 0;
       node = OM_SearchMask(nodes, cursor, value, mask))
    if (ReleaseNodeId(nodes, node)) cursor = OM_GetFirst(nodes);
}

// The net leaves the design, and with it the stores that name nets by id.
bool RemoveNet(int32_t netId) {
  if (OM_Delete(DB_NetMap(), netId) == 0) return false;
  ForgetNetRecords(netId);
  return true;
}

bool HasLinkedItems(int32_t symbolOffset, int32_t netId) {
  return IA_SearchMaskLink(S_SymbolItemArray(SpecialSymbolId(symbolOffset)), 1, 1, netId) >= 1;
}

bool IsEmptyNet(int32_t netId) {
  NetRecord net;
  if (N_ReadNet(netId, net) != 1) return false;
  return net.nodeCount == 0 && B_FindNetPage(0, netId, -1) < 1 && T_FindNet(netId) < 1 &&
         !HasLinkedItems(kCopperOffset, netId) && !HasLinkedItems(kAirgapMaskOffset, netId);
}

// Re-makes the member labels of one wire with `label` as text and link
// `position`.
void RenumberWireLabels(int32_t wire, int32_t position, const std::string& label) {
  const int32_t texts = B_BranchTextArray(wire);
  if (texts == 0) return;
  for (int32_t k = OA_SearchMask(texts, 1, kMemberLabel); k != 0; k = OA_SearchMask(texts, 1, kMemberLabel)) {
    ItemRecord& r = ItemEdit().currentText;
    if (I_ReadItem(OA_Object(texts, k), r) == 0) break;
    // The new label joins the wire before the old one goes, so that a
    // refusal loses no label and the walk cannot meet the same label again.
    const int32_t item =
        I_MakeText(r.x, r.y, r.rotation, r.shape1, r.shape2, label.c_str(), kRenewed, r.layerByte, r.width);
    if (item == 0) break;
    I_ChangeItemLink(item, position);
    const int32_t added = OA_Add(texts, item);
    if (added == 0) break;
    if (OA_Delete(texts, k) == 0) {
      OA_Delete(texts, added);
      break;
    }
  }
  for (int32_t k = OA_SearchMask(texts, 1, kRenewed); k != 0; k = OA_SearchMask(texts, k + 1, kRenewed))
    O_Mask(OA_Object(texts, k), kMemberLabel | 1, kRenewed | kMemberLabel | 1);
}

// The target's nodes by the pins they hold: (view, component, entry).
using PinKey = std::tuple<int32_t, int32_t, int32_t>;
std::map<PinKey, int32_t> NodesByPin(int32_t netId) {
  std::map<PinKey, int32_t> pins;
  const int32_t nodes = N_NodeMap(netId);
  int32_t cursor = OM_GetFirst(nodes);
  for (int32_t node = OM_SearchMask(nodes, cursor, 0, 0); node != 0;
       node = OM_SearchMask(nodes, cursor, 0, 0)) {
    NodeRecord r;
    if (N_ReadNode(netId, node, r) != 1) continue;
    if (r.schComponentId != 0 && r.schEntry != 0) pins.emplace(PinKey{0, r.schComponentId, r.schEntry}, node);
    if (r.layoutComponentId != 0 && r.layoutEntry != 0)
      pins.emplace(PinKey{1, r.layoutComponentId, r.layoutEntry}, node);
  }
  return pins;
}

// A side of a moving node on a pin the target already holds by a node of
// its own is handed to that node: the trace records (layout) or the wire
// ends of the net (schematic) on the moving node turn to it, and the
// moving node loses the side. True when it did.
bool HandOverHeldSide(const std::map<PinKey, int32_t>& held, int32_t view, int32_t targetNet, int32_t node,
                      int32_t& component, int32_t& entry) {
  if (component == 0 || entry == 0) return false;
  const auto holder = held.find(PinKey{view, component, entry});
  if (holder == held.end()) return false;
  if (view == 1) {
    ReplaceRecordRefs(kNodeToNode, node, holder->second);
  } else {
    int32_t cursor = OM_GetFirst(DB_BranchMap());
    for (int32_t wire = B_SearchNetPage(cursor, 0, targetNet, -1); wire != 0;
         wire = B_SearchNetPage(cursor, 0, targetNet, -1)) {
      BranchVertexRecord v;
      for (int32_t i = B_SearchRecordMaskRef(wire, 1, kWireNodeEnd, node, v); i > 0;
           i = B_SearchRecordMaskRef(wire, i + 1, kWireNodeEnd, node, v))
        B_ChangeRecordRef(wire, i, holder->second);
    }
    O_Mask(N_Node(targetNet, holder->second), kWiredNode, kWiredNode);
  }
  component = entry = 0;
  return true;
}

}  // namespace

void DeleteNetIfEmpty(int32_t netId, bool& deleted) {
  deleted = false;
  if (netId == 0 || !IsEmptyNet(netId)) return;
  LeaveBus(netId);
  deleted = RemoveNet(netId);
}

void RenumberBusMemberTexts(int32_t busId) {
  BusRecord bus;
  if (N_ReadBus(busId, bus) != 1) return;
  for (int32_t i = 1; i <= bus.memberCount; ++i) {
    const int32_t net = N_ReadBusMember(busId, i - 1);
    if (net == 0) continue;
    int32_t cursor = OM_GetFirst(DB_BranchMap());
    for (int32_t wire = B_SearchNetPage(cursor, 0, net, -1); wire != 0;
         wire = B_SearchNetPage(cursor, 0, net, -1))
      RenumberWireLabels(wire, i, std::to_string(i - 1));
  }
}

void DeleteNet(int32_t netId) {
  // Each walk restarts from the first object after a deletion and goes on
  // past an object the kernel refuses to delete.
  int32_t cursor = OM_GetFirst(DB_BranchMap());
  for (int32_t wire = B_SearchNetPage(cursor, 0, netId, -1); wire != 0;
       wire = B_SearchNetPage(cursor, 0, netId, -1))
    if (DeleteBranch(wire)) cursor = OM_GetFirst(DB_BranchMap());
  cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t trace = T_SearchNet(cursor, netId); trace != 0; trace = T_SearchNet(cursor, netId)) {
    DeleteNetTrace(trace);
    if (T_Trace(trace) == 0) cursor = OM_GetFirst(DB_TraceMap());
  }
  ReleaseNodes(netId, 0, 0);
  LeaveBus(netId);
  RemoveNet(netId);
  DeleteItemsByLink(SpecialSymbolId(kCopperOffset), -1, netId);
  DeleteItemsByLink(SpecialSymbolId(kAirgapMaskOffset), kCopperMark, netId);
}

void DeleteMarkedNetNodes(int32_t netId, int32_t mask, bool& deleted) {
  ReleaseNodes(netId, mask, mask);
  DeleteNetIfEmpty(netId, deleted);
}

void DeleteMarkedNodes(int32_t view, int32_t componentId, int32_t entry, int32_t mask) {
  if (view == 0 || view == 1) N_SetNodeView(view);
  if (componentId != 0) N_MaskCompNodes(componentId, entry, mask, mask, mask, mask);
  const int32_t nets = DB_NetMap();
  int32_t cursor = OM_GetFirst(nets);
  // The net loses the mark before its nodes go, so the restart always ends.
  for (int32_t net = OM_SearchMask(nets, cursor, mask, mask); net != 0;
       net = OM_SearchMask(nets, cursor, mask, mask)) {
    O_Mask(N_Net(net), 0, mask);
    bool deleted = false;
    DeleteMarkedNetNodes(net, mask, deleted);
    if (deleted) cursor = OM_GetFirst(nets);
  }
}

void DeletePinNode(int32_t view, const NodeRecord& node) {
  constexpr int32_t kPinMark = 256;
  int32_t error = 0, netId = 0, nodeId = 0;
  std::string netName;
  if (view == 0 || view == 1)
    FindPinNet(error, 1, node.layoutComponentId, node.layoutEntry, netId, netName, nodeId);
  DeleteMarkedBranchRecords(node.schComponentId, node.schEntry, kPinMark);
  DetachNodeRecords(node.layoutComponentId, node.layoutEntry, kPinMark);
  // The pin leaves its net: so does the net's copper on its pad, its tear
  // drops (tagged with the node) with it.
  if (error == 0 && netId != 0) {
    CutTracesOffPin(netId, node);
    DeleteLinkedItems(SpecialSymbolId(kCopperOffset), netId, nodeId);
  }
  if (view == 0)
    DeleteMarkedNodes(0, node.schComponentId, node.schEntry, kPinMark);
  else if (view == 1)
    DeleteMarkedNodes(1, node.layoutComponentId, node.layoutEntry, kPinMark);
}

void MergeNets(int32_t& error, int32_t targetNet, int32_t sourceNet) {
  error = 0;
  int32_t cursor = OM_GetFirst(DB_BranchMap());
  for (int32_t wire = B_SearchNetPage(cursor, 0, sourceNet, -1); wire != 0;
       wire = B_SearchNetPage(cursor, 0, sourceNet, -1))
    B_ChangeBranchNet(wire, targetNet);
  cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t trace = T_SearchNet(cursor, sourceNet); trace != 0; trace = T_SearchNet(cursor, sourceNet))
    T_ChangeTraceNet(trace, targetNet);
  // A node the target refuses is made again in the source, which is then
  // kept, so that no node is lost.
  bool keepSource = false;
  const std::map<PinKey, int32_t> held = NodesByPin(targetNet);
  const int32_t nodes = N_NodeMap(sourceNet);
  std::vector<int32_t> numbers;
  cursor = OM_GetFirst(nodes);
  for (int32_t node = OM_SearchMask(nodes, cursor, 0, 0); node != 0;
       node = OM_SearchMask(nodes, cursor, 0, 0))
    numbers.push_back(node);
  for (const int32_t node : numbers) {
    NodeRecord r;
    if (N_ReadNode(sourceNet, node, r) != 1) continue;
    // Two nodes on one pin (a damaged design): the target's keeps the pin.
    const bool layoutHeld = HandOverHeldSide(held, 1, targetNet, node, r.layoutComponentId, r.layoutEntry);
    const bool schematicHeld = HandOverHeldSide(held, 0, targetNet, node, r.schComponentId, r.schEntry);
    if (layoutHeld) r.status &= ~KRN_NODE_TRACE_END;
    if (schematicHeld) r.status &= ~kWiredNode;
    if (OM_Delete(nodes, node) == 0) continue;
    // Left on no pin, its ends are the holders' now.
    if ((layoutHeld || schematicHeld) && r.schComponentId == 0 && r.layoutComponentId == 0) continue;
    int32_t net = targetNet;
    if (N_CreateNode(net, node, r.schComponentId, r.schEntry, r.layoutComponentId, r.layoutEntry) == 0) {
      frame::ReportError(34, std::to_string(node));
      error = 34;
      net = sourceNet;
      keepSource = true;
      if (N_CreateNode(net, node, r.schComponentId, r.schEntry, r.layoutComponentId, r.layoutEntry) == 0)
        continue;
    }
    O_Mask(N_Node(net, node), r.status, r.status);
  }
  RelinkSymbolItems(SpecialSymbolId(kCopperOffset), kCopperMark, sourceNet, targetNet);
  RelinkSymbolItems(SpecialSymbolId(kAirgapMaskOffset), kCopperMark, sourceNet, targetNet);
  if (!keepSource) RemoveNet(sourceNet);
  NetRecord target;
  const std::string name = N_ReadNet(targetNet, target) == 1 && target.name != nullptr ? target.name : "";
  int32_t renewError = 0;
  RenewNetTexts(renewError, 0, targetNet, name);
  if (error == 0) error = renewError;
}

void RenewNetTexts(int32_t& error, int32_t kind, int32_t netId, const std::string& name) {
  error = 0;
  const int32_t bit = kind != 0 ? kSecondNameLabel : kNameLabel;
  int32_t cursor = OM_GetFirst(DB_BranchMap());
  for (int32_t wire = B_SearchNetPage(cursor, kind, netId, -1); wire != 0;
       wire = B_SearchNetPage(cursor, kind, netId, -1)) {
    const int32_t texts = B_BranchTextArray(wire);
    if (texts == 0) continue;
    for (int32_t k = OA_SearchMask(texts, 1, bit); k != 0; k = OA_SearchMask(texts, 1, bit)) {
      ItemRecord r;
      if (I_ReadItem(OA_Object(texts, k), r) == 0) break;
      // The new label is made before the old one goes, so that a refusal
      // loses no label.
      r.status = kRenewed;
      int32_t index = 0;
      CreateItemInOwner(error, kOwnerBranch, wire, r, name, index);
      if (error != 0) break;
      if (OA_Delete(texts, k) == 0) {
        OA_Delete(texts, index);
        break;
      }
    }
    for (int32_t k = OA_SearchMask(texts, 1, kRenewed); k != 0; k = OA_SearchMask(texts, k + 1, kRenewed))
      O_Mask(OA_Object(texts, k), bit | 1, kRenewed | bit | 1);
  }
}

}  // namespace layed
