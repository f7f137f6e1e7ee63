#include "layout/data/moved_arcs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

#include "platform/kernel.h"
#include "platform/kernel_node_view.h"

namespace layed {

namespace {

// Rounding of turned offsets and moved points leaves an end a few units off.
constexpr double kOnCircle = 3.0;

struct Arc {
  TraceVertexRecord a, arc, b;
};

bool ReadArc(int32_t trace, int32_t index, Arc& out) {
  return T_ReadRecord(trace, index, out.arc) == 1 && out.arc.IsArc() &&
         T_ReadRecord(trace, index - 1, out.a) == 1 && !out.a.IsArc() &&
         T_ReadRecord(trace, index + 1, out.b) == 1 && !out.b.IsArc();
}

bool Clockwise(const TraceVertexRecord& arc) { return (arc.flags & KRN_REC_CLOCKWISE) != 0; }

// The turn from A to B about the centre in the arc's direction; 0 when the
// ends meet or one lies on the centre.
double Sweep(const Arc& r) {
  const double cx = r.a.x + static_cast<double>(r.arc.CentreDx()),
               cy = r.a.y + static_cast<double>(r.arc.CentreDy());
  if ((r.a.x == r.b.x && r.a.y == r.b.y) || (r.arc.CentreDx() == 0 && r.arc.CentreDy() == 0) ||
      (r.b.x == cx && r.b.y == cy))
    return 0;
  double s = std::atan2(r.b.y - cy, r.b.x - cx) - std::atan2(r.a.y - cy, r.a.x - cx);
  if (Clockwise(r.arc)) s = -s;
  while (s <= 0) s += 2 * std::numbers::pi;
  while (s >= 2 * std::numbers::pi) s -= 2 * std::numbers::pi;
  return s;
}

bool OnCircle(const Arc& r) {
  const double cx = r.a.x + static_cast<double>(r.arc.CentreDx()),
               cy = r.a.y + static_cast<double>(r.arc.CentreDy());
  const double radius = r.arc.Radius();
  return std::abs(std::hypot(r.a.x - cx, r.a.y - cy) - radius) <= kOnCircle &&
         std::abs(std::hypot(r.b.x - cx, r.b.y - cy) - radius) <= kOnCircle;
}

bool FitsInt(double v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The arc from the record's A to B with sweep s: its chord subtends s at the
// centre, which lies off the chord's middle to the left of A to B for a
// counter-clockwise arc (right for a clockwise one).
void Refit(int32_t trace, int32_t index, const Arc& r, double s) {
  const double ux = static_cast<double>(r.b.x) - r.a.x, uy = static_cast<double>(r.b.y) - r.a.y;
  const double chord = std::hypot(ux, uy);
  if (chord == 0) return;
  const double radius = chord / (2 * std::sin(s / 2));
  const double off = (Clockwise(r.arc) ? -1.0 : 1.0) * radius * std::cos(s / 2) / chord;
  const double dx = ux / 2 - uy * off, dy = uy / 2 + ux * off;
  const double rounded = std::round(radius);
  if (!FitsInt(std::round(dx)) || !FitsInt(std::round(dy)) || !FitsInt(rounded) || rounded < 1) return;
  const int32_t flags = r.arc.flags;
  if (T_DeleteRecord(trace, index) == 0) return;
  if (T_InsertArcRecord(trace, index, flags, static_cast<int32_t>(std::round(dx)),
                        static_cast<int32_t>(std::round(dy)), static_cast<int32_t>(rounded)) == 0)
    T_InsertArcRecord(trace, index, flags, r.arc.CentreDx(), r.arc.CentreDy(), r.arc.Radius());
}

// The arcs of every trace that keep(trace, its net) takes, in one walk.
template <class Keep>
std::vector<ArcEnds> ArcsOfTraces(Keep keep) {
  std::vector<ArcEnds> arcs;
  const int32_t map = DB_TraceMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t t = OM_SearchMask(map, cursor, 0, 0); t != 0; t = OM_SearchMask(map, cursor, 0, 0)) {
    TraceRecord header;
    if (T_ReadTrace(t, header) != 1 || !keep(t, header.netId)) continue;
    for (int32_t i = 2; i < header.recordCount; ++i) {
      Arc r;
      if (!ReadArc(t, i, r)) continue;
      const double s = Sweep(r);
      if (s > 0) arcs.push_back({t, i, r.a.x, r.a.y, r.b.x, r.b.y, s});
    }
  }
  return arcs;
}

}  // namespace

std::vector<ArcEnds> ReadTraceArcs() {
  return ArcsOfTraces([](int32_t, int32_t) { return true; });
}

std::vector<ArcEnds> ReadComponentArcs(int32_t component) {
  LayoutComponentRecord c;
  SymbolRecord package;
  if (L_ReadComponent(component, c) == 0 || S_ReadSymbol(c.packageId, package) == 0) return {};
  const int32_t view = N_GetNodeView();
  N_SetNodeView(KRN_VIEW_LAYOUT);
  std::map<int32_t, std::vector<int32_t>> nodesByNet;
  for (int32_t entry = 1; entry <= package.entryCount; ++entry) {
    int32_t net = 0;
    const int32_t node = N_FindCompEntry(component, entry, net);
    if (node != 0) nodesByNet[net].push_back(node);
  }
  N_SetNodeView(view);
  if (nodesByNet.empty()) return {};
  // One walk of the traces, not one per net: a component is placed at every
  // step of its drag.
  return ArcsOfTraces([&nodesByNet](int32_t trace, int32_t net) {
    const auto nodes = nodesByNet.find(net);
    TraceVertexRecord r;
    return nodes != nodesByNet.end() &&
           std::any_of(nodes->second.begin(), nodes->second.end(), [trace, &r](int32_t node) {
             return T_SearchRecordMaskRef(trace, 1, KRN_REC_NODE, node, r) > 0;
           });
  });
}

std::vector<ArcEnds> ReadComponentArcs(int32_t first, int32_t second) {
  std::vector<ArcEnds> arcs = ReadComponentArcs(first);
  if (second == first) return arcs;
  for (const ArcEnds& e : ReadComponentArcs(second))
    if (std::none_of(arcs.begin(), arcs.end(),
                     [&e](const ArcEnds& a) { return a.trace == e.trace && a.index == e.index; }))
      arcs.push_back(e);
  return arcs;
}

void RefitMovedArcs(const std::vector<ArcEnds>& before) {
  for (const ArcEnds& e : before) {
    Arc r;
    if (!ReadArc(e.trace, e.index, r)) continue;
    const bool moved = r.a.x != e.ax || r.a.y != e.ay || r.b.x != e.bx || r.b.y != e.by;
    if (moved && !OnCircle(r)) Refit(e.trace, e.index, r, e.sweep);
  }
}

}  // namespace layed
