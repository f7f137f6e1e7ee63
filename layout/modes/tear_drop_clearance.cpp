#include "layout/modes/tear_drop_clearance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "layout/data/board.h"
#include "layout/data/copper_items_near.h"
#include "layout/data/pin_pads.h"
#include "layout/data/trace_points.h"
#include "layout/data/via_padstacks.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kViaKind = 8;
constexpr int32_t kTrueSizeDrawMode = 4;
// The sides are walked in steps of a quarter of the gap, at least this.
constexpr double kLeastStep = 635;

struct CopperNets {
  std::map<std::pair<int32_t, int32_t>, int32_t> pins;  // (component, entry) -> net
  std::map<int32_t, int32_t> vias;                      // via -> net of a trace that names it
  int32_t widestGap = 0;                                // of the traces, pads and items
};

int32_t WidestItemGap(int32_t items) {
  int32_t widest = 0;
  for (int32_t k = 1, n = items != 0 ? OA_GetCount(items) : 0; k <= n; ++k) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(items, k), r) != 0) widest = std::max(widest, r.gap);
  }
  return widest;
}

// Every key of a kernel map.
template <class Visit>
void ForEachKey(int32_t map, Visit visit) {
  int32_t cursor = OM_GetFirst(map);
  for (int32_t key = OM_SearchMask(map, cursor, 0, 0); key != 0; key = OM_SearchMask(map, cursor, 0, 0))
    if (key > 0) visit(key);
}

int32_t WidestPadStackGap(int32_t map) {
  int32_t widest = 0;
  if (map != 0)
    ForEachKey(map, [&](int32_t stack) {
      widest = std::max(widest, WidestItemGap(S_PadStackItemArray(OM_Object(map, stack))));
    });
  return widest;
}

// The widest gap that copper of the board keeps: its traces', the pads' of
// its vias and parts, its copper items'.
int32_t WidestBoardGap() {
  int32_t widest = WidestPadStackGap(DB_PadStackMap());
  ForEachTracePoint([&](int32_t, const TraceRecord&, int32_t, const TraceVertexRecord& r) {
    if (!r.IsArc()) widest = std::max(widest, r.gap);
  });
  std::set<int32_t> packages;
  ForEachKey(DB_LayCompMap(), [&](int32_t c) {
    LayoutComponentRecord r;
    if (L_ReadComponent(c, r) != 0) packages.insert(r.packageId);
  });
  for (const int32_t package : packages)
    widest = std::max(widest, WidestPadStackGap(S_SymbolPadStackMap(package)));
  for (const int32_t symbol : {Board().copperSymbol, Board().currentBoardSymbol})
    if (symbol != 0) widest = std::max(widest, WidestItemGap(S_SymbolItemArray(symbol)));
  return std::max(widest, WidestItemGap(DB_LayoutTextArray()));
}

std::optional<CopperNets>& Cached() {
  static std::optional<CopperNets> nets;
  return nets;
}

const CopperNets& Nets() {
  std::optional<CopperNets>& cached = Cached();
  if (cached) return *cached;
  CopperNets& n = cached.emplace();
  const int32_t netMap = DB_NetMap();
  int32_t netCursor = OM_GetFirst(netMap);
  for (int32_t net = OM_SearchMask(netMap, netCursor, 0, 0); net != 0;
       net = OM_SearchMask(netMap, netCursor, 0, 0)) {
    if (net <= 0) continue;
    const int32_t nodes = N_NodeMap(net);
    int32_t cursor = OM_GetFirst(nodes);
    for (int32_t node = OM_SearchMask(nodes, cursor, 0, 0); node != 0;
         node = OM_SearchMask(nodes, cursor, 0, 0)) {
      NodeRecord r;
      if (node > 0 && N_ReadNode(net, node, r) != 0 && r.layoutComponentId != 0)
        n.pins[{r.layoutComponentId, r.layoutEntry}] = net;
    }
  }
  ForEachTracePoint([&](int32_t, const TraceRecord& header, int32_t, const TraceVertexRecord& r) {
    if ((r.Kind() & kViaKind) != 0) n.vias.emplace(r.ref, header.netId);
  });
  n.widestGap = WidestBoardGap();
  return n;
}

int32_t NetOf(const std::map<int32_t, int32_t>& m, int32_t key) {
  const auto it = m.find(key);
  return it == m.end() ? 0 : it->second;
}

// Copper of another net is too near a point of the drop when it comes
// within the larger of the two gaps, and the half step that a point of the
// side may lie from the point tested.
struct Reach {
  int32_t gap;
  double slack;
  int32_t For(int32_t otherGap) const {
    return static_cast<int32_t>(std::ceil(std::max(gap, otherGap) + slack));
  }
  int32_t Widest() const { return For(Nets().widestGap); }
};

// The kernel writes the next hits of a cover walk through these until the
// next walk starts, so they outlive every call.
int32_t coverSegment = 0;
int32_t coverEntry = 0;

// Whether a hit of a walk at the widest reach, each hit with its own reach,
// also comes within that reach: the walk at each reach tells.
bool AnyWithinOwnReach(const std::vector<std::pair<int32_t, int32_t>>& hits,
                       const std::function<std::vector<int32_t>(int32_t reach)>& walk) {
  std::set<int32_t> reaches;
  for (const auto& [id, reach] : hits) reaches.insert(reach);
  return std::any_of(reaches.begin(), reaches.end(), [&](int32_t reach) {
    const std::vector<int32_t> near = walk(reach);
    return std::any_of(hits.begin(), hits.end(), [&](const std::pair<int32_t, int32_t>& hit) {
      return hit.second == reach && std::find(near.begin(), near.end(), hit.first) != near.end();
    });
  });
}

std::vector<int32_t> TracesNear(int32_t x, int32_t y, int32_t reach) {
  std::vector<int32_t> traces;
  for (int32_t trace = T_CoverTrace(x, y, reach, coverSegment); trace != 0; trace = T_CoverNextTrace())
    traces.push_back(trace);
  return traces;
}

// The gap of the segment that ends at record `end` (an arc's after its
// start point).
int32_t SegmentGap(int32_t trace, int32_t end) {
  TraceVertexRecord r;
  if (T_ReadRecord(trace, end - 1, r) <= 0) return 0;
  if (r.IsArc() && T_ReadRecord(trace, end - 2, r) <= 0) return 0;
  return r.gap;
}

bool ForeignTrace(int32_t x, int32_t y, const Reach& reach, int32_t net) {
  std::vector<std::pair<int32_t, int32_t>> hits;
  for (int32_t trace = T_CoverTrace(x, y, reach.Widest(), coverSegment); trace != 0;
       trace = T_CoverNextTrace()) {
    TraceRecord header;
    if (trace > 0 && T_ReadTrace(trace, header) != 0 && header.netId != net)
      hits.emplace_back(trace, reach.For(SegmentGap(trace, coverSegment)));
  }
  return AnyWithinOwnReach(hits, [&](int32_t r) { return TracesNear(x, y, r); });
}

std::vector<int32_t> ViasNear(int32_t x, int32_t y, int32_t reach) {
  std::vector<int32_t> vias;
  for (int32_t via = V_CoverVia(x, y, reach); via != 0; via = V_CoverNextVia()) vias.push_back(via);
  return vias;
}

int32_t ViaGap(int32_t via, int32_t layer) {
  ViaRecord v;
  int32_t gap = 0;
  if (V_ReadVia(via, v) != 0)
    for (const ItemRecord& pad : ReadViaPads(v))
      if ((pad.layerByte & 31) == layer) gap = std::max(gap, pad.gap);
  return gap;
}

bool ForeignVia(int32_t x, int32_t y, const Reach& reach, int32_t layer, int32_t net) {
  std::vector<std::pair<int32_t, int32_t>> hits;
  for (const int32_t via : ViasNear(x, y, reach.Widest()))
    if (NetOf(Nets().vias, via) != net) hits.emplace_back(via, reach.For(ViaGap(via, layer)));
  return AnyWithinOwnReach(hits, [&](int32_t r) { return ViasNear(x, y, r); });
}

bool ForeignPad(int32_t x, int32_t y, const Reach& reach, int32_t layer, int32_t net) {
  std::vector<int32_t> components;
  for (int32_t c = L_CoverComponent(x, y, reach.Widest(), coverEntry); c != 0; c = L_CoverNextComponent())
    components.push_back(c);
  // The walk gives each component once, with its nearest pad: every pad of
  // another net of each is measured, each item by its own gap.
  return std::any_of(components.begin(), components.end(), [&](int32_t c) {
    return PinPadNear(
        c, x, y, reach.gap, layer,
        [&](int32_t entry) {
          const auto pin = Nets().pins.find({c, entry});
          return pin == Nets().pins.end() || pin->second != net;
        },
        [&](int32_t itemGap) { return reach.For(itemGap); });
  });
}

// Only `layer` shown to the covers while the test runs.
class LayerShownAlone {
 public:
  explicit LayerShownAlone(int32_t layer) {
    table_ = static_cast<unsigned char*>(E_SysTable(11));
    std::memcpy(saved_, table_, sizeof saved_);
    const uint32_t bit = 1u << layer;
    const uint16_t low = static_cast<uint16_t>(bit & 0xFFFF), high = static_cast<uint16_t>(bit >> 16);
    E_MemCopy(table_, &low, 2);
    E_MemCopy(table_ + 2, &high, 2);
  }
  ~LayerShownAlone() { E_MemCopy(table_, saved_, sizeof saved_); }
  LayerShownAlone(const LayerShownAlone&) = delete;
  LayerShownAlone& operator=(const LayerShownAlone&) = delete;

 private:
  unsigned char* table_ = nullptr;
  unsigned char saved_[4] = {};
};

}  // namespace

void ForgetCopperNets() { Cached().reset(); }

bool TearDropKeepsClear(const TearDropOutline& drop, int32_t layer, int32_t net, int32_t gap) {
  const LayerShownAlone shown(layer);
  G_SetDrawMode(kTrueSizeDrawMode);
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  // A point of a side lies within half a step of a point tested, so the
  // reach grows by that half step.
  const double step = std::max(gap / 4.0, kLeastStep);
  const Reach reach{gap, step / 2};
  const auto [bx1, bx2] = std::minmax({drop.tipX, drop.corner1X, drop.corner2X});
  const auto [by1, by2] = std::minmax({drop.tipY, drop.corner1Y, drop.corner2Y});
  const std::vector<NearCopperItem> items = CopperItemsNear(layer, net, bx1, by1, bx2, by2, reach.Widest());
  bool clear = true;
  for (const auto& [cx, cy] :
       {std::pair{drop.corner1X, drop.corner1Y}, std::pair{drop.corner2X, drop.corner2Y}}) {
    const double length = std::hypot(cx - drop.tipX, cy - drop.tipY);
    const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(length / step)));
    for (int32_t k = 0; k <= steps && clear; ++k) {
      const int32_t x = static_cast<int32_t>(std::lround(drop.tipX + (cx - drop.tipX) * k / steps));
      const int32_t y = static_cast<int32_t>(std::lround(drop.tipY + (cy - drop.tipY) * k / steps));
      clear = !ForeignTrace(x, y, reach, net) && !ForeignVia(x, y, reach, layer, net) &&
              !ForeignPad(x, y, reach, layer, net) &&
              std::none_of(items.begin(), items.end(),
                           [&](const NearCopperItem& i) { return i.Distance(x, y) <= reach.For(i.r.gap); });
    }
  }
  G_SetDrawMode(View().drawFlags);
  return clear;
}

}  // namespace layed
