#include "post/services/design_data.h"

#include "frame/text_routines.h"
#include "platform/kernel.h"

namespace layps {

namespace {
PadSizeTable g_padSizes;
constexpr int32_t kViaMet = 256;

// The bit of a copper layer, with bit 1 or 30 for a layer on an outer side.
int32_t SpanBits(int32_t layer) {
  int32_t bits = 1 << (layer & 31);
  if (layer <= 2) bits |= 1 << 1;
  if (layer > 28) bits |= 1 << 30;
  return bits;
}

template <class F>
void ForEachVia(F&& f) {
  const int32_t map = DB_ViaMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) f(id);
}

void MarkViaSpans(int32_t trace) {
  TraceRecord t;
  if (T_ReadTrace(trace, t) == 0) return;
  for (int32_t i = 1; i <= t.recordCount; ++i) {
    TraceVertexRecord r;
    if (T_ReadRecord(trace, i, r) == 0 || r.Kind() != KRN_REC_VIA) continue;
    ViaRecord v;
    if (V_ReadVia(r.ref, v) == 0) continue;
    int32_t mask = (O_GetStatus(V_Via(r.ref)) & kViaMet) != 0 ? v.layerMask : 0;
    O_Mask(V_Via(r.ref), kViaMet, kViaMet);
    mask |= SpanBits(r.layer);
    for (int32_t k = i - 1; k >= 1; --k) {
      TraceVertexRecord before;
      if (T_ReadRecord(trace, k, before) == 0) break;
      if ((before.flags & KRN_REC_ARC) != 0) continue;
      mask |= SpanBits(before.layer);
      break;
    }
    V_ChangeViaLayMask(r.ref, mask);
  }
}
}  // namespace

void GetComponentValueText(int32_t component, const LayoutComponentRecord& record, std::string& value) {
  value = "none";
  for (int32_t gate = 1; gate <= record.gateCount; ++gate) {
    const int32_t sch = L_GetSchCompId(component, gate);
    if (sch == 0) continue;
    SchematicComponentRecord c;
    if (C_ReadComponent(sch, c) == 0) continue;
    const int32_t texts = C_CompTextArray(sch);
    const int32_t index = OA_SearchMask(texts, 1, 8);
    ItemRecord item;
    if (index == 0 || I_ReadItem(OA_Object(texts, index), item) == 0) continue;
    value = frame::ReadCString(item.text);
    return;
  }
}

const PadSizeTable& PadSizes() { return g_padSizes; }

void ReadPadStackLayerSizes(int32_t padStackNumber, PadStackRecord& record, int32_t& gap) {
  g_padSizes = PadSizeTable{};
  const int32_t stack = OM_Object(DB_PadStackMap(), padStackNumber);
  if (S_ReadPadStack(stack, record) == 0) return;
  g_padSizes[0][0] = record.holeCategory;
  g_padSizes[0][1] = record.holeDiameter;
  const int32_t items = S_PadStackItemArray(stack);
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(items, i), r) == 0) continue;
    if (r.kind != KRN_ITEM_RECTANGLE && r.kind != KRN_ITEM_CIRCLE) continue;
    // Layer 31 has its row too: a bottom pad item is kept, not lost.
    auto& row = g_padSizes[static_cast<size_t>(r.layerByte & 31)];
    gap = r.gap;
    row[2] = r.gap;
    if (r.kind == KRN_ITEM_RECTANGLE) {
      row[0] = 1;
      row[1] = r.shape1;
    } else {
      row[1] = 2 * r.shape1;
    }
  }
}

void SetBuriedViaSpans(int32_t bury) {
  OM_MaskAll(DB_ViaMap(), 0, kViaMet);
  if (bury == 0) {
    ForEachVia([](int32_t via) { V_ChangeViaLayMask(via, KRN_VIA_THROUGH_MASK); });
    return;
  }
  const int32_t traces = DB_TraceMap();
  int32_t cursor = OM_GetFirst(traces);
  for (int32_t t = OM_SearchMask(traces, cursor, 1, 1); t != 0; t = OM_SearchMask(traces, cursor, 1, 1)) {
    MarkViaSpans(t);
  }
  ForEachVia([](int32_t via) {
    if ((O_GetStatus(V_Via(via)) & kViaMet) == 0) return;
    O_Mask(V_Via(via), 0, kViaMet);
    ViaRecord v;
    if (V_ReadVia(via, v) == 0) return;
    int32_t low = 0, high = 0;
    for (int32_t l = 2; l <= 29 && low == 0; ++l) {
      if ((v.layerMask >> l) & 1) low = l;
    }
    for (int32_t l = 29; l >= 2 && high == 0; --l) {
      if ((v.layerMask >> l) & 1) high = l;
    }
    if (low != 0 && low < high) {
      int32_t mask = v.layerMask;
      for (int32_t l = low; l <= high; ++l) mask |= 1 << l;
      V_ChangeViaLayMask(via, mask);
    } else {
      V_ChangeViaLayMask(via, KRN_VIA_THROUGH_MASK);
    }
  });
}

}  // namespace layps
