#include "router/engine/fixed_copper.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel.h"
#include "router/engine/component_loader.h"
#include "router/engine/engine.h"
#include "router/engine/kernel_items.h"
#include "router/engine/value_range.h"
#include "router/engine/vertex_store.h"

namespace lrt {

namespace {

struct Dot {
  int32_t net;
  Point at;
  int32_t width[32];  // the widest record on each copper layer (0 read as kZeroWidth)
};

struct LooseVia {
  int32_t net;
  ViaRecord via;
};

// Reads the traces: every via they name, and those whose records all lie at
// one point (a dot) with the vias of the dot.
bool ReadTraces(Engine& e, std::set<int32_t>& named, std::vector<Dot>& dots, std::vector<LooseVia>& vias) {
  const int32_t map = DB_TraceMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id; (id = OM_SearchMask(map, cursor, 0, 0)) != 0;) {
    TraceRecord trace;
    if (id < 0) continue;
    if (!T_ReadTrace(id, trace)) return e.error.Fail(kLocBoardCopper, kReasonReadTrace);
    std::vector<TraceVertexRecord> records;
    for (int32_t n = 1; n <= trace.recordCount; ++n) {
      TraceVertexRecord r;
      if (!T_ReadRecord(id, n, r)) return e.error.Fail(kLocBoardCopper, kReasonReadTraceRecord);
      if (r.IsArc()) continue;
      if (!CheckValues(e.error, kLocBoardCopper, "trace " + std::to_string(id),
                       {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"clearance", r.gap}}))
        return false;
      if (r.Kind() == KRN_REC_VIA) named.insert(r.ref);
      records.push_back(r);
    }
    if (records.size() < 2) continue;
    const Point at{records[0].x, records[0].y};
    if (!std::all_of(records.begin(), records.end(), [&](const auto& r) { return Point{r.x, r.y} == at; }))
      continue;
    Dot dot{trace.netId, at, {}};
    for (const TraceVertexRecord& r : records) {
      const int32_t layer = r.layer & 31;
      if (IsCopperLayer(layer)) dot.width[layer] = std::max(dot.width[layer], r.width ? r.width : kZeroWidth);
      ViaRecord v;
      if (r.Kind() == KRN_REC_VIA && V_ReadVia(r.ref, v)) vias.push_back({trace.netId, v});
    }
    dots.push_back(dot);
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

int32_t DotPadStack(Engine& e, const Dot& dot) {
  const int32_t padStack = NewPadStack(e, kLocBoardCopper);
  for (int32_t l = kFirstCopperLayer; padStack && l <= kLastCopperLayer; ++l) {
    if (!dot.width[l]) continue;
    const int32_t item = NewItem(e, kLocBoardCopper);
    if (!item) return 0;
    e.padStackItems[item] = {0, 0, dot.width[l] / 2 + dot.width[l] % 2, 0, 0, kShapeCircle, 0};
    e.padStacks[padStack].word[l] = item;
  }
  return padStack;
}

int32_t AddFixedNode(Engine& e, int32_t node, Point at, int32_t net, int32_t padStack) {
  if (!padStack) return 0;
  const int32_t next = AddCopperNode(e, node, at.x, at.y, net, padStack);
  if (next) e.nodes[node].flags |= kNodeFixed;
  return next;
}

}  // namespace

int32_t LoadFixedCopper(Engine& e, int32_t node) {
  std::set<int32_t> named;
  std::vector<Dot> dots;
  std::vector<LooseVia> vias;
  if (!ReadTraces(e, named, dots, vias) || !ReadFreeVias(e, named, vias)) return 0;
  for (const Dot& dot : dots)
    if (!(node = AddFixedNode(e, node, dot.at, dot.net, DotPadStack(e, dot)))) return 0;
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
