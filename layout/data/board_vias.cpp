// Via sandwiches, burying and unburying vias, and the default via pad stacks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "frame/messages.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/data/copper_area_tables.h"
#include "layout/data/pin_copper.h"
#include "layout/data/via_padstacks.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

ViaFacts& Vias() {
  static ViaFacts facts;
  return facts;
}

namespace {

constexpr int32_t kViaMark = 256;
constexpr int32_t kInnerFirst = KRN_LAYER_COMPONENT_SIDE;  // copper layers 2..29
constexpr int32_t kInnerLast = KRN_LAYER_SOLDER_SIDE;

bool HasLayer(int32_t mask, int32_t layer) { return (static_cast<uint32_t>(mask) >> layer & 1U) != 0; }

int32_t WithLayer(int32_t mask, int32_t layer) {
  return static_cast<int32_t>(static_cast<uint32_t>(mask) | 1U << layer);
}

int32_t LowestCopper(int32_t mask) {
  for (int32_t n = kInnerFirst; n <= kInnerLast; ++n)
    if (HasLayer(mask, n)) return n;
  return kInnerLast + 1;
}

int32_t HighestCopper(int32_t mask) {
  for (int32_t n = kInnerLast; n >= kInnerFirst; --n)
    if (HasLayer(mask, n)) return n;
  return kInnerFirst - 1;
}

// Adds the layer of a segment meeting a via; the outer copper layers also
// reach the board's outer layers 1 and 30.
int32_t AddSegmentLayer(int32_t mask, int32_t layerWord) {
  const int32_t layer = layerWord & 31;
  mask = WithLayer(mask, layer);
  if (layer <= kInnerFirst) mask = WithLayer(mask, 1);
  if (layer >= kInnerLast) mask = WithLayer(mask, 30);
  return mask;
}

// Every via of the design in walk order.
template <class F>
void ForEachVia(int32_t value, int32_t mask, F f) {
  const int32_t map = DB_ViaMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t via = OM_SearchMask(map, cursor, value, mask); via != 0;
       via = OM_SearchMask(map, cursor, value, mask))
    f(via);
}

// A trace of a net and the box of its copper (x1, y1, x2, y2).
struct NetTrace {
  int32_t id = 0;
  std::array<double, 4> box{};
};

// Calls f(from, arc or null, to) for each step of the trace.
template <class F>
void ForEachStep(int32_t trace, F f) {
  TraceVertexRecord from, to, arc;
  if (T_ReadRecord(trace, 1, from) == 0) return;
  for (int32_t i = 2; T_ReadRecord(trace, i, to) != 0; ++i) {
    const bool round = to.IsArc();
    if (round) {
      arc = to;
      if (T_ReadRecord(trace, ++i, to) == 0) return;
    }
    f(from, round ? &arc : nullptr, to);
    from = to;
  }
}

NetTrace MeasureTrace(int32_t trace) {
  NetTrace t{trace, {INFINITY, INFINITY, -INFINITY, -INFINITY}};
  ForEachStep(trace,
              [&t](const TraceVertexRecord& from, const TraceVertexRecord* arc, const TraceVertexRecord& to) {
                const double half = std::max(from.width, 0) / 2.0;
                std::array<double, 4> b{double(std::min(from.x, to.x)), double(std::min(from.y, to.y)),
                                        double(std::max(from.x, to.x)), double(std::max(from.y, to.y))};
                if (arc != nullptr) {
                  const double cx = double(from.x) + arc->CentreDx(), cy = double(from.y) + arc->CentreDy();
                  b = {cx - arc->Radius(), cy - arc->Radius(), cx + arc->Radius(), cy + arc->Radius()};
                }
                t.box = {std::min(t.box[0], b[0] - half), std::min(t.box[1], b[1] - half),
                         std::max(t.box[2], b[2] + half), std::max(t.box[3], b[3] + half)};
              });
  return t;
}

// Adds the layers of the segments leaving and arriving at every via that
// the trace's records refer to, and the trace's net to the via's nets.
void MarkTraceVias(int32_t trace, int32_t net, std::map<int32_t, std::set<int32_t>>& viaNets) {
  TraceVertexRecord r;
  for (int32_t i = T_SearchRecordMaskRef(trace, 1, KRN_REC_VIA, 0, r); i > 0;
       i = T_SearchRecordMaskRef(trace, i + 1, KRN_REC_VIA, 0, r)) {
    ViaRecord via;
    if (V_ReadVia(r.ref, via) == 0) continue;
    viaNets[r.ref].insert(net);
    int32_t mask = (O_GetStatus(V_Via(r.ref)) & kViaMark) != 0 ? via.layerMask : 0;
    O_Mask(V_Via(r.ref), kViaMark, kViaMark);
    mask = AddSegmentLayer(mask, r.layer);
    int32_t before = i - 1;
    TraceVertexRecord previous;
    while (before >= 1 && T_ReadRecord(trace, before, previous) != 0 && previous.IsArc()) --before;
    if (before >= 1 && T_ReadRecord(trace, before, previous) != 0)
      mask = AddSegmentLayer(mask, previous.layer);
    V_ChangeViaLayMask(r.ref, mask);
  }
}

// The pour areas of each copper layer 2..29, by layer.
using LayerPours = std::array<CopperAreaTables, kInnerLast + 1>;

// A trace of the via's nets whose copper crosses the via's pad or hole, or
// a pour area of its nets that the via lies in, on a layer none of its own
// segments meets it on joins it there while the via goes through (the films
// and the net test have them so): that layer stays in its span.
void AddCrossingLayers(int32_t id, const std::set<int32_t>& nets,
                       const std::map<int32_t, std::vector<NetTrace>>& netTraces, const LayerPours& pours) {
  ViaRecord via;
  if (V_ReadVia(id, via) == 0) return;
  const PinCopper copper = ReadViaCopper(id, KRN_VIA_THROUGH_MASK);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  copper.Bounds(x1, y1, x2, y2);
  int32_t mask = via.layerMask;
  for (const int32_t net : nets) {
    const auto traces = netTraces.find(net);
    if (traces == netTraces.end()) continue;
    for (const NetTrace& t : traces->second) {
      if (t.box[0] > x2 || t.box[2] < x1 || t.box[1] > y2 || t.box[3] < y1) continue;
      ForEachStep(t.id, [&](const TraceVertexRecord& from, const TraceVertexRecord* arc,
                            const TraceVertexRecord& to) {
        if (!HasLayer(mask, from.layer & 31) && copper.MeetsStep(from, arc, to))
          mask = AddSegmentLayer(mask, from.layer);
      });
    }
  }
  for (int32_t layer = kInnerFirst; layer <= kInnerLast; ++layer) {
    if (HasLayer(mask, layer)) continue;
    for (const int32_t net : nets) {
      if (net > 0 && IsPointInNetCopperArea(via.x, via.y, net, pours[static_cast<size_t>(layer)])) {
        mask = AddSegmentLayer(mask, layer);
        break;
      }
    }
  }
  if (mask != via.layerMask) V_ChangeViaLayMask(id, mask);
}

}  // namespace

void CollectViaSpans() {
  std::vector<int32_t>& spans = Vias().viaSpans;
  spans.assign(1, 0);
  ForEachVia(0, 0, [&](int32_t id) {
    ViaRecord via;
    if (V_ReadVia(id, via) == 0 || via.layerMask == KRN_VIA_THROUGH_MASK) return;
    if (std::find(spans.begin() + 1, spans.end(), via.layerMask) == spans.end())
      spans.push_back(via.layerMask);
  });
  std::sort(spans.begin() + 1, spans.end());
}

void DescribeViaSpan(int32_t index, std::string& text, int32_t& firstLayer, int32_t& lastLayer) {
  const std::vector<int32_t>& spans = Vias().viaSpans;
  if (index < 1 || index >= static_cast<int32_t>(spans.size())) rt::Raise(9);
  const int32_t mask = spans[static_cast<size_t>(index)];
  firstLayer = LowestCopper(mask);
  lastLayer = HighestCopper(mask);
  const auto& layers = frame::LayerTable();
  text = frame::GetMessageText("Sandwich #", "991127") + rt::CStr(index) +
         frame::GetMessageText(" - layers from: ", "99134") + layers[static_cast<size_t>(firstLayer)].Name +
         frame::GetMessageText(" to ", "991319") + layers[static_cast<size_t>(lastLayer)].Name;
}

void BuryVias(int32_t buryFlag) {
  OM_MaskAll(DB_ViaMap(), 0, kViaMark);
  if (buryFlag == 0) {
    ForEachVia(0, 0, [](int32_t via) { V_ChangeViaLayMask(via, KRN_VIA_THROUGH_MASK); });
    return;
  }
  // Every trace, whatever its marks, so that burying works in every edit
  // mode; the board outline and other negative ids carry no vias.
  const int32_t traces = DB_TraceMap();
  int32_t cursor = OM_GetFirst(traces);
  std::map<int32_t, std::set<int32_t>> viaNets;
  std::map<int32_t, std::vector<NetTrace>> netTraces;
  for (int32_t trace = OM_SearchMask(traces, cursor, 0, 0); trace != 0;
       trace = OM_SearchMask(traces, cursor, 0, 0)) {
    if (trace <= 0) continue;
    TraceRecord header;
    const bool read = T_ReadTrace(trace, header) != 0;
    MarkTraceVias(trace, read ? header.netId : 0, viaNets);
    if (read) netTraces[header.netId].push_back(MeasureTrace(trace));
  }
  LayerPours pours;
  for (int32_t layer = kInnerFirst; layer <= kInnerLast; ++layer)
    CollectCopperAreaOutlines(pours[static_cast<size_t>(layer)], layer);
  for (const auto& [via, nets] : viaNets) AddCrossingLayers(via, nets, netTraces, pours);
  ForEachVia(kViaMark, kViaMark, [](int32_t id) {
    O_Mask(V_Via(id), 0, kViaMark);
    ViaRecord via;
    if (V_ReadVia(id, via) == 0) return;
    const int32_t low = LowestCopper(via.layerMask), high = HighestCopper(via.layerMask);
    int32_t mask = KRN_VIA_THROUGH_MASK;
    if (high > low) {
      mask = via.layerMask;
      for (int32_t n = low; n <= high; ++n) mask = WithLayer(mask, n);
    }
    V_ChangeViaLayMask(id, mask);
  });
}

void EnsureDefaultViaPadstacks() {
  ViaLayerValues& t = ViaLayerTable();
  t.fill(0);
  const int32_t map = DB_PadStackMap();
  if (OM_GetCount(map) < 7) {
    t[kViaHoleDiameter] = 88900;
    for (int32_t n = 1; n <= kViaPadLayers; ++n) t[n + 31] = n == 1 || n == kViaPadLayers ? 157480 : 142240;
    // Only the missing numbers: the pad stacks the design has stay, and so
    // do the vias that use them.
    for (int32_t k = 1; k <= 7; ++k) {
      if (OM_Object(map, k) != 0) continue;
      int32_t error = 0;
      CreateViaPadStack(error, k, "", frame::Tables().defaultGaps[0]);
      if (error != 0) break;
    }
  }
  ViaFacts& v = Vias();
  v.viaPadStackTable.fill(0);
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0))
    if (id >= 1 && id <= 7) v.viaPadStackTable[static_cast<size_t>(id)] = id;
  v.viaPadStack = 1;
}

}  // namespace layed
