#include "layout/verify/net_test_grouping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "layout/automation/copper_areas.h"
#include "layout/automation/film_part_airgaps.h"
#include "layout/data/pin_copper.h"
#include "layout/data/pin_pads.h"
#include "layout/verify/net_test_geometry.h"
#include "layout/verify/net_test_islands.h"
#include "layout/verify/net_test_openings.h"
#include "platform/kernel.h"

namespace layed {

namespace {

// Puts the records of one piece together, the pieces in the order of their
// first record, each record numbered by its piece; returns the piece count.
template <typename Record>
int32_t RegroupList(std::vector<Record>& records, std::vector<int32_t>& labels, int32_t Record::*number,
                    const std::vector<int32_t>& roots) {
  std::unordered_map<int32_t, size_t> rank;
  for (const int32_t root : roots) rank.emplace(root, rank.size());
  std::vector<size_t> order(records.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return rank[roots[a]] < rank[roots[b]]; });
  std::vector<Record> sortedRecords;
  std::vector<int32_t> sortedLabels;
  sortedRecords.reserve(records.size());
  sortedLabels.reserve(records.size());
  for (const size_t i : order) {
    sortedRecords.push_back(std::move(records[i]));
    sortedRecords.back().*number = roots[i];
    sortedLabels.push_back(labels[i]);
  }
  records = std::move(sortedRecords);
  labels = std::move(sortedLabels);
  return static_cast<int32_t>(rank.size());
}

// Walks the net's placed nodes on the layout side, telling whether each still
// waits to be connected.
template <typename Visit>
void ForEachPlacedNode(int32_t net, Visit visit) {
  const int32_t map = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(map);
  N_SetNodeView(1);
  for (int32_t node = OM_SearchMask(map, cursor, 0, 0); node != 0; node = OM_SearchMask(map, cursor, 0, 0)) {
    NodeRecord r;
    if (N_ReadNode(net, node, r) != 0 && r.layoutComponentId != 0)
      visit(node, r, (O_GetStatus(N_Node(net, node)) & kNodeWaiting) != 0);
  }
}

// Some segment of the range touches the pin's copper, an arc along its curve.
bool PinCopperMeetsSegments(const PinCopper& pin, const std::vector<TraceSegmentRecord>& segments,
                            int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i) {
    const TraceSegmentRecord& s = segments[size_t(i)];
    if (s.radius > 0 && s.sweep > 0
            ? pin.MeetsArc(s.layer, s.width, s.centreX, s.centreY, s.radius, s.startAngle, s.sweep)
            : pin.Meets(s.layer, s.width, s.x1, s.y1, s.x2, s.y2))
      return true;
  }
  return false;
}

// Boxes x1, y1, x2, y2 that share no point.
bool BoxesApart(const double a[4], const double b[4]) {
  return a[0] > b[2] || b[0] > a[2] || a[1] > b[3] || b[1] > a[3];
}

void AppendNodeEntry(std::string& text, const NodeRecord& node) {
  if (!text.empty()) text += ',';
  text += std::to_string(node.layoutComponentId) + '|' + std::to_string(node.layoutEntry);
}

// Whether the pad's copper on the area's layer meets the area's outline.
bool PadMeetsOutline(const PinCopper& pad, const PourAreaRecord& area,
                     const std::vector<PolygonVertexRecord>& vertices) {
  for (int32_t k = area.firstVertex; k < area.lastVertex; ++k) {
    const PolygonVertexRecord &a = vertices[size_t(k)], &b = vertices[size_t(k + 1)];
    if (pad.Meets(area.layer, 0, a.x, a.y, b.x, b.y)) return true;
  }
  return false;
}

}  // namespace

NetGrouping::NetGrouping(NetCopper copper) : copper_(std::move(copper)) {
  const int32_t n = static_cast<int32_t>(copper_.traces.size());
  const int32_t m = static_cast<int32_t>(copper_.areas.size());
  parent_.resize(size_t(n + m + 1));
  std::iota(parent_.begin(), parent_.end(), 0);
  for (int32_t i = 0; i < n; ++i) {
    traceLabel_.push_back(i + 1);
    copper_.traces[size_t(i)].branch = i + 1;
  }
  for (int32_t i = 0; i < m; ++i) {
    areaLabel_.push_back(n + i + 1);
    copper_.areas[size_t(i)].group = n + i + 1;
  }
}

int32_t NetGrouping::Find(int32_t label) {
  while (parent_[size_t(label)] != label) {
    parent_[size_t(label)] = parent_[size_t(parent_[size_t(label)])];
    label = parent_[size_t(label)];
  }
  return label;
}

bool NetGrouping::Union(int32_t a, int32_t b) {
  a = Find(a);
  b = Find(b);
  if (a == b) return false;
  // The piece met first keeps its number.
  if (b < a) std::swap(a, b);
  parent_[size_t(b)] = a;
  return true;
}

std::pair<int32_t, int32_t> NetGrouping::Regroup() {
  std::vector<int32_t> roots;
  for (const int32_t label : traceLabel_) roots.push_back(Find(label));
  const int32_t branches = RegroupList(copper_.traces, traceLabel_, &NetTestTraceRecord::branch, roots);
  roots.clear();
  for (const int32_t label : areaLabel_) roots.push_back(Find(label));
  const int32_t areas = RegroupList(copper_.areas, areaLabel_, &PourAreaRecord::group, roots);
  return {branches, areas};
}

int32_t NetGrouping::GroupTraceBranches() {
  auto& t = copper_.traces;
  for (size_t i = 0; i < t.size(); ++i)
    for (size_t k = i + 1; k < t.size(); ++k)
      if (Find(traceLabel_[i]) != Find(traceLabel_[k]) &&
          TraceSegmentsTouch(copper_.segments, t[i].firstSegment, t[i].lastSegment, t[k].firstSegment,
                             t[k].lastSegment))
        Union(traceLabel_[i], traceLabel_[k]);
  // A via of the net joins every trace whose copper touches its pad or
  // barrel on a layer of its span, whether the trace ends at it or not.
  std::set<int32_t> vias;
  for (const TraceSegmentRecord& seg : copper_.segments) {
    if ((seg.flags & KRN_REC_VERTEX_KINDS) == KRN_REC_VIA) vias.insert(seg.startRef);
    if ((seg.endFlags & KRN_REC_VERTEX_KINDS) == KRN_REC_VIA) vias.insert(seg.endRef);
  }
  if (!vias.empty()) {
    const std::vector<std::array<double, 4>> boxes = TraceBoxes();
    for (const int32_t via : vias) {
      ViaPiece v;
      v.copper = ReadViaCopper(via);
      v.copper.Bounds(v.box[0], v.box[1], v.box[2], v.box[3]);
      v.traces = TracesMeeting(v.copper, v.box, boxes);
      for (const int32_t label : v.traces) Union(v.traces.front(), label);
      vias_.push_back(std::move(v));
    }
  }
  return Regroup().first;
}

int32_t NetGrouping::GroupPourAreas() {
  auto& a = copper_.areas;
  const auto& v = copper_.vertices;
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t k = i + 1; k < a.size(); ++k) {
      if (a[i].layer != a[k].layer || a[i].firstVertex == a[k].firstVertex ||
          Find(areaLabel_[i]) == Find(areaLabel_[k]))
        continue;
      // Pieces of outlines the film parts as one union are one copper only
      // when they are one island of it.
      const PourIslands* islands = IslandsOf(copper_, a[i]);
      if (islands != nullptr && islands == IslandsOf(copper_, a[k])) {
        if (a[i].island == a[k].island) Union(areaLabel_[i], areaLabel_[k]);
        continue;
      }
      if (PourOutlinesMeet(v, a[i], a[k])) Union(areaLabel_[i], areaLabel_[k]);
    }
  return Regroup().second;
}

std::vector<std::array<double, 4>> NetGrouping::TraceBoxes() const {
  std::vector<std::array<double, 4>> boxes;
  for (const NetTestTraceRecord& trace : copper_.traces) {
    std::array<double, 4> b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int32_t k = trace.firstSegment; k <= trace.lastSegment; ++k) {
      const TraceSegmentRecord& s = copper_.segments[size_t(k)];
      const double half = std::max(s.width, 0) / 2.0, round = s.radius > 0 && s.sweep > 0 ? s.radius : 0;
      const double cx1 = round > 0 ? s.centreX - round : std::min(s.x1, s.x2);
      const double cy1 = round > 0 ? s.centreY - round : std::min(s.y1, s.y2);
      const double cx2 = round > 0 ? s.centreX + round : std::max(s.x1, s.x2);
      const double cy2 = round > 0 ? s.centreY + round : std::max(s.y1, s.y2);
      b = {std::min(b[0], cx1 - half), std::min(b[1], cy1 - half), std::max(b[2], cx2 + half),
           std::max(b[3], cy2 + half)};
    }
    boxes.push_back(b);
  }
  return boxes;
}

std::vector<int32_t> NetGrouping::TracesMeeting(const PinCopper& copper, const double box[4],
                                                const std::vector<std::array<double, 4>>& boxes) const {
  std::vector<int32_t> labels;
  const auto& t = copper_.traces;
  for (size_t i = 0; i < t.size(); ++i) {
    if (BoxesApart(box, boxes[i].data()) ||
        !PinCopperMeetsSegments(copper, copper_.segments, t[i].firstSegment, t[i].lastSegment))
      continue;
    labels.push_back(traceLabel_[i]);
  }
  return labels;
}

const std::vector<NetGrouping::PlacedPin>& NetGrouping::PlacedPins(int32_t net) {
  if (pinsRead_) return pins_;
  pinsRead_ = true;
  ForEachPlacedNode(net, [this](int32_t node, const NodeRecord& r, bool) {
    PlacedPin pin;
    pin.node = node;
    pin.record = r;
    pin.pad = ReadPinCopper(r);
    pin.pad.Bounds(pin.box[0], pin.box[1], pin.box[2], pin.box[3]);
    pin.padGroup = static_cast<int32_t>(pins_.size());
    pins_.push_back(std::move(pin));
  });
  // Pad groups: every pin takes the lowest group of the pins its pad meets,
  // until nothing changes.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < pins_.size(); ++i)
      for (size_t k = i + 1; k < pins_.size(); ++k) {
        PlacedPin &a = pins_[i], &b = pins_[k];
        if (a.padGroup == b.padGroup || BoxesApart(a.box, b.box) || !a.pad.MeetsCopper(b.pad)) continue;
        a.padGroup = b.padGroup = std::min(a.padGroup, b.padGroup);
        changed = true;
      }
  }
  return pins_;
}

std::vector<int32_t> NetGrouping::TracesAtPin(const PlacedPin& pin,
                                              const std::vector<std::array<double, 4>>& boxes) const {
  std::vector<int32_t> labels = TracesMeeting(pin.pad, pin.box, boxes);
  for (const ViaPiece& v : vias_)
    if (!BoxesApart(pin.box, v.box) && pin.pad.MeetsCopper(v.copper))
      labels.insert(labels.end(), v.traces.begin(), v.traces.end());
  return labels;
}

int32_t NetGrouping::AttachNodesToBranches(int32_t net) {
  const std::vector<PlacedPin>& pins = PlacedPins(net);
  const std::vector<std::array<double, 4>> boxes = TraceBoxes();
  // A pin joins every trace whose copper touches its pad, and so do the
  // pins of its pad group.
  std::vector<std::vector<int32_t>> met(pins.size()), groupMet(pins.size());
  for (size_t i = 0; i < pins.size(); ++i) {
    met[i] = TracesAtPin(pins[i], boxes);
    std::vector<int32_t>& group = groupMet[size_t(pins[i].padGroup)];
    group.insert(group.end(), met[i].begin(), met[i].end());
  }
  for (const std::vector<int32_t>& labels : groupMet)
    for (const int32_t label : labels) Union(labels.front(), label);
  // One that still waits is attached to the traces touching its own pad,
  // or else to the branch its pad group joins.
  for (size_t i = 0; i < pins.size(); ++i) {
    const PlacedPin& pin = pins[i];
    if ((O_GetStatus(N_Node(net, pin.node)) & kNodeWaiting) == 0) continue;
    const std::vector<int32_t>& group = groupMet[size_t(pin.padGroup)];
    const std::vector<int32_t> labels = !met[i].empty()  ? met[i]
                                        : !group.empty() ? std::vector<int32_t>{group.front()}
                                                         : std::vector<int32_t>{};
    if (labels.empty()) continue;
    O_Mask(N_Node(net, pin.node), kNodeOnTrace, kNodeOnTrace | kNodeWaiting);
    for (const int32_t label : labels)
      branchNodes_.push_back({net, pin.node, 0, kPlacedNode, label, pin.record});
  }
  return Regroup().first;
}

std::vector<NetGrouping::PinInAreas> NetGrouping::AreasHoldingPins(int32_t net) {
  const auto& a = copper_.areas;
  const std::vector<PlacedPin>& pins = PlacedPins(net);
  std::vector<PinInAreas> held(pins.size());
  for (size_t p = 0; p < pins.size(); ++p) {
    int32_t layer = 0, size = 0;
    held[p].drill = GetNodePadDrill(net, pins[p].node, layer, 0, size);
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].layer != layer && held[p].drill == 0) continue;
      // A pin beside the area that the film does not cut out of it (under a
      // relieve item) joins it where its pad meets the outline.
      if (!IsPointInPourArea(pins[p].record.x, pins[p].record.y, layer, held[p].drill, a[i],
                             copper_.vertices) &&
          !PadMeetsOutline(pins[p].pad, a[i], copper_.vertices))
        continue;
      // On an island of its pour where the pin's point or its pad's copper
      // there is.
      const PourIslands* islands = IslandsOf(copper_, a[i]);
      if (islands != nullptr && islands->IslandAt(pins[p].record.x, pins[p].record.y) != a[i].island &&
          islands->IslandsMeeting(pins[p].pad, a[i].layer).count(a[i].island) == 0)
        continue;
      if (!CutOutOfPours(net, KRN_REC_NODE, pins[p].node, a[i].layer)) held[p].areas.push_back(i);
    }
  }
  return held;
}

int32_t NetGrouping::AttachNodesToPourAreas(int32_t net) {
  auto& a = copper_.areas;
  const std::vector<PlacedPin>& pins = PlacedPins(net);
  const std::vector<PinInAreas> held = AreasHoldingPins(net);
  for (size_t p = 0; p < pins.size(); ++p) {
    const PlacedPin& pin = pins[p];
    if ((O_GetStatus(N_Node(net, pin.node)) & kNodeWaiting) == 0) continue;
    std::vector<bool> listed(a.size(), false);
    const auto list = [&](size_t i) {
      if (listed[i]) return;
      listed[i] = true;
      AppendNodeEntry(a[i].nodeText, pin.record);
    };
    if (held[p].areas.empty()) {
      // In no area itself: in those of the pins whose pads its own meets.
      for (size_t q = 0; q < pins.size(); ++q)
        if (q != p && pins[q].padGroup == pin.padGroup)
          for (const size_t i : held[q].areas) list(i);
      if (std::find(listed.begin(), listed.end(), true) != listed.end())
        O_Mask(N_Node(net, pin.node), kNodeInPour, kNodeInPour | kNodeWaiting);
      continue;
    }
    O_Mask(N_Node(net, pin.node), kNodeInPour, kNodeInPour | kNodeWaiting);
    for (const size_t i : held[p].areas) {
      list(i);
      if (held[p].drill == 0) continue;
      // Through its hole the pad joins areas of other layers it lies in.
      for (const size_t k : held[p].areas)
        if (k > i && a[k].layer != a[i].layer && Find(areaLabel_[k]) != Find(areaLabel_[i])) {
          list(k);
          Union(areaLabel_[i], areaLabel_[k]);
        }
    }
  }
  return Regroup().second;
}

void NetGrouping::JoinPinsByTheirPads(int32_t net) {
  const std::vector<PlacedPin>& pins = PlacedPins(net);
  if (pins.size() < 2 || !copper_.traces.empty() || !copper_.areas.empty()) return;
  for (const PlacedPin& pin : pins)
    if (pin.padGroup != pins.front().padGroup) return;
  for (const PlacedPin& pin : pins) O_Mask(N_Node(net, pin.node), 0, kNodeWaiting);
}

const LayerPours& NetGrouping::Pours(int32_t net, int32_t layer) {
  auto pours = pours_.find(layer);
  if (pours == pours_.end()) pours = pours_.emplace(layer, ReadLayerPours(net, layer)).first;
  return pours->second;
}

bool NetGrouping::CutOutOfPours(int32_t net, int32_t flags, int32_t ref, int32_t layer) {
  const int32_t kind = flags & KRN_REC_VERTEX_KINDS;
  const auto key = std::make_tuple(kind, ref, layer);
  const auto known = cutOut_.find(key);
  if (known != cutOut_.end()) return known->second;
  const LayerPours& pours = Pours(net, layer);
  bool cut = false;
  ViaRecord via;
  NodeRecord node;
  if (kind == KRN_REC_VIA && V_ReadVia(ref, via) != 0) {
    cut = FilmCutsOutOwnVia(via, layer, pours);
  } else if (kind == KRN_REC_NODE && N_ReadNode(net, ref, node) != 0 && node.layoutComponentId != 0) {
    const FilmPartAirgapScope filmGaps(layer, false);
    cut = FilmCutsOutOwnPin(net, ref, node, layer, pours);
  }
  cutOut_.emplace(key, cut);
  return cut;
}

void NetGrouping::JoinBranchesAndPourAreas(int32_t net, int32_t& branches, int32_t& areas) {
  auto& t = copper_.traces;
  auto& a = copper_.areas;
  const PadCutOut cutOut = [this, net](int32_t flags, int32_t ref, int32_t layer) {
    return CutOutOfPours(net, flags, ref, layer);
  };
  // Each piece with the gap its opening on the film has: copper of gap 0
  // that comes near another net's pour is cut out of its own net's too.
  std::vector<TraceSegmentRecord> segments = copper_.segments;
  for (TraceSegmentRecord& s : segments) {
    const auto onLayer = [&s](const PourAreaRecord& area) { return area.layer == s.layer; };
    if (s.gap != 0 || std::none_of(a.begin(), a.end(), onLayer)) continue;
    s.gap = StrokeOpeningGap(0, s.width, StrokeOf(s), Pours(net, s.layer).foreign);
  }
  // Every trace against every area once; the airgap notes of a pair are the
  // same whichever of the two asks. Contacts are pairs of labels.
  std::vector<std::pair<int32_t, int32_t>> contacts;
  for (size_t j = 0; j < a.size(); ++j) {
    for (size_t i = 0; i < t.size(); ++i) {
      int32_t airgap = 0;
      if (TraceTouchesPourArea(a[j], copper_.vertices, segments, t[i].firstSegment, t[i].lastSegment, airgap,
                               cutOut, IslandsOf(copper_, a[j])))
        contacts.emplace_back(traceLabel_[i], areaLabel_[j]);
      t[i].airgap |= airgap;
      a[j].airgap |= airgap;
    }
  }
  // A pin in an area, its pad under traces of the net.
  const std::vector<PlacedPin>& pins = PlacedPins(net);
  const std::vector<PinInAreas> held = AreasHoldingPins(net);
  const std::vector<std::array<double, 4>> boxes = TraceBoxes();
  for (size_t p = 0; p < pins.size(); ++p) {
    if (held[p].areas.empty()) continue;
    for (const int32_t trace : TracesAtPin(pins[p], boxes))
      for (const size_t j : held[p].areas) contacts.emplace_back(trace, areaLabel_[j]);
  }
  for (const auto& [trace, area] : contacts) Union(trace, area);
  // A piece holding a connection of trace and area: its traces are in area
  // contact, its areas in trace contact.
  std::vector<bool> joined(parent_.size(), false);
  for (const auto& [trace, area] : contacts) joined[size_t(Find(trace))] = true;
  for (size_t i = 0; i < t.size(); ++i)
    if (joined[size_t(Find(traceLabel_[i]))]) t[i].areaContact = 1;
  for (size_t j = 0; j < a.size(); ++j)
    if (joined[size_t(Find(areaLabel_[j]))]) a[j].traceContact = 1;
  std::tie(branches, areas) = Regroup();
}

std::vector<NetTestNodeRecord> NetGrouping::CurrentBranchNodes() {
  std::vector<NetTestNodeRecord> nodes = branchNodes_;
  for (NetTestNodeRecord& n : nodes) n.branch = Find(n.branch);
  return nodes;
}

}  // namespace layed
