/*
 * Reads each net in the kernel's net map into e.nets[id], links its pins and board copper through
 * nextInNet, then builds copper areas from the copper nodes. LoadNets drives this: it allocates
 * the tables at full capacity, calls LoadNet for each id, trims the tables, sorts the rows and
 * ends with CollectCopperAreas. Nodes and pad stacks must be in place first, since pins and
 * outlines are looked up in them. Locked rows survive the load and hand their settings to the new
 * net entries; otherwise the rows are made anew.
 */
#include "router/engine/net_loader.h"

#include <algorithm>

#include "platform/kernel.h"
#include "router/engine/engine.h"
#include "router/engine/net_rows.h"
#include "router/engine/pad_stack_table.h"
#include "router/engine/via_types.h"

namespace lrt {

namespace {

// A net's chain as it is built.
struct Chain {
  // Node 0 stands for none, so last == 0 is also the test for an empty chain.
  int32_t first = 0, last = 0, count = 0;
};

void AppendToChain(Engine& e, Chain& chain, int32_t node, int32_t net) {
  NodeEntry& n = e.nodes[node];
  n.net = net;
  n.nextInNet = 0;
  if (chain.last)
    e.nodes[chain.last].nextInNet = node;
  else
    chain.first = node;
  chain.last = node;
  ++chain.count;
}

NetsRow* KeptRow(Engine& e, int32_t net) {
  for (int32_t k = 1; k <= e.netRowCount; ++k)
    if (e.netRows[k].net == net) return &e.netRows[k];
  return nullptr;
}

bool LoadNet(Engine& e, int32_t id, bool keptRows) {
  // The id indexes e.nets directly, so it is checked before anything else uses it.
  if (id < 1 || id >= kNetCapacity) return e.error.Fail(kLocLoadNets, kReasonNetId);
  NetRecord record;
  if (N_ReadNet(id, record) != 1) return e.error.Fail(kLocLoadNets, kReasonReadNet);
  Chain chain;
  if (record.nodeCount >= 2) {
    const int32_t map = N_NodeMap(id);
    int32_t cursor = OM_GetFirst(map);
    for (int32_t nodeId; (nodeId = OM_SearchMask(map, cursor, 0, 0)) != 0;) {
      NodeRecord r;
      if (N_ReadNode(id, nodeId, r) != 1) return e.error.Fail(kLocLoadNets, kReasonReadNode);
      const int32_t node = NodeOfPin(e, r.layoutComponentId, r.layoutEntry);
      // A pin already on this net is skipped: appending it again would reset its nextInNet and cut
      // the chain or close it into a loop.
      if (!node || e.nodes[node].net == id) continue;
      // A pin that already belongs to another net ends the load, with both net numbers left in the
      // engine for the caller.
      if (e.nodes[node].net != 0) {
        e.mergeNet1 = e.nodes[node].net;
        e.mergeNet2 = id;
        return e.error.Fail(kLocLoadNets, kReasonMergedNets);
      }
      AppendToChain(e, chain, node, id);
    }
  }
  // Copper nodes already carry their net number here, so they are found by scanning the copper
  // range and not through the kernel's map.
  for (int32_t c = e.copperFirst; c && c < e.copperEnd; ++c)
    if (e.nodes[c].net == id) AppendToChain(e, chain, c, id);

  NetEntry& net = e.nets[id];
  // A lone pin has nothing to connect to, so its node is released from the net again.
  if (chain.count == 1) {
    e.nodes[chain.first].net = 0;
    net.pinCount = 0;
    return true;
  }
  if (chain.count == 0) return true;
  net.firstPin = chain.first;
  net.pinCount = chain.count;
  net.name = record.name;
  if (record.status & 2) net.flags |= kNetPower;
  e.netPins += chain.count;
  e.netMaxId = std::max(e.netMaxId, id);
  ++e.netCount;
  if (!keptRows) {
    NetsRow& row = e.netRows[++e.netRowCount];
    row = {};
    row.net = id;
  } else if (const NetsRow* row = KeptRow(e, id)) {
    // The status bits are merged, not assigned, so a power flag just read from the design stays
    // set even if the kept row lacks it.
    net.width = row->width;
    net.layerMask = row->layerMask;
    net.viaType = row->viaType;
    net.flags |= row->status;
  }
  return true;
}

}  // namespace

bool LoadNets(Engine& e) {
  if (uint32_t r = e.nets.Allocate(kNetCapacity)) return e.error.Fail(kLocLoadNets, r);
  const bool keptRows = e.netRows.Locked();
  if (!keptRows) {
    if (uint32_t r = e.netRows.Allocate(kNetRowCapacity)) return e.error.Fail(kLocLoadNets, r);
    e.netRowCount = 0;
  }
  e.netCount = e.netPins = e.netMaxId = 0;
  N_SetNodeView(KRN_VIEW_LAYOUT);
  const int32_t map = DB_NetMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id; (id = OM_SearchMask(map, cursor, 0, 0)) != 0;)
    if (!LoadNet(e, id, keptRows)) return false;

  if (uint32_t r = e.nets.ShrinkTo(e.netMaxId)) return e.error.Fail(kLocLoadNets, r);
  if (!keptRows)
    if (uint32_t r = e.netRows.ShrinkTo(e.netRowCount)) return e.error.Fail(kLocLoadNets, r);
  // Row 0 is unused, hence the + 1. Names come from the net table because new rows have none yet;
  // a row whose net is gone compares as an empty name and sorts first.
  std::stable_sort(e.netRows.Data() + 1, e.netRows.Data() + 1 + e.netRowCount,
                   [&](const NetsRow& a, const NetsRow& b) {
                     const auto name = [&](const NetsRow& row) {
                       return e.nets.Has(row.net) ? e.nets[row.net].name : nullptr;
                     };
                     return CompareNames(name(a), name(b)) < 0;
                   });
  e.comps.Release();
  e.compCount = 0;
  return CollectCopperAreas(e) || e.error.Fail(kLocLoadNets, kReasonAlloc);
}

void DropViasNotOfTheDesign(Engine& e) {
  for (int32_t id = 1; id <= e.netMaxId && e.nets.Has(id); ++id)
    if (!IsDesignViaType(e.viaTypes, e.nets[id].viaType)) e.nets[id].viaType = 0;
}

bool CollectCopperAreas(Engine& e) {
  for (int32_t id = 1; id <= e.netMaxId; ++id) {
    NetEntry& net = e.nets[id];
    if (!net.pinCount) continue;
    CopperArea* area = nullptr;
    for (int32_t c = e.copperFirst; c && c < e.copperEnd; ++c) {
      const NodeEntry& n = e.nodes[c];
      if (n.net != id || !n.padStack) continue;
      const PadStackEntry& stack = e.padStacks[n.padStack];
      int32_t layer = kFirstCopperLayer;
      while (layer <= kLastCopperLayer && !stack.word[layer]) ++layer;
      if (layer > kLastCopperLayer) continue;
      const int32_t itemIndex = stack.word[layer];
      const PadStackItemEntry& item = e.padStackItems[itemIndex];
      if ((item.shape & 0x0F) != kShapeLine || !(item.shape & kShapeAreaLine)) continue;
      // A first line opens a new area, and the lines after it join that area. Lines met before any
      // first line are skipped.
      if (item.shape & kShapeAreaFirstLine) {
        area = new CopperArea{0, layer, {}, {}};
        // Until Append succeeds the area belongs to this function alone, so it must be deleted
        // here on failure; afterwards the net's list holds it.
        if (!Append(net.copperAreas, area)) {
          delete area;
          return false;
        }
      }
      if (!area) continue;
      const bool present =
          std::any_of(area->edges.items, area->edges.items + area->edges.count,
                      [&](const AreaEdge& edge) { return edge.node == c && edge.item == itemIndex; });
      if (!present && !Append(area->edges, AreaEdge{c, itemIndex})) return false;
      if (item.shape & kShapeAreaLastLine) {
        for (int32_t k = 0; k < area->edges.count; ++k) {
          const NodeEntry& en = e.nodes[area->edges.items[k].node];
          const PadStackItemEntry& it = e.padStackItems[area->edges.items[k].item];
          // Item points are offsets from their node: a node at (1000, 2000) with a = 50, b = -20
          // gives (1050, 1980).
          const BoundingBox p{en.x + it.a, en.y + it.b, en.x + it.a, en.y + it.b};
          area->box = k ? BoundingBox{std::min(area->box.x0, p.x0), std::min(area->box.y0, p.y0),
                                      std::max(area->box.x1, p.x1), std::max(area->box.y1, p.y1)}
                        : p;
        }
      }
    }
  }
  return true;
}

}  // namespace lrt
