// The copper of the open design as the kernel holds it, read without the
// engine: the pads of every placed component (discs and rectangles of its
// pad stacks at the placed entries), the traces' segments with their widths
// and the vias' discs, for the clearance check of clearance_check.h.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/kernel.h"
#include "tests/router/algorithms/clearance_check.h"

namespace lrt_test {

inline bool CopperLayer(int32_t layerByte, int32_t& layer) {
  if ((layerByte & 0xE0) != KRN_LAYOUT_LAYER_BYTE) return false;
  layer = layerByte & 31;
  return layer >= 2 && layer <= 29;
}

// The copper items of a pad stack (a kernel handle) placed at (x, y),
// turned by a multiple of 90 degrees.
inline void AddPadStack(std::vector<Copper>& out, int32_t padStack, int32_t net, double x, double y,
                        int32_t rotation, bool routed) {
  const int32_t items = S_PadStackItemArray(padStack);
  const int32_t quarter = ((rotation / 90000) % 4 + 4) % 4;
  if (rotation % 90000) ADD_FAILURE() << "pad turned by " << rotation << " is not checked";
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord r;
    int32_t layer = 0;
    if (!I_ReadItem(OA_Object(items, i), r) || !CopperLayer(r.layerByte, layer)) continue;
    // Counter-clockwise quarter turns of an offset.
    const auto turn = [&](double px, double py, double& ox, double& oy) {
      ox = px, oy = py;
      for (int32_t q = 0; q < quarter; ++q) std::tie(ox, oy) = std::make_pair(-oy, ox);
    };
    if (r.kind == KRN_ITEM_CIRCLE) {
      double ox, oy;
      turn(r.x, r.y, ox, oy);
      out.push_back({Copper::kDisc, net, layer, x + ox, y + oy, 0, 0, double(r.shape1), routed});
    } else if (r.kind == KRN_ITEM_RECTANGLE && r.rotation == 0) {
      double ax, ay, bx, by;
      turn(r.x, r.y, ax, ay);
      turn(double(r.x) + r.shape1, double(r.y) + r.shape2, bx, by);
      out.push_back({Copper::kRect, net, layer, x + std::min(ax, bx), y + std::min(ay, by),
                     x + std::max(ax, bx), y + std::max(ay, by), 0, routed});
    } else {
      ADD_FAILURE() << "pad item of kind " << r.kind << " is not checked";
    }
  }
}

// Every pad, trace segment and via of the open design. Traces must be
// axis-parallel; a slanted segment is reported.
inline std::vector<Copper> DesignCopper() {
  std::vector<Copper> copper;
  const int32_t comps = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(comps);
  for (int32_t c; (c = OM_SearchMask(comps, cursor, 0, 0)) != 0;) {
    LayoutComponentRecord comp;
    if (!L_ReadComponent(c, comp)) continue;
    if (comp.status & KRN_COMP_SOLDER_SIDE)
      ADD_FAILURE() << "solder-side component " << c << " is not checked";
    const int32_t entries = OA_GetCount(S_SymbolEntryArray(comp.packageId));
    for (int32_t k = 1; k <= entries; ++k) {
      SymbolEntryRecord e;
      if (!L_ReadEntry(c, k, e)) continue;
      int32_t net = 0;
      N_FindCompEntry(c, k, net);
      const int32_t padStack = OM_Object(S_SymbolPadStackMap(comp.packageId), e.padStackIndex);
      if (padStack)
        AddPadStack(copper, padStack, net ? net : -c * 1000 - k, e.x, e.y, comp.rotation + e.rotation, false);
    }
  }
  const int32_t traces = DB_TraceMap();
  cursor = OM_GetFirst(traces);
  for (int32_t t; (t = OM_SearchMask(traces, cursor, 0, 0)) != 0;) {
    TraceRecord tr;
    if (t < 0 || !T_ReadTrace(t, tr)) continue;
    TraceVertexRecord prev;
    for (int32_t i = 1; i <= tr.recordCount; ++i) {
      TraceVertexRecord r;
      if (!T_ReadRecord(t, i, r) || r.IsArc()) continue;
      if (r.Kind() == KRN_REC_VIA) {
        ViaRecord v;
        if (V_ReadVia(r.ref, v))
          AddPadStack(copper, OM_Object(DB_PadStackMap(), v.padStack), tr.netId, v.x, v.y, 0, true);
      }
      if (i > 1) {
        if (prev.x != r.x && prev.y != r.y)
          ADD_FAILURE() << "slanted segment in trace " << t << " at " << prev.x << "," << prev.y;
        copper.push_back({Copper::kSegment, tr.netId, prev.layer & 31, double(prev.x), double(prev.y),
                          double(r.x), double(r.y), prev.width / 2.0, true});
      }
      prev = r;
    }
  }
  return copper;
}

}  // namespace lrt_test
