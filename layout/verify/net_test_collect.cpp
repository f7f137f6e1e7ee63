#include "layout/verify/net_test_collect.h"

#include <algorithm>
#include <cmath>

#include "frame/geometry.h"
#include "layout/automation/pad_stack_measure.h"
#include "layout/data/copper_area_tables.h"
#include "layout/data/item_groups.h"
#include "layout/data/pin_copper.h"
#include "platform/kernel.h"

namespace layed {

namespace {

int32_t Whole(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The pad under a vertex, as a segment on `layer` meets it: its kind, its
// size on that layer and, for a via, the layers of its span. A via joins
// only those; on another layer the segment just ends there.
struct EndPad {
  int32_t kind = 0;
  int32_t size = 0;
  uint32_t span = 0;
};

EndPad PadAtVertex(int32_t net, const TraceVertexRecord& v, int32_t layer, int32_t width) {
  EndPad pad;
  switch (v.Kind()) {
    case KRN_REC_NODE: {
      int32_t side = 0;
      pad.kind = GetNodePadDrill(net, v.ref, side, layer, pad.size);
      // The node counts as reached where the trace's end meets its pad's
      // copper on the layer, or a drilled pad's plated hole: not at a
      // surface pad of the other side, nor one set off the pin's place, nor
      // a pad that cannot be read (the films have no copper there).
      NodeRecord node;
      if (N_ReadNode(net, v.ref, node) != 0 && ReadPinCopper(node).Meets(layer, width, v.x, v.y, v.x, v.y))
        O_Mask(N_Node(net, v.ref), kNodeOnTrace, kNodeOnTrace | kNodeWaiting);
      break;
    }
    case KRN_REC_VIA: {
      ViaRecord via;
      if (V_ReadVia(v.ref, via) == 0 || !ReachesLayer(static_cast<uint32_t>(via.layerMask), layer)) break;
      pad.kind = 1;
      pad.span = static_cast<uint32_t>(via.layerMask);
      pad.size = GetViaPadSize(v.ref, layer);
      break;
    }
    default: break;
  }
  return pad;
}

// Appends the trace's segments, and its record to the traces: one record per
// piece, for a trace that changes layer where nothing joins the two layers
// (a bend point, a surface pin, a via that spans only one of them) is cut
// there; the pieces then join only as other copper joins them.
void ReadTraceSegments(const NetTestTraceRecord& trace, NetCopper& copper) {
  std::vector<TraceSegmentRecord>& segments = copper.segments;
  TraceRecord header;
  if (T_ReadTrace(trace.traceId, header) == 0) return;
  TraceVertexRecord c;
  if (T_ReadRecord(trace.traceId, 1, c) == 0) return;
  const int32_t net = header.netId;
  NetTestTraceRecord piece = trace;
  bool open = false;
  const auto close = [&copper, &piece, &open] {
    if (!open) return;
    piece.branch = static_cast<int32_t>(copper.traces.size()) + 1;
    copper.traces.push_back(piece);
    open = false;
  };
  TraceVertexRecord p = c;
  int32_t pIndex = 1;
  for (int32_t i = 2; T_ReadRecord(trace.traceId, i, c) != 0; ++i) {
    TraceSegmentRecord s;
    s.flags = p.flags;
    if (c.IsArc()) {
      const TraceVertexRecord arc = c;
      ++i;
      // An arc without its end point makes no segment.
      if (T_ReadRecord(trace.traceId, i, c) == 0) break;
      s.centreX = double(p.x) + arc.CentreDx();
      s.centreY = double(p.y) + arc.CentreDy();
      s.radius = arc.Radius();
      s.flags = p.flags | arc.flags;
      double ax = p.x, ay = p.y, bx = c.x, by = c.y;
      if ((arc.flags & KRN_REC_CLOCKWISE) != 0) {
        std::swap(ax, bx);
        std::swap(ay, by);
      }
      const double fromCentre = frame::GetVectorLength(ax - s.centreX, ay - s.centreY);
      const double toCentre = frame::GetVectorLength(bx - s.centreX, by - s.centreY);
      if (fromCentre * toCentre > 0) {
        s.startAngle = frame::GetVectorAngle(ax - s.centreX, ay - s.centreY);
        s.sweep = frame::GetVectorAngle(bx - s.centreX, by - s.centreY) - s.startAngle;
        if (s.sweep < 0) s.sweep += 360;
      }
    }
    s.layer = p.layer;
    s.width = p.width;
    s.gap = p.gap;
    s.startRef = p.ref;
    const EndPad startPad = PadAtVertex(net, p, p.layer, p.width);
    s.startPadKind = startPad.kind;
    s.startPadSize = startPad.size;
    s.startPadSpan = startPad.span;
    s.x1 = p.x;
    s.y1 = p.y;
    s.x2 = c.x;
    s.y2 = c.y;
    s.endFlags = c.flags;
    s.endRef = c.ref;
    const EndPad endPad = PadAtVertex(net, c, p.layer, p.width);
    s.endPadKind = endPad.kind;
    s.endPadSize = endPad.size;
    s.endPadSpan = endPad.span;
    if (open) {
      const TraceSegmentRecord& before = segments[size_t(piece.lastSegment)];
      const bool joined = before.endPadKind > 0 && ReachesLayer(before.endPadSpan, before.layer) &&
                          ReachesLayer(before.endPadSpan, s.layer);
      if (before.layer != s.layer && !joined) close();
    }
    if (!open) {
      piece.firstSegment = static_cast<int32_t>(segments.size());
      piece.firstX = p.x;
      piece.firstY = p.y;
      piece.firstRecord = pIndex;
      open = true;
    }
    piece.lastSegment = static_cast<int32_t>(segments.size());
    segments.push_back(s);
    piece.lastX = c.x;
    piece.lastY = c.y;
    piece.lastRecord = i;
    p = c;
    pIndex = i;
  }
  close();
}

}  // namespace

void CollectNetTraces(int32_t net, NetCopper& copper) {
  copper.traces.clear();
  copper.segments.clear();
  int32_t cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t id = T_SearchNet(cursor, net); id != 0; id = T_SearchNet(cursor, net))
    CollectTrace(id, copper);
}

void CollectTrace(int32_t trace, NetCopper& copper) {
  TraceRecord header;
  if (trace < 0 || T_ReadTrace(trace, header) == 0 || header.recordCount < 2) return;
  NetTestTraceRecord t;
  t.netId = header.netId;
  t.traceId = trace;
  // A trace that gives no segment has nothing to touch and no record.
  ReadTraceSegments(t, copper);
}

void CollectNetPourAreas(int32_t net, int32_t copperSymbol, NetCopper& copper) {
  copper.areas.clear();
  copper.vertices.clear();
  const int32_t items = S_SymbolItemArray(copperSymbol);
  if (items == 0) return;
  std::vector<PolygonVertexRecord> points;
  for (int32_t i = IA_SearchMaskLink(items, 1, kPolylineFirst, net); i != 0;
       i = IA_SearchMaskLink(items, i + 1, kPolylineFirst, net)) {
    ItemRecord item;
    if (I_ReadItem(S_SymbolItem(copperSymbol, i), item) == 0) continue;
    int32_t error = 1;
    PourAreaRecord a;
    ReadPolylinePoints(error, copperSymbol, i, a.firstItem, a.lastItem, points);
    if (error != 0 || points.empty()) continue;
    a.group = static_cast<int32_t>(copper.areas.size()) + 1;
    a.netId = net;
    a.layer = item.layerByte & 31;
    a.firstVertex = static_cast<int32_t>(copper.vertices.size());
    SetOutlineBounds(a, points);
    copper.vertices.insert(copper.vertices.end(), points.begin(), points.end());
    a.lastVertex = static_cast<int32_t>(copper.vertices.size()) - 1;
    copper.areas.push_back(a);
  }
}

int32_t GetNodePadDrill(int32_t net, int32_t node, int32_t& side, int32_t measuringLayer, int32_t& size) {
  size = 0;
  NodeRecord n;
  LayoutComponentRecord component;
  SymbolEntryRecord entry;
  if (N_ReadNode(net, node, n) == 0 || L_ReadComponent(n.layoutComponentId, component) == 0 ||
      L_ReadEntry(n.layoutComponentId, n.layoutEntry, entry) == 0)
    return 0;
  const int32_t padStack = OM_Object(S_SymbolPadStackMap(component.packageId), entry.padStackIndex);
  PadStackRecord stack;
  int32_t drill = 0;
  if (S_ReadPadStack(padStack, stack) == 0 || stack.holeDiameter == 0) {
    side = (component.status & KRN_COMP_SOLDER_SIDE) != 0 ? 29 : 2;
  } else {
    drill = stack.holeDiameter;
  }
  if (measuringLayer != 0) size = GetPadSizeOnLayer(padStack, measuringLayer);
  return drill;
}

int32_t GetViaPadSize(int32_t via, int32_t layer) {
  ViaRecord v;
  if (V_ReadVia(via, v) == 0) return 0;
  return GetPadSizeOnLayer(OM_Object(DB_PadStackMap(), v.padStack), layer);
}

int32_t GetPadSizeOnLayer(int32_t padStack, int32_t layer) {
  PadStackMeasure m;
  m.firstLayer = m.lastLayer = layer;
  m.padStack = padStack;
  MeasurePadStackOnLayers(m);
  return Whole(std::max(m.width, m.height));
}

}  // namespace layed
