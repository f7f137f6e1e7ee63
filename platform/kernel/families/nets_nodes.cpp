// N_ nets, their nodes and the node view, and buses.
#include "platform/kernel.h"
#include "platform/kernel/families/trace_links.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel/store/kernel_state.h"
#include "platform/kernel/store/lookup.h"
#include "platform/kernel_node_view.h"

using namespace krn;

namespace {

// Manages nets with their nodes, and buses. A node joins a schematic pin and a layout pin, each
// given as component id and entry number. It is reachable through its net's node map, through
// nodesById and through the pin index, and these must agree, so N_CreateNode fills all of them and
// N_ChangeNode refreshes the pin index. State().nodeView is shared and decides which side reading,
// changing and pin lookups work on; set it with N_SetNodeView before such calls.
Net* NetOf(int32_t id) { return Member<Net>(&Design::nets, id); }

Node* NodeOf(int32_t net, int32_t node) {
  Net* n = NetOf(net);
  return n ? As<Node>(n->nodes.Find(node)) : nullptr;
}

Bus* BusOf(int32_t id) { return Member<Bus>(&Design::buses, id); }

bool ComponentExists(const Design& d, int32_t view, int32_t comp) {
  return view == KRN_VIEW_LAYOUT ? d.layoutComponents.Find(comp) != nullptr
                                 : d.schematicComponents.Find(comp) != nullptr;
}

// A side given to N_CreateNode: absent, or a pin of an existing component that no node holds.
bool SideAcceptable(Design& d, int32_t view, int32_t comp, int32_t entry) {
  // A side with either half 0 counts as absent and passes unchecked.
  if (comp == 0 || entry == 0) return true;
  return ComponentExists(d, view, comp) && NodesOnPin(d, view, comp, entry).empty();
}

}  // namespace

namespace krn {

bool NodePosition(const Design& d, const Node& n, int32_t view, Point2& at) {
  // Cleared first and again on failure, so a caller may use the point without looking at the
  // result.
  at = {};
  if (view == KRN_VIEW_LAYOUT) {
    if (n.layComp == 0 || n.layEntry == 0) return false;
    const auto* c = As<LayoutComponent>(d.layoutComponents.Find(n.layComp));
    if (c == nullptr || PlacedLayoutEntry(d, *c, n.layEntry, at) == nullptr) return (at = {}), false;
    return true;
  }
  if (n.schComp == 0 || n.schEntry == 0) return false;
  const auto* c = As<SchematicComponent>(d.schematicComponents.Find(n.schComp));
  if (c == nullptr || PlacedSchematicEntry(d, *c, n.schEntry, at) == nullptr) return (at = {}), false;
  return true;
}

}  // namespace krn

extern "C" {

int32_t N_Net(int32_t id) { return HandleOf(NetOf(id)); }

int32_t N_ReadNet(int32_t id, NetRecord& r) {
  const Net* n = NetOf(id);
  if (n == nullptr) return 0;
  // Only the class bits are handed out; other bits in the stored status stay hidden from the
  // caller.
  r.status = n->status & KRN_NET_CLASS_MASK;
  r.name = n->name;
  r.nodeCount = n->nodes.Count();
  return 1;
}

int32_t N_CreateNet(int32_t id, int32_t status, const char* name) {
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr || id < 0) return 0;
    id = d->nets.IdForNew(id);
    if (id == 0) return 0;
    const std::string n = NormalizeName(name);
    if (d->nets.NameTaken(n)) return 0;
    auto net = std::make_unique<Net>();
    net->id = id;
    net->status = status;
    net->name = d->Intern(n);
    d->nets.Insert(std::move(net));
    return id;
  });
}

int32_t N_NodeMap(int32_t net) {
  Net* n = NetOf(net);
  return n ? n->nodes.Handle() : 0;
}

int32_t N_Node(int32_t net, int32_t node) { return HandleOf(NodeOf(net, node)); }

int32_t N_ReadNode(int32_t net, int32_t node, NodeRecord& r) {
  const Node* n = NodeOf(net, node);
  if (n == nullptr) return 0;
  Point2 at;
  // The result is ignored on purpose of the call: a node with no placed pin in the current view
  // reads as position 0, 0.
  NodePosition(*Open(), *n, State().nodeView, at);
  r.status = n->status;
  r.schComponentId = n->schComp;
  r.schEntry = n->schEntry;
  r.layoutComponentId = n->layComp;
  r.layoutEntry = n->layEntry;
  r.x = at.x;
  r.y = at.y;
  return 1;
}

int32_t N_CreateNode(int32_t net, int32_t node, int32_t schComp, int32_t schEntry, int32_t layComp,
                     int32_t layEntry) {
  return Guard(0, [&] {
    Design* d = Open();
    Net* n = NetOf(net);
    // An explicit number must be free in the whole design, not just in this net, because nodesById
    // spans all nets.
    if (n == nullptr || node < 0 || (node != 0 && d->nodesById.count(node) != 0)) return 0;
    if (!SideAcceptable(*d, KRN_VIEW_SCHEMATIC, schComp, schEntry) ||
        !SideAcceptable(*d, KRN_VIEW_LAYOUT, layComp, layEntry))
      return 0;
    // Taken only after both sides were accepted, so a refused creation uses up no id.
    node = TakeHeapId(*d, KRN_HEAP_NODES, node);
    if (node == 0) return 0;
    auto created = std::make_unique<Node>();
    created->id = node;
    created->schComp = schComp;
    created->schEntry = schEntry;
    created->layComp = layComp;
    created->layEntry = layEntry;
    created->net = n;
    // Trace records may already name this id before the node exists; the flag is then set from the
    // start.
    created->status = NodeRecordCount(*d, node) > 0 ? KRN_NODE_TRACE_END : 0;
    // The net's map takes ownership. nodesById only holds the raw pointer, so its entry must not
    // outlive the node.
    Node* raw = static_cast<Node*>(n->nodes.Insert(std::move(created)));
    d->nodesById[node] = raw;
    IndexNodePins(*d, *raw);
    GeometryMoved(*raw);
    return node;
  });
}

int32_t N_ChangeNode(int32_t net, int32_t node, int32_t comp, int32_t entry) {
  return Guard(0, [&] {
    Node* n = NodeOf(net, node);
    if (n == nullptr) return 0;
    Design& d = *Open();
    const int32_t view = State().nodeView;
    // Component 0 with entry 0 detaches the node from its pin in the current view; otherwise the
    // component must exist.
    if (!(comp == 0 && entry == 0) && !ComponentExists(d, view, comp)) return 0;
    // The old pin must leave the index while the node still carries it; once the fields are
    // overwritten, the old values are gone.
    UnindexNodePins(d, *n);
    if (view == KRN_VIEW_LAYOUT) {
      n->layComp = comp;
      n->layEntry = entry;
    } else {
      n->schComp = comp;
      n->schEntry = entry;
    }
    IndexNodePins(d, *n);
    GeometryMoved(*n);
    return 1;
  });
}

int32_t N_FindCompEntry(int32_t comp, int32_t entry, int32_t& net) {
  return Guard(0, [&] {
    // Cleared up front, so net is 0 whenever no node is found.
    net = 0;
    Design* d = Open();
    if (d == nullptr || comp == 0 || entry == 0) return 0;
    const std::vector<int32_t> nodes = NodesOnPin(*d, State().nodeView, comp, entry);
    if (nodes.empty()) return 0;
    // When several nodes sit on the pin, the first one listed is reported together with its net.
    net = d->nodesById.at(nodes.front())->net->id;
    return nodes.front();
  });
}

// v1 and m1 apply to the net of each node found, v2 and m2 to the node itself. A pin without nodes
// still returns 1.
int32_t N_MaskCompNodes(int32_t comp, int32_t entry, int32_t v1, int32_t m1, int32_t v2, int32_t m2) {
  return Guard(0, [&] {
    Design* d = Open();
    if (d == nullptr) return 0;
    for (int32_t id : NodesOnPin(*d, State().nodeView, comp, entry)) {
      Node* n = d->nodesById.at(id);
      n->net->status = ApplyMask(n->net->status, v1, m1);
      n->status = ApplyMask(n->status, v2, m2);
    }
    return 1;
  });
}

// Touches the nodes of all nets but not the status of the nets themselves.
int32_t N_MaskAllNodes(int32_t value, int32_t mask) {
  Design* d = Open();
  if (d == nullptr) return 0;
  for (auto& [id, node] : d->nodesById) node->status = ApplyMask(node->status, value, mask);
  return 1;
}

int32_t N_SetNodeView(int32_t view) {
  // Any nonzero value selects the layout, so setting 5 reads back as 1 from N_GetNodeView.
  State().nodeView = view == 0 ? KRN_VIEW_SCHEMATIC : KRN_VIEW_LAYOUT;
  return 1;
}

int32_t N_GetNodeView() { return State().nodeView == KRN_VIEW_SCHEMATIC ? 0 : 1; }

int32_t N_Bus(int32_t id) { return HandleOf(BusOf(id)); }

int32_t N_ReadBus(int32_t id, BusRecord& r) {
  const Bus* b = BusOf(id);
  if (b == nullptr) return 0;
  r.status = b->status;
  r.name = b->name;
  r.memberCount = static_cast<int32_t>(b->members.size());
  return 1;
}

// Members count from 0, unlike the gate slots of a component, and 0 is also the result for a bad
// index.
int32_t N_ReadBusMember(int32_t bus, int32_t index) {
  const Bus* b = BusOf(bus);
  if (b == nullptr || index < 0 || index >= static_cast<int32_t>(b->members.size())) return 0;
  return b->members[static_cast<size_t>(index)];
}

int32_t N_FindBusMember(int32_t net, int32_t& index) {
  Design* d = Open();
  if (d == nullptr || net == 0) return 0;
  // Walks the buses until Next runs out and stops at the first one holding the net; index is
  // written only on a hit.
  for (int32_t cursor = 0;;) {
    const auto* b = As<Bus>(d->buses.Next(cursor));
    if (b == nullptr) return 0;
    for (size_t i = 0; i < b->members.size(); ++i)
      if (b->members[i] == net) {
        index = static_cast<int32_t>(i);
        return b->id;
      }
  }
}

int32_t N_DeleteBusMember(int32_t bus, int32_t index) {
  Bus* b = BusOf(bus);
  if (b == nullptr || index < 0 || index >= static_cast<int32_t>(b->members.size())) return 0;
  // Later members move down by one: after deleting index 0 of {4, 7, 9}, net 7 is at 0. To delete
  // several by index, go from the highest down.
  b->members.erase(b->members.begin() + index);
  return 1;
}

}  // extern "C"
