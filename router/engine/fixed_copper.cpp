#include "router/engine/fixed_copper.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/kernel.h"
#include "router/engine/engine.h"
#include "router/engine/kernel_items.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/pad_stack_table.h"
#include "router/engine/value_range.h"
#include "router/engine/vertex_store.h"

namespace lrt {

namespace {

// A trace the preload takes no copper from.
struct LooseTrace {
  int32_t net;
  int32_t id = 0;
  bool dot = false;  // every record at one point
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

// Whether a segment is not along an axis: the engine's staircase for it
// would come nearer other copper than the trace (at 45 degrees, stairs of
// the trace's width reach a third of that width beyond its edge).
bool Slanted(const LooseTrace& t) {
  for (std::size_t i = 1; i < t.records.size(); ++i)
    if (t.records[i].x != t.records[i - 1].x && t.records[i].y != t.records[i - 1].y) return true;
  return false;
}

// Whether the trace's copper meets the point on the layer (on any layer for
// a via there): at one of its records or on one of its straight segments. A
// record carries the layer of the segment leaving it.
bool Meets(const LooseTrace& t, int32_t x, int32_t y, int32_t layer, bool via) {
  for (std::size_t i = 0; i < t.records.size(); ++i) {
    const TraceVertexRecord& b = t.records[i];
    const int32_t before = i ? t.records[i - 1].layer & 31 : -1;
    if (b.x == x && b.y == y) {
      if (via || b.Kind() == KRN_REC_VIA || (b.layer & 31) == layer || before == layer) return true;
      continue;
    }
    if (i == 0 || t.arcs[i - 1].IsArc() || !(via || before == layer)) continue;
    const TraceVertexRecord& a = t.records[i - 1];
    const int64_t cross =
        (int64_t{b.x} - a.x) * (int64_t{y} - a.y) - (int64_t{b.y} - a.y) * (int64_t{x} - a.x);
    if (cross == 0 && std::min(a.x, b.x) <= x && x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= y &&
        y <= std::max(a.y, b.y))
      return true;
  }
  return false;
}

bool HasArc(const LooseTrace& t) {
  return std::any_of(t.arcs.begin(), t.arcs.end(), [](const auto& a) { return a.IsArc(); });
}

// Whether the trace names a blind or buried via (one that does not reach
// every layer).
bool HasSpanVia(const LooseTrace& t) {
  return std::any_of(t.records.begin(), t.records.end(), [](const TraceVertexRecord& r) {
    ViaRecord v;
    return r.Kind() == KRN_REC_VIA && V_ReadVia(r.ref, v) && v.layerMask != KRN_VIA_THROUGH_MASK;
  });
}

// Traces of one net that share a bend point or a via: one piece of copper.
using Group = std::vector<const LooseTrace*>;

std::vector<Group> CopperGroups(const std::vector<LooseTrace>& traces) {
  std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<std::size_t>> at;  // net, kind, ref
  for (std::size_t i = 0; i < traces.size(); ++i)
    for (const TraceVertexRecord& r : traces[i].records)
      if (r.Kind() == KRN_REC_BEND || r.Kind() == KRN_REC_VIA)
        at[{traces[i].net, r.Kind(), r.ref}].push_back(i);
  std::vector<Group> groups;
  std::vector<bool> seen(traces.size());
  for (std::size_t first = 0; first < traces.size(); ++first) {
    if (seen[first]) continue;
    Group& g = groups.emplace_back();
    std::vector<std::size_t> todo{first};
    seen[first] = true;
    while (!todo.empty()) {
      const LooseTrace& t = traces[todo.back()];
      todo.pop_back();
      g.push_back(&t);
      for (const TraceVertexRecord& r : t.records) {
        if (r.Kind() != KRN_REC_BEND && r.Kind() != KRN_REC_VIA) continue;
        for (const std::size_t k : at[{t.net, r.Kind(), r.ref}])
          if (!seen[k]) seen[k] = true, todo.push_back(k);
      }
    }
  }
  return groups;
}

// The group is kept as drawn: the preload leaves its traces, and the pins
// they name are joined by its copper. A via joins the segments that meet it
// on the layers of its span alone: a segment on another layer ends there
// unjoined, as on the board.
void Keep(Engine& e, const Group& g) {
  std::vector<int32_t> parent;  // sets of copper: runs of a trace, and the pins, bend points, vias they meet
  const auto add = [&parent] {
    parent.push_back(static_cast<int32_t>(parent.size()));
    return parent.back();
  };
  const auto root = [&parent](int32_t a) {
    while (parent[a] != a) a = parent[a] = parent[parent[a]];
    return a;
  };
  std::map<std::pair<int32_t, int32_t>, int32_t> places;  // (record kind, object) -> its set
  const auto join = [&](int32_t run, int32_t kind, int32_t ref) {
    const auto [it, added] = places.try_emplace({kind, ref}, 0);
    if (added) it->second = add();
    parent[root(run)] = root(it->second);
  };
  for (const LooseTrace* t : g) {
    e.keptTraces.push_back(t->id);
    int32_t run = add();
    for (std::size_t i = 0; i < t->records.size(); ++i) {
      const TraceVertexRecord& r = t->records[i];
      NodeRecord node;
      ViaRecord via;
      if (r.Kind() == KRN_REC_NODE && N_ReadNode(t->net, r.ref, node) == 1) {
        if (const int32_t pin = NodeOfPin(e, node.layoutComponentId, node.layoutEntry))
          join(run, KRN_REC_NODE, pin);
      } else if (r.Kind() == KRN_REC_BEND) {
        join(run, KRN_REC_BEND, r.ref);
      } else if (r.Kind() == KRN_REC_VIA) {
        const uint32_t span = V_ReadVia(r.ref, via) ? static_cast<uint32_t>(via.layerMask) : ~0U;
        const auto reaches = [span](const TraceVertexRecord& segment) {
          return (span >> (segment.layer & 31)) & 1;
        };
        if (i > 0 && reaches(t->records[i - 1])) join(run, KRN_REC_VIA, r.ref);
        if (i + 1 == t->records.size()) continue;
        run = add();
        if (reaches(r)) join(run, KRN_REC_VIA, r.ref);
      }
    }
  }
  std::map<int32_t, std::vector<int32_t>> joined;  // by set
  for (const auto& [place, set] : places)
    if (place.first == KRN_REC_NODE) joined[root(set)].push_back(place.second);
  for (auto& [set, pins] : joined) e.keptJoins.push_back(std::move(pins));
}

void AddVias(const LooseTrace& t, std::vector<LooseVia>& vias) {
  for (const TraceVertexRecord& r : t.records) {
    ViaRecord v;
    if (r.Kind() == KRN_REC_VIA && V_ReadVia(r.ref, v)) vias.push_back({t.net, v});
  }
}

// The vias a group's traces name, each once.
std::vector<LooseVia> GroupVias(const Group& g) {
  std::vector<LooseVia> vias;
  std::set<int32_t> ids;
  for (const LooseTrace* t : g)
    for (const TraceVertexRecord& r : t->records) {
      ViaRecord v;
      if (r.Kind() == KRN_REC_VIA && ids.insert(r.ref).second && V_ReadVia(r.ref, v))
        vias.push_back({t->net, v});
    }
  return vias;
}

// Reads the traces: every via they name, the traces the preload drops
// (fewer than two records, a dot, a net that is not routed) with their vias,
// and the others (of routed nets), which the preload takes over unless they
// are kept as drawn.
bool ReadTraces(Engine& e, std::set<int32_t>& named, std::vector<LooseTrace>& traces,
                std::vector<LooseVia>& vias, std::vector<LooseTrace>& routed) {
  std::map<int32_t, bool> loaded;
  const int32_t map = DB_TraceMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id; (id = OM_SearchMask(map, cursor, 0, 0)) != 0;) {
    TraceRecord trace;
    if (id < 0) continue;
    if (!T_ReadTrace(id, trace)) return e.error.Fail(kLocBoardCopper, kReasonReadTrace);
    LooseTrace t;
    t.net = trace.netId;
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
    t.id = id;
    if (t.records.size() >= 2 && !t.dot && netLoaded) {
      routed.push_back(std::move(t));
      continue;
    }
    AddVias(t, vias);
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

// The chords cut into pieces at most a grid cell long in x and y (cell 0:
// as they are): a line item is entered into every cell of its box, which
// for one long slanted line is the whole rectangle it spans.
std::vector<Chord> Pieces(std::vector<Chord> chords, int32_t cell) {
  if (cell <= 0) return chords;
  std::vector<Chord> pieces;
  for (const auto& [a, b, w] : chords) {
    const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
    const int64_t n = std::max<int64_t>(1, (std::max(std::abs(dx), std::abs(dy)) + cell - 1) / cell);
    Point from = a;
    for (int64_t k = 1; k <= n; ++k) {
      const Point to =
          k == n ? b : Point{static_cast<int32_t>(a.x + dx * k / n), static_cast<int32_t>(a.y + dy * k / n)};
      pieces.push_back({from, to, w});
      from = to;
    }
  }
  return pieces;
}

// At most this many items in one node: the routing traces the copper of a
// node item by item and stops at a hundred boxes on a layer, which a trace
// drawn as a meander of arcs passes.
constexpr std::size_t kItemsPerNode = 32;

int32_t Width(const TraceVertexRecord& r) { return r.width ? r.width : kZeroWidth; }

struct Line {
  int32_t layer;
  Chord chord;
};

// The segments of a trace that is no dot on its copper layers, as chords
// (cut into pieces of at most cell, when not 0).
std::vector<Line> TraceLines(const LooseTrace& t, int32_t cell) {
  std::vector<Line> lines;
  for (std::size_t i = 0; i + 1 < t.records.size(); ++i) {
    const TraceVertexRecord& r = t.records[i];
    if (!IsCopperLayer(r.layer & 31)) continue;
    for (const Chord& c : Pieces(Chords(r, t.arcs[i], t.records[i + 1], Width(r)), cell))
      lines.push_back({r.layer & 31, c});
  }
  return lines;
}

// The copper of a loose trace as fixed nodes from node on: a dot as one disc
// of its widest record on each layer at its point; other traces as line
// items of their segments' widths (a zero width read as kZeroWidth), in
// nodes of at most kItemsPerNode items, each around its first item's start.
// 0 when the tables are full.
int32_t AddTraceNodes(Engine& e, int32_t node, const LooseTrace& t, int32_t cell = 0) {
  if (t.dot) {
    int32_t dot[32] = {};
    for (const TraceVertexRecord& r : t.records)
      if (IsCopperLayer(r.layer & 31)) dot[r.layer & 31] = std::max(dot[r.layer & 31], Width(r));
    int32_t padStack = 0;
    for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
      if (!dot[l]) continue;
      if (!padStack && !(padStack = NewPadStack(e, kLocBoardCopper))) return 0;
      if (!AddItem(e, padStack, l, {0, 0, dot[l] / 2 + dot[l] % 2, 0, 0, kShapeCircle, 0})) return 0;
    }
    return padStack ? AddFixedNode(e, node, {t.records[0].x, t.records[0].y}, t.net, padStack) : node;
  }
  const std::vector<Line> lines = TraceLines(t, cell);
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

// Whether the point lies on a node loaded so far: at its place, or on the
// pad of a pin on the layer (on any layer for a via).
bool OnNode(const Engine& e, int32_t nodes, int32_t x, int32_t y, int32_t layer, bool via) {
  for (int32_t n = 1; n < nodes; ++n) {
    const NodeEntry& node = e.nodes[n];
    if (node.x == x && node.y == y) return true;
    if (!node.component) continue;
    for (int32_t l = via ? kFirstCopperLayer : layer; l <= (via ? kLastCopperLayer : layer); ++l) {
      if (!PadItemsOnLayer(e.padStacks, node, l)) continue;
      const BoundingBox b = PadBoxOnLayer(e.padStacks, e.padStackItems, node, l);
      if (b.x0 <= x && x <= b.x1 && b.y0 <= y && y <= b.y1) return true;
    }
  }
  return false;
}

// Whether the group's copper runs out into nothing: an end of one of its
// traces at a bend point or via that no other record of the group names and
// that lies on no pin or pad and on no other trace of its net. The preload
// takes over only the copper between pins; such copper would be gone after
// the save.
bool HasLooseEnd(const Engine& e, int32_t nodes, const Group& g,
                 const std::map<int32_t, std::vector<const LooseTrace*>>& byNet) {
  // (record kind, object) -> records naming it, a record repeating the one
  // before it not counted
  std::map<std::pair<int32_t, int32_t>, int32_t> named;
  for (const LooseTrace* t : g)
    for (std::size_t i = 0; i < t->records.size(); ++i) {
      const TraceVertexRecord& r = t->records[i];
      const bool repeated = i && t->records[i - 1].Kind() == r.Kind() && t->records[i - 1].ref == r.ref;
      if ((r.Kind() == KRN_REC_BEND || r.Kind() == KRN_REC_VIA) && !repeated) ++named[{r.Kind(), r.ref}];
    }
  for (const LooseTrace* t : g) {
    const std::size_t n = t->records.size();
    // Each end with the layer of the segment at it.
    for (const auto& end : {std::pair{&t->records[0], t->records[0].layer & 31},
                            std::pair{&t->records[n - 1], t->records[n - 2].layer & 31}}) {
      const TraceVertexRecord* r = end.first;
      const int32_t layer = end.second;
      const bool via = r->Kind() == KRN_REC_VIA;
      if ((r->Kind() != KRN_REC_BEND && !via) || named[{r->Kind(), r->ref}] > 1 ||
          OnNode(e, nodes, r->x, r->y, layer, via))
        continue;
      const auto& net = byNet.at(t->net);
      if (std::none_of(net.begin(), net.end(),
                       [&](const LooseTrace* o) { return o != t && Meets(*o, r->x, r->y, layer, via); }))
        return true;
    }
  }
  return false;
}

// What copper kept as drawn takes of the tables, or nothing
// (fits false) when its copper leaves the frame, where a line item is refused.
struct Cost {
  bool fits = true;
  int64_t nodes = 0, padStacks = 0, items = 0, padListEntries = 0;
};

Cost KeepingCost(const Group& g, const std::vector<LooseVia>& vias, const BoardFrame& f, int32_t cell) {
  Cost c;
  for (const LooseTrace* t : g) {
    const std::vector<Line> lines = TraceLines(*t, cell);
    std::set<std::pair<int64_t, int64_t>> cells;  // of the current node
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (k % kItemsPerNode == 0) {
        c.padListEntries += static_cast<int64_t>(cells.size());
        cells.clear();
        ++c.nodes;
      }
      const auto& [a, b, w] = lines[k].chord;
      const int64_t h = w / 2;
      const int64_t x0 = std::min(a.x, b.x) - h, y0 = std::min(a.y, b.y) - h;
      const int64_t x1 = std::max(a.x, b.x) + h, y1 = std::max(a.y, b.y) + h;
      if (!(f.x0 < x0 && f.y0 < y0 && x1 < f.x1 && y1 < f.y1)) return {false};
      for (int64_t row = (y0 - f.y0) / cell; row <= (y1 - f.y0) / cell; ++row)
        for (int64_t column = (x0 - f.x0) / cell; column <= (x1 - f.x0) / cell; ++column)
          cells.insert({row, column});
    }
    c.padListEntries += static_cast<int64_t>(cells.size());
    c.items += static_cast<int64_t>(lines.size());
  }
  c.padStacks = c.nodes + static_cast<int64_t>(vias.size());
  c.nodes += static_cast<int64_t>(vias.size());
  c.items += static_cast<int64_t>(vias.size()) * (kLastCopperLayer - kFirstCopperLayer + 1);
  return c;
}

}  // namespace

int32_t LoadFixedCopper(Engine& e, int32_t node) {
  std::set<int32_t> named;
  std::vector<LooseTrace> traces, routed;
  std::vector<LooseVia> vias;
  e.keptTraces.clear();
  e.keptJoins.clear();
  if (!ReadTraces(e, named, traces, vias, routed) || !ReadFreeVias(e, named, vias)) return 0;
  for (const LooseTrace& t : traces)
    if (!(node = AddTraceNodes(e, node, t))) return 0;
  // Vias of one pad stack and layers share their engine pad stack.
  std::map<std::pair<int32_t, int32_t>, int32_t> stacks;
  const auto addVias = [&](const std::vector<LooseVia>& list) {
    for (const LooseVia& l : list) {
      int32_t& padStack = stacks[{l.via.padStack, l.via.layerMask}];
      if (!padStack && !(padStack = ViaPadStack(e, l.via))) return false;
      if (!(node = AddFixedNode(e, node, {l.via.x, l.via.y}, l.net, padStack))) return false;
    }
    return true;
  };
  if (!addVias(vias)) return 0;
  const auto keep = [&](const Group& g, int32_t cell) {
    for (const LooseTrace* t : g)
      if (!(node = AddTraceNodes(e, node, *t, cell))) return false;
    if (!addVias(GroupVias(g))) return false;
    Keep(e, g);
    return true;
  };
  const std::vector<Group> groups = CopperGroups(routed);
  const auto any = [](const Group& g, bool (*test)(const LooseTrace&)) {
    return std::any_of(g.begin(), g.end(), [&](const LooseTrace* t) { return test(*t); });
  };
  // Copper with an arc stays as drawn: the engine's paths are straight. So
  // does copper with a blind or buried via: the engine's vias join every
  // layer, and a path it took over would end there on any layer, where the
  // via has no copper. Kept, the via is copper on its own layers alone.
  const auto asDrawn = [&any](const Group& g) { return any(g, HasArc) || any(g, HasSpanVia); };
  for (const Group& g : groups)
    if (asDrawn(g) && !keep(g, 0)) return 0;
  // Copper with a slanted segment, and copper that runs out into nothing
  // (a trace ending in mid-air, a pin's escape to a via), stays as drawn
  // where it lies inside the frame and the tables have room for it (the
  // board outline's node and pad stack left, and most of the pad lists for
  // the pads); else the preload takes it over, its slanted segments as
  // staircases and without its loose copper.
  std::map<int32_t, std::vector<const LooseTrace*>> byNet;
  for (const LooseTrace& t : routed) byNet[t.net].push_back(&t);
  const BoardFrame& f = e.params.board;
  const int32_t cell = f.cellSize > 0 && f.cellSize <= kMaxCellSize ? f.cellSize : kMaxCellSize;
  int64_t padListEntries = 0;
  for (const Group& g : groups) {
    if (asDrawn(g) || !(any(g, Slanted) || HasLooseEnd(e, node, g, byNet))) continue;
    const Cost c = KeepingCost(g, GroupVias(g), f, cell);
    if (!c.fits || node + c.nodes + 1 >= kNodeCapacity ||
        e.padStackCount + c.padStacks + 1 >= kPadStackCapacity ||
        e.padStackItemCount + c.items >= kPadStackItemCapacity ||
        padListEntries + c.padListEntries > kListPoolSlots / 8)
      continue;
    padListEntries += c.padListEntries;
    if (!keep(g, cell)) return 0;
  }
  std::sort(e.keptTraces.begin(), e.keptTraces.end());
  return node;
}

}  // namespace lrt
