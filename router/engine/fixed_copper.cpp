#include "router/engine/fixed_copper.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel.h"
#include "router/engine/engine.h"
#include "router/engine/kernel_items.h"
#include "router/engine/pad_stack_table.h"
#include "router/engine/value_range.h"
#include "router/engine/vertex_store.h"

namespace lrt {

namespace {

// A trace the preload takes no copper from.
struct LooseTrace {
  int32_t net;
  bool dot;  // every record at one point
  std::vector<TraceVertexRecord> records;
  std::vector<TraceVertexRecord> arcs;  // per record: the arc to the next one (flags 0: straight)
};

struct LooseVia {
  int32_t net;
  ViaRecord via;
};

// Whether the net loader will route the net: two or more of its pins placed
// with copper, or of the board copper items of the net.
bool NetLoaded(const Engine& e, int32_t net) {
  NetRecord record;
  if (net < 1 || net >= kNetCapacity || N_ReadNet(net, record) != 1) return false;
  std::set<int32_t> nodes;
  if (record.nodeCount >= 2) {
    const int32_t map = N_NodeMap(net);
    int32_t cursor = OM_GetFirst(map);
    for (int32_t id; (id = OM_SearchMask(map, cursor, 0, 0)) != 0;) {
      NodeRecord r;
      if (N_ReadNode(net, id, r) != 1) continue;
      if (const int32_t node = NodeOfPin(e, r.layoutComponentId, r.layoutEntry)) nodes.insert(node);
    }
  }
  for (int32_t c = e.copperFirst; c && c < e.copperEnd; ++c)
    if (e.nodes[c].net == net) nodes.insert(c);
  return nodes.size() >= 2;
}

// Reads the traces: every via they name, and the traces the preload drops
// (fewer than two records, a dot, a net that is not routed) with their vias.
bool ReadTraces(Engine& e, std::set<int32_t>& named, std::vector<LooseTrace>& traces,
                std::vector<LooseVia>& vias) {
  std::map<int32_t, bool> loaded;
  const int32_t map = DB_TraceMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id; (id = OM_SearchMask(map, cursor, 0, 0)) != 0;) {
    TraceRecord trace;
    if (id < 0) continue;
    if (!T_ReadTrace(id, trace)) return e.error.Fail(kLocBoardCopper, kReasonReadTrace);
    LooseTrace t{trace.netId, false, {}, {}};
    for (int32_t n = 1; n <= trace.recordCount; ++n) {
      TraceVertexRecord r;
      if (!T_ReadRecord(id, n, r)) return e.error.Fail(kLocBoardCopper, kReasonReadTraceRecord);
      if (r.IsArc()) {
        if (!t.records.empty()) t.arcs.back() = r;
        continue;
      }
      if (!CheckValues(e.error, kLocBoardCopper, "trace " + std::to_string(id),
                       {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"clearance", r.gap}}))
        return false;
      if (r.Kind() == KRN_REC_VIA) named.insert(r.ref);
      t.records.push_back(r);
      t.arcs.push_back({});
    }
    const Point at = t.records.empty() ? Point{} : Point{t.records[0].x, t.records[0].y};
    t.dot = std::all_of(t.records.begin(), t.records.end(), [&](const auto& r) {
      return Point{r.x, r.y} == at;
    });
    const auto known = loaded.find(t.net);
    const bool netLoaded = known != loaded.end() ? known->second : (loaded[t.net] = NetLoaded(e, t.net));
    // A trace with an arc stays as it is: the engine's paths are straight.
    const bool arc = std::any_of(t.arcs.begin(), t.arcs.end(), [](const auto& a) { return a.IsArc(); });
    if (t.records.size() >= 2 && !t.dot && netLoaded) {
      if (!arc) continue;
      e.keptTraces.push_back(id);
      std::vector<int32_t>& pins = e.keptJoins.emplace_back();
      for (const TraceVertexRecord& r : t.records) {
        NodeRecord node;
        if (r.Kind() != KRN_REC_NODE || N_ReadNode(t.net, r.ref, node) != 1) continue;
        if (const int32_t pin = NodeOfPin(e, node.layoutComponentId, node.layoutEntry)) pins.push_back(pin);
      }
    }
    for (const TraceVertexRecord& r : t.records) {
      ViaRecord v;
      if (r.Kind() == KRN_REC_VIA && V_ReadVia(r.ref, v)) vias.push_back({t.net, v});
    }
    if (t.records.size() >= 2) traces.push_back(std::move(t));
  }
  return true;
}

bool ReadFreeVias(Engine& e, const std::set<int32_t>& named, std::vector<LooseVia>& vias) {
  const int32_t map = DB_ViaMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id; (id = OM_SearchMask(map, cursor, 0, 0)) != 0;) {
    if (named.count(id)) continue;
    ViaRecord v;
    if (!V_ReadVia(id, v)) return e.error.Fail(kLocBoardCopper, kReasonReadVia);
    if (!CheckValues(e.error, kLocBoardCopper, "via " + std::to_string(id), {{"x", v.x}, {"y", v.y}}))
      return false;
    vias.push_back({0, v});
  }
  return true;
}

// The engine pad stack of a via's kernel pad stack on its layers: its pad
// items and its plated hole; without pad items, a disc of the hole's size
// (at least 1).
int32_t ViaPadStack(Engine& e, const ViaRecord& v) {
  const int32_t padStack = NewPadStack(e, kLocBoardCopper);
  if (!padStack) return 0;
  const int32_t kernel = OM_Object(DB_PadStackMap(), v.padStack);
  if (kernel && !ReadPadStackItems(e, padStack, kernel, 0, v.layerMask, kLocBoardCopper,
                                   "via pad stack " + std::to_string(v.padStack)))
    return 0;
  PadStackEntry& stack = e.padStacks[padStack];
  if (HasCopper(stack)) return padStack;
  const int32_t item = NewItem(e, kLocBoardCopper);
  if (!item) return 0;
  e.padStackItems[item] = {0, 0, std::max(stack.word[kPadStackDrillWord] / 2, 1), 0, 0, kShapeCircle, 0};
  for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l)
    if ((v.layerMask >> l) & 1) stack.word[l] = item;
  return padStack;
}

// One item in front of the layer's chain of the pad stack; false when the
// item table is full.
bool AddItem(Engine& e, int32_t padStack, int32_t layer, const PadStackItemEntry& item) {
  const int32_t i = NewItem(e, kLocBoardCopper);
  if (!i) return false;
  e.padStackItems[i] = item;
  e.padStackItems[i].next = e.padStacks[padStack].word[layer];
  e.padStacks[padStack].word[layer] = i;
  return true;
}

struct Chord {
  Point a, b;
  int32_t width;
};

// The copper from record r to record n: one straight segment, or an arc
// (centre r + its offset) as chords of at most 10 degrees, each widened by
// twice its sagitta so that it covers the arc's outer edge.
std::vector<Chord> Chords(const TraceVertexRecord& r, const TraceVertexRecord& arc,
                          const TraceVertexRecord& n, int32_t width) {
  if (!arc.IsArc()) return {{{r.x, r.y}, {n.x, n.y}, width}};
  const double cx = double(r.x) + arc.CentreDx(), cy = double(r.y) + arc.CentreDy();
  const double radius = std::hypot(r.x - cx, r.y - cy);
  const double a0 = std::atan2(r.y - cy, r.x - cx);
  double sweep = std::atan2(n.y - cy, n.x - cx) - a0;
  const double turn = 2 * std::numbers::pi;
  if (arc.flags & KRN_REC_CLOCKWISE) {
    while (sweep >= 0) sweep -= turn;
  } else {
    while (sweep <= 0) sweep += turn;
  }
  const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(std::abs(sweep) / (turn / 36))));
  const double sagitta = radius * (1 - std::cos(sweep / steps / 2));
  const auto w = static_cast<int32_t>(std::min<double>(width + 2 * std::ceil(sagitta), 1e9));
  std::vector<Chord> chords;
  Point from{r.x, r.y};
  for (int32_t k = 1; k <= steps; ++k) {
    const double a = a0 + sweep * k / steps;
    const Point to = k == steps ? Point{n.x, n.y}
                                : Point{static_cast<int32_t>(std::lround(cx + radius * std::cos(a))),
                                        static_cast<int32_t>(std::lround(cy + radius * std::sin(a)))};
    chords.push_back({from, to, w});
    from = to;
  }
  return chords;
}

int32_t AddFixedNode(Engine& e, int32_t node, Point at, int32_t net, int32_t padStack) {
  const int32_t next = AddCopperNode(e, node, at.x, at.y, net, padStack);
  if (next) e.nodes[node].flags |= kNodeFixed;
  return next;
}

// At most this many items in one node: the routing traces the copper of a
// node item by item and stops at a hundred boxes on a layer, which a trace
// drawn as a meander of arcs passes.
constexpr std::size_t kItemsPerNode = 32;

// The copper of a loose trace as fixed nodes from node on: a dot as one disc
// of its widest record on each layer at its point; other traces as line
// items of their segments' widths (a zero width read as kZeroWidth), in
// nodes of at most kItemsPerNode items, each around its first item's start.
// 0 when the tables are full.
int32_t AddTraceNodes(Engine& e, int32_t node, const LooseTrace& t) {
  const auto width = [](const TraceVertexRecord& r) { return r.width ? r.width : kZeroWidth; };
  struct Line {
    int32_t layer;
    Chord chord;
  };
  std::vector<Line> lines;
  int32_t dot[32] = {};
  for (std::size_t i = 0; i < t.records.size(); ++i) {
    const TraceVertexRecord& r = t.records[i];
    const int32_t layer = r.layer & 31;
    if (!IsCopperLayer(layer)) continue;
    if (t.dot) {
      dot[layer] = std::max(dot[layer], width(r));
    } else if (i + 1 < t.records.size()) {
      for (const Chord& c : Chords(r, t.arcs[i], t.records[i + 1], width(r))) lines.push_back({layer, c});
    }
  }
  if (t.dot) {
    const Point at{t.records[0].x, t.records[0].y};
    int32_t padStack = 0;
    for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
      if (!dot[l]) continue;
      if (!padStack && !(padStack = NewPadStack(e, kLocBoardCopper))) return 0;
      if (!AddItem(e, padStack, l, {0, 0, dot[l] / 2 + dot[l] % 2, 0, 0, kShapeCircle, 0})) return 0;
    }
    return padStack ? AddFixedNode(e, node, at, t.net, padStack) : node;
  }
  for (std::size_t first = 0; first < lines.size(); first += kItemsPerNode) {
    const Point at = lines[first].chord.a;
    const int32_t padStack = NewPadStack(e, kLocBoardCopper);
    if (!padStack) return 0;
    for (std::size_t k = first; k < std::min(lines.size(), first + kItemsPerNode); ++k) {
      const auto& [a, b, w] = lines[k].chord;
      const int32_t x0 = a.x - at.x, y0 = a.y - at.y, x1 = b.x - at.x, y1 = b.y - at.y;
      if (!AddItem(
              e, padStack, lines[k].layer,
              {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), w, kShapeLine, 0}))
        return 0;
    }
    if (!(node = AddFixedNode(e, node, at, t.net, padStack))) return 0;
  }
  return node;
}

}  // namespace

int32_t LoadFixedCopper(Engine& e, int32_t node) {
  std::set<int32_t> named;
  std::vector<LooseTrace> traces;
  std::vector<LooseVia> vias;
  e.keptTraces.clear();
  e.keptJoins.clear();
  if (!ReadTraces(e, named, traces, vias) || !ReadFreeVias(e, named, vias)) return 0;
  std::sort(e.keptTraces.begin(), e.keptTraces.end());
  for (const LooseTrace& t : traces)
    if (!(node = AddTraceNodes(e, node, t))) return 0;
  // Vias of one pad stack and layers share their engine pad stack.
  std::map<std::pair<int32_t, int32_t>, int32_t> stacks;
  for (const LooseVia& l : vias) {
    int32_t& padStack = stacks[{l.via.padStack, l.via.layerMask}];
    if (!padStack && !(padStack = ViaPadStack(e, l.via))) return 0;
    if (!(node = AddFixedNode(e, node, {l.via.x, l.via.y}, l.net, padStack))) return 0;
  }
  return node;
}

}  // namespace lrt
