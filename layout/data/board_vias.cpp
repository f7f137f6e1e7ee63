// Via sandwiches, burying and unburying vias, and the default via pad stacks.
#include <algorithm>
#include <cstdint>

#include "frame/messages.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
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

// Adds the layers of the segments leaving and arriving at every via that
// the trace's records refer to.
void MarkTraceVias(int32_t trace) {
  TraceVertexRecord r;
  for (int32_t i = T_SearchRecordMaskRef(trace, 1, KRN_REC_VIA, 0, r); i > 0;
       i = T_SearchRecordMaskRef(trace, i + 1, KRN_REC_VIA, 0, r)) {
    ViaRecord via;
    if (V_ReadVia(r.ref, via) == 0) continue;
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
  for (int32_t trace = OM_SearchMask(traces, cursor, 0, 0); trace != 0;
       trace = OM_SearchMask(traces, cursor, 0, 0))
    if (trace > 0) MarkTraceVias(trace);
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
