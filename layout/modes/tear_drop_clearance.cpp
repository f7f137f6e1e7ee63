#include "layout/modes/tear_drop_clearance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "layout/data/board.h"
#include "layout/data/copper_items_near.h"
#include "layout/data/pin_pads.h"
#include "layout/data/trace_points.h"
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
};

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
  return n;
}

int32_t NetOf(const std::map<int32_t, int32_t>& m, int32_t key) {
  const auto it = m.find(key);
  return it == m.end() ? 0 : it->second;
}

// The kernel writes the next hits of a cover walk through these until the
// next walk starts, so they outlive every call.
int32_t coverSegment = 0;
int32_t coverEntry = 0;

bool ForeignTrace(int32_t x, int32_t y, int32_t reach, int32_t net) {
  for (int32_t trace = T_CoverTrace(x, y, reach, coverSegment); trace != 0; trace = T_CoverNextTrace()) {
    TraceRecord header;
    if (trace > 0 && T_ReadTrace(trace, header) != 0 && header.netId != net) return true;
  }
  return false;
}

bool ForeignVia(int32_t x, int32_t y, int32_t reach, int32_t net) {
  for (int32_t via = V_CoverVia(x, y, reach); via != 0; via = V_CoverNextVia())
    if (NetOf(Nets().vias, via) != net) return true;
  return false;
}

bool ForeignPad(int32_t x, int32_t y, int32_t reach, int32_t layer, int32_t net) {
  std::vector<int32_t> components;
  for (int32_t c = L_CoverComponent(x, y, reach, coverEntry); c != 0; c = L_CoverNextComponent())
    components.push_back(c);
  // The walk gives each component once, with its nearest pad: every pad of
  // another net of each is measured.
  return std::any_of(components.begin(), components.end(), [&](int32_t c) {
    return PinPadNear(c, x, y, reach, layer, [&](int32_t entry) {
      const auto pin = Nets().pins.find({c, entry});
      return pin == Nets().pins.end() || pin->second != net;
    });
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
  const int32_t reach = static_cast<int32_t>(std::ceil(gap + step / 2));
  const auto [bx1, bx2] = std::minmax({drop.tipX, drop.corner1X, drop.corner2X});
  const auto [by1, by2] = std::minmax({drop.tipY, drop.corner1Y, drop.corner2Y});
  const std::vector<NearCopperItem> items = CopperItemsNear(layer, net, bx1, by1, bx2, by2, reach);
  bool clear = true;
  for (const auto& [cx, cy] :
       {std::pair{drop.corner1X, drop.corner1Y}, std::pair{drop.corner2X, drop.corner2Y}}) {
    const double length = std::hypot(cx - drop.tipX, cy - drop.tipY);
    const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(length / step)));
    for (int32_t k = 0; k <= steps && clear; ++k) {
      const int32_t x = static_cast<int32_t>(std::lround(drop.tipX + (cx - drop.tipX) * k / steps));
      const int32_t y = static_cast<int32_t>(std::lround(drop.tipY + (cy - drop.tipY) * k / steps));
      clear = !ForeignTrace(x, y, reach, net) && !ForeignVia(x, y, reach, net) &&
              !ForeignPad(x, y, reach, layer, net) &&
              std::none_of(items.begin(), items.end(),
                           [&](const NearCopperItem& i) { return i.Distance(x, y) <= reach; });
    }
  }
  G_SetDrawMode(View().drawFlags);
  return clear;
}

}  // namespace layed
