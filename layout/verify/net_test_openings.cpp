#include "layout/verify/net_test_openings.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "layout/automation/copper_areas.h"
#include "layout/automation/film_part_airgaps.h"
#include "layout/automation/joined_pour_nets.h"
#include "layout/automation/pad_stack_measure.h"
#include "layout/automation/relieve_items.h"
#include "layout/data/board.h"
#include "layout/data/pin_pads.h"
#include "layout/data/via_padstacks.h"
#include "platform/kernel.h"

namespace layed {

namespace {

using Shape = PinCopper::Shape;

Shape Bar(double x1, double y1, double x2, double y2, double rim) {
  Shape s;
  s.count = 2;
  s.x[0] = x1;
  s.y[0] = y1;
  s.x[1] = x2;
  s.y[1] = y2;
  s.rim = rim;
  return s;
}

// A segment's stroke grown by `gap` to each side, an arc as its chords.
void AddStrokeOpening(const TraceSegmentRecord& s, int32_t gap, std::vector<Shape>& openings) {
  double strays = 0;
  const std::vector<CopperPoint> line = SegmentCentreLine(s, strays);
  const double rim = std::max(s.width, 0) / 2.0 + std::max(gap, 0) + strays;
  for (size_t k = 1; k < line.size(); ++k)
    openings.push_back(Bar(line[k - 1].x, line[k - 1].y, line[k].x, line[k].y, rim));
}

// Another net's traces on the layer, each stroke grown by the gap the
// film's opening gives it: its own, or for gap 0 the clearance a pour keeps
// from such copper (it lies over this net's pour wherever it matters here).
void AddTraceOpenings(const std::vector<TraceSegmentRecord>& segments, int32_t layer,
                      std::vector<Shape>& openings) {
  for (const TraceSegmentRecord& s : segments)
    if (s.layer == layer) AddStrokeOpening(s, s.gap > 0 ? s.gap : PourClearance(0), openings);
}

// The tested net's own traces on the layer whose opening on the film has a
// gap: the film cuts them out of every pour they cross, their own net's
// too, and their copper lies apart from it inside the opening. One of gap
// 0 has an opening only where it comes near another net's pour.
void AddOwnTraceOpenings(const std::vector<TraceSegmentRecord>& segments, int32_t layer,
                         const CopperAreaTables& foreignPours, std::vector<Shape>& openings) {
  for (const TraceSegmentRecord& s : segments) {
    if (s.layer != layer) continue;
    int32_t gap = s.gap;
    if (gap <= 0) gap = StrokeOpeningGap(0, s.width, StrokeOf(s), foreignPours);
    if (gap > 0) AddStrokeOpening(s, gap, openings);
  }
}

// A placed pin's opening on the layer's film: its pad frame there grown by
// the film's airgaps, or its hole's opening.
void AddPinOpening(int32_t component, int32_t entry, int32_t x, int32_t y, int32_t layer,
                   std::vector<Shape>& openings) {
  bool mirrored = false;
  const int32_t stack = PlacePinPadStack(component, entry, mirrored);
  PadStackRecord pad;
  if (stack != 0 && S_ReadPadStack(stack, pad) != 0) {
    const auto [x1, y1, x2, y2] =
        PinFrameOnLayer(stack, mirrored ? 31 - layer : layer, x, y, pad.holeDiameter);
    if (x1 <= x2) {
      Shape box;
      box.count = 4;
      const double xs[4] = {double(x1), double(x1), double(x2), double(x2)};
      const double ys[4] = {double(y1), double(y2), double(y2), double(y1)};
      std::copy(xs, xs + 4, box.x);
      std::copy(ys, ys + 4, box.y);
      openings.push_back(box);
    }
  }
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
}

// The net's placed pins by their openings; each pin's component and entry
// go to `placed`.
void AddPinOpenings(int32_t net, int32_t layer, std::vector<Shape>& openings,
                    std::set<std::pair<int32_t, int32_t>>& placed) {
  const int32_t map = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(map);
  for (int32_t node = OM_SearchMask(map, cursor, 0, 0); node != 0; node = OM_SearchMask(map, cursor, 0, 0)) {
    NodeRecord r;
    if (N_ReadNode(net, node, r) == 0 || r.layoutComponentId == 0) continue;
    placed.emplace(r.layoutComponentId, r.layoutEntry);
    AddPinOpening(r.layoutComponentId, r.layoutEntry, r.x, r.y, layer, openings);
  }
}

// The net's placed pins that the film cuts out of its own pours on the
// layer, by their openings.
void AddOwnPinOpenings(int32_t net, int32_t layer, const LayerPours& pours, std::vector<Shape>& openings) {
  const FilmPartAirgapScope filmGaps(layer, false);
  const int32_t map = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(map);
  for (int32_t node = OM_SearchMask(map, cursor, 0, 0); node != 0; node = OM_SearchMask(map, cursor, 0, 0)) {
    NodeRecord r;
    if (N_ReadNode(net, node, r) != 0 && r.layoutComponentId != 0 &&
        FilmCutsOutOwnPin(net, node, r, layer, pours))
      AddPinOpening(r.layoutComponentId, r.layoutEntry, r.x, r.y, layer, openings);
  }
}

// The pins of no net (mounting holes, unused pins) by their openings: the
// film opens every pour round them as round another net's.
void AddFreePinOpenings(int32_t layer, const std::set<std::pair<int32_t, int32_t>>& placed,
                        std::vector<Shape>& openings) {
  const int32_t components = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(components);
  for (int32_t c = OM_SearchMask(components, cursor, 0, 0); c != 0;
       c = OM_SearchMask(components, cursor, 0, 0)) {
    LayoutComponentRecord comp;
    SymbolRecord package;
    if (c < 0 || L_ReadComponent(c, comp) == 0 || S_ReadSymbol(comp.packageId, package) == 0) continue;
    for (int32_t entry = 1; entry <= package.entryCount; ++entry) {
      SymbolEntryRecord pin;
      if (placed.count({c, entry}) == 0 && L_ReadEntry(c, entry, pin) != 0)
        AddPinOpening(c, entry, pin.x, pin.y, layer, openings);
    }
  }
}

// A text item's pen strokes, each a bar of its stroke width, as the film of
// the layer draws them: mirrored on the solder half of the layers.
void AddTextStrokes(const ItemRecord& r, int32_t layer, std::vector<Shape>& openings) {
  G_SetTextMode(r.rotation, r.shape1, r.shape2);
  G_SetTextMirror(layer > 15 ? -1 : 0);
  const int32_t pen = G_EnumerateText(r.x, r.y, r.text != nullptr ? r.text : "");
  if (pen < 1) return;
  F_Seek(pen, 0, 0);
  double x = r.x, y = r.y;
  for (PenRecord p; F_Read(pen, &p, sizeof p) == static_cast<int32_t>(sizeof p); x = p.x, y = p.y)
    if (p.pen != 0) openings.push_back(Bar(x, y, p.x, p.y, std::max(r.width, 0) / 2.0));
  OM_Delete(DB_FileMap(), pen);
}

// The items of the relieve symbol on the layer that the film cuts out of
// every pour there, each as it is drawn.
void AddRelieveItemOpenings(int32_t layer, std::vector<Shape>& openings) {
  const int32_t items = S_SymbolItemArray(SpecialSymbolId(kAirgapMaskOffset));
  for (int32_t k = 1, n = items != 0 ? OA_GetCount(items) : 0; k <= n; ++k) {
    ItemRecord r;
    if (I_ReadItemAbs(OA_Object(items, k), r) == 0 || (r.layerByte & 31) != layer || (r.status & 2) == 0)
      continue;
    if (r.kind == KRN_ITEM_TEXT)
      AddTextStrokes(r, layer, openings);
    else
      AddItemShapes(r, 0, openings);
  }
}

// The heat-relief patterns of the net's pins whose pads the layer's film
// shows: the film cuts each pattern (the items of its pad stack that are
// no pad) out of the net's pour round the pad, which joins the pour only
// through the spokes the pattern leaves.
void AddReliefOpenings(int32_t net, int32_t layer, std::vector<Shape>& openings) {
  const int32_t map = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(map);
  for (int32_t node = OM_SearchMask(map, cursor, 0, 0); node != 0; node = OM_SearchMask(map, cursor, 0, 0)) {
    NodeRecord r;
    if (N_ReadNode(net, node, r) == 0 || r.layoutComponentId == 0) continue;
    bool mirrored = false;
    const int32_t stack = PlacePinPadStack(r.layoutComponentId, r.layoutEntry, mirrored);
    PadStackRecord pad;
    // A surface pad is on the film of the outer layer of its side alone.
    const bool shown = stack != 0 && S_ReadPadStack(stack, pad) != 0 &&
                       (pad.holeDiameter != 0 || ((layer < 16) != mirrored && (layer < 3 || layer > 27)));
    const int32_t items = shown ? S_PadStackItemArray(stack) : 0;
    for (int32_t k = 1, n = items != 0 ? OA_GetCount(items) : 0; k <= n; ++k) {
      ItemRecord item;
      if (I_ReadItemAbs(OA_Object(items, k), item) != 0 && item.status == 0) AddItemShapes(item, 0, openings);
    }
    S_SetCompLocation(0, 0, 0, 0);
    S_SetPadLocation(0, 0, 0);
  }
}

// A via's opening on the layer: each of its pads there grown by the
// clearance a pour keeps from it, or, where it has none, its hole's.
void AddViaOpening(const ViaRecord& via, int32_t layer, std::vector<Shape>& openings) {
  if ((static_cast<uint32_t>(via.layerMask) >> layer & 1) == 0) return;
  bool padThere = false;
  for (const ItemRecord& pad : ReadViaPads(via)) {
    if ((pad.layerByte & 31) != layer || pad.shape1 == 0) continue;
    padThere = true;
    AddItemShapes(GrownPadItem(pad, PourClearance(pad.gap)), layer, openings);
  }
  PadStackRecord stack;
  if (padThere || S_ReadPadStack(OM_Object(DB_PadStackMap(), via.padStack), stack) == 0 ||
      stack.holeDiameter <= 0)
    return;
  Shape hole;
  hole.count = 1;
  hole.x[0] = via.x;
  hole.y[0] = via.y;
  hole.rim = HoleOpeningRadius(stack.holeDiameter);
  openings.push_back(hole);
}

NetTestRun*& Innermost() {
  static NetTestRun* run = nullptr;
  return run;
}

}  // namespace

LayerPours ReadLayerPours(int32_t net, int32_t layer) {
  CopperAreaTables all;
  CollectCopperAreaOutlines(all, layer);
  LayerPours pours;
  pours.foreign = ForeignCopperAreas(all, net);
  pours.all = std::move(all);
  std::set<int32_t> nets;
  for (size_t k = 1; k < pours.all.areas.size(); ++k)
    if (pours.all.areas[k].net > 0) nets.insert(pours.all.areas[k].net);
  pours.crowded = nets.size() > size_t(kMostJoinedPourNets);
  return pours;
}

bool FilmCutsOutOwnPin(int32_t net, int32_t node, const NodeRecord& r, int32_t layer,
                       const LayerPours& pours) {
  if (pours.crowded) return true;
  // The film leaves a pin under a relieve item as it is, but where it
  // reaches another net's pour.
  if (!IsUnderRelieveItem(r.x, r.y, layer) &&
      (IsTraceEndOnLayer(net, node, r, layer) || !IsPointInNetCopperArea(r.x, r.y, net, pours.all)))
    return true;
  const CopperAreaTables& foreign = pours.foreign;
  if (foreign.areas.size() < 2) return false;
  bool mirrored = false;
  const int32_t stack = PlacePinPadStack(r.layoutComponentId, r.layoutEntry, mirrored);
  PadStackRecord pad;
  const bool reaches =
      stack != 0 && S_ReadPadStack(stack, pad) != 0 &&
      IsPinTouchingCopperAreas(stack, pad.holeDiameter, r.x, r.y, mirrored ? 31 - layer : layer, foreign);
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  return reaches;
}

bool FilmCutsOutOwnVia(const ViaRecord& via, int32_t layer, const LayerPours& pours) {
  return pours.crowded || IsViaTouchingCopperAreas(via, layer, pours.foreign);
}

std::vector<CopperPoint> SegmentCentreLine(const TraceSegmentRecord& s, double& strays) {
  strays = 0;
  if (!(s.radius > 0 && s.sweep > 0)) return {{s.x1, s.y1}, {s.x2, s.y2}};
  const std::vector<CopperPoint> points =
      ArcChordPoints(s.centreX, s.centreY, s.radius, s.startAngle, s.sweep);
  for (size_t k = 1; k < points.size(); ++k) {
    const double chord = std::hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y);
    strays = std::max(strays, s.radius - std::sqrt(std::max(0.0, s.radius * s.radius - chord * chord / 4)));
  }
  return points;
}

void PourOpenings::ReadTraces(int32_t net, const NetCopper& copper) {
  tracesRead_ = true;
  const int32_t nets = DB_NetMap();
  int32_t cursor = OM_GetFirst(nets);
  for (int32_t n = OM_SearchMask(nets, cursor, 0, 0); n != 0; n = OM_SearchMask(nets, cursor, 0, 0))
    nets_.push_back(n);
  const std::unordered_set<int32_t> known(nets_.begin(), nets_.end());
  std::unordered_map<int32_t, NetCopper> read;
  const int32_t traces = DB_TraceMap();
  cursor = OM_GetFirst(traces);
  for (int32_t id = OM_SearchMask(traces, cursor, 0, 0); id != 0; id = OM_SearchMask(traces, cursor, 0, 0)) {
    TraceRecord header;
    if (id < 0 || T_ReadTrace(id, header) == 0 || header.netId == net || known.count(header.netId) == 0)
      continue;
    CollectTrace(id, read[header.netId]);
  }
  for (const int32_t other : nets_) {
    if (other == net) continue;
    // The reading marks the nodes its traces reach; those nets are not tested.
    OM_MaskAll(N_NodeMap(other), 0, kNodeWaiting | kNodeOnTrace | kNodeInPour);
    if (const auto found = read.find(other); found != read.end())
      segments_.emplace(other, std::move(found->second.segments));
  }
  if (known.count(net) != 0) segments_.emplace(net, copper.segments);
}

const PourOpenings::Layer& PourOpenings::OnLayer(int32_t layer) {
  const auto found = layers_.find(layer);
  if (found != layers_.end()) return found->second;
  Layer& l = layers_[layer];
  for (const int32_t net : nets_) {
    if (const auto s = segments_.find(net); s != segments_.end())
      AddTraceOpenings(s->second, layer, l.traces.shapes);
    l.traces.ends.emplace_back(net, l.traces.shapes.size());
  }
  {
    const FilmPartAirgapScope filmGaps(layer, false);
    std::set<std::pair<int32_t, int32_t>> placed;
    for (const int32_t net : nets_) {
      AddPinOpenings(net, layer, l.pins.shapes, placed);
      l.pins.ends.emplace_back(net, l.pins.shapes.size());
    }
    AddFreePinOpenings(layer, placed, l.pins.shapes);
    l.pins.ends.emplace_back(0, l.pins.shapes.size());
  }
  AddRelieveItemOpenings(layer, l.relieve);
  const int32_t vias = DB_ViaMap();
  int32_t cursor = OM_GetFirst(vias);
  for (int32_t via = OM_SearchMask(vias, cursor, 0, 0); via != 0; via = OM_SearchMask(vias, cursor, 0, 0)) {
    ViaRecord r;
    if (V_ReadVia(via, r) == 0) continue;
    AddViaOpening(r, layer, l.vias.shapes);
    l.vias.ends.emplace_back(via, l.vias.shapes.size());
  }
  return l;
}

std::vector<Shape> PourOpenings::Foreign(int32_t net, int32_t layer, const NetCopper& copper) {
  if (!tracesRead_) ReadTraces(net, copper);
  const Layer& l = OnLayer(layer);
  std::set<int32_t> own;
  for (const TraceSegmentRecord& s : copper.segments) {
    if ((s.flags & KRN_REC_VERTEX_KINDS) == KRN_REC_VIA) own.insert(s.startRef);
    if ((s.endFlags & KRN_REC_VERTEX_KINDS) == KRN_REC_VIA) own.insert(s.endRef);
  }
  std::vector<Shape> openings;
  openings.reserve(l.traces.shapes.size() + l.pins.shapes.size() + l.vias.shapes.size() + l.relieve.size());
  const auto append = [&openings](const Runs& runs, const auto& skipped) {
    size_t from = 0;
    for (const auto& [owner, end] : runs.ends) {
      if (!skipped(owner))
        openings.insert(openings.end(), runs.shapes.begin() + std::ptrdiff_t(from),
                        runs.shapes.begin() + std::ptrdiff_t(end));
      from = end;
    }
  };
  const auto isNet = [net](int32_t owner) { return owner == net; };
  const LayerPours pours = ReadLayerPours(net, layer);
  append(l.traces, isNet);
  append(l.pins, isNet);
  // The net's own vias join its pours but where the film cuts them out.
  append(l.vias, [&own, &pours, layer](int32_t via) {
    ViaRecord r;
    return own.count(via) != 0 && !(V_ReadVia(via, r) != 0 && FilmCutsOutOwnVia(r, layer, pours));
  });
  openings.insert(openings.end(), l.relieve.begin(), l.relieve.end());
  AddReliefOpenings(net, layer, openings);
  AddOwnPinOpenings(net, layer, pours, openings);
  if (std::any_of(copper.segments.begin(), copper.segments.end(),
                  [layer](const TraceSegmentRecord& s) { return s.layer == layer; }))
    AddOwnTraceOpenings(copper.segments, layer, pours.foreign, openings);
  return openings;
}

NetTestRun::NetTestRun() : outer_(Innermost()) { Innermost() = this; }

NetTestRun::~NetTestRun() { Innermost() = outer_; }

PourOpenings* NetTestRun::Openings() { return Innermost() != nullptr ? &Innermost()->openings_ : nullptr; }

}  // namespace layed
