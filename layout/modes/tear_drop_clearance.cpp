#include "layout/modes/tear_drop_clearance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "layout/data/board.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kViaKind = 8;
constexpr int32_t kTrueSizeDrawMode = 4;
constexpr int32_t kMirroredComponent = 2;
constexpr int32_t kPourOutlineLine = 8;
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
  const int32_t traces = DB_TraceMap();
  int32_t cursor = OM_GetFirst(traces);
  for (int32_t trace = OM_SearchMask(traces, cursor, 0, 0); trace != 0;
       trace = OM_SearchMask(traces, cursor, 0, 0)) {
    TraceRecord header;
    if (trace < 0 || T_ReadTrace(trace, header) == 0) continue;
    for (int32_t i = 1; i <= header.recordCount; ++i) {
      TraceVertexRecord r;
      if (T_ReadRecord(trace, i, r) > 0 && !r.IsArc() && (r.Kind() & kViaKind) != 0)
        n.vias.emplace(r.ref, header.netId);
    }
  }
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

// Every pad of another net of a component near the point, by its items'
// frames: the cover walk gives each component once, with its nearest pad.
bool ForeignPadOf(int32_t component, int32_t x, int32_t y, int32_t reach, int32_t layer, int32_t net) {
  LayoutComponentRecord c;
  SymbolRecord package;
  if (L_ReadComponent(component, c) == 0 || S_ReadSymbol(c.packageId, package) == 0) return false;
  bool found = false;
  for (int32_t entry = 1; entry <= package.entryCount && !found; ++entry) {
    const auto pin = Nets().pins.find({component, entry});
    if (pin != Nets().pins.end() && pin->second == net) continue;
    const int32_t padStack = PlacePinPadStack(component, entry);
    const int32_t items = padStack != 0 ? S_PadStackItemArray(padStack) : 0;
    for (int32_t k = 1, n = items != 0 ? OA_GetCount(items) : 0; k <= n && !found; ++k) {
      const int32_t item = OA_Object(items, k);
      ItemRecord r;
      int32_t frame[4] = {0, 0, 0, 0};
      if (I_ReadItemAbs(item, r) == 0 || (r.layerByte & 31) != layer || (r.status & 1) == 0 ||
          I_FrameItem(item, frame) == 0)
        continue;
      const int32_t rim = (r.style & KRN_ITEM_FILLED) != 0 ? 0 : (r.width + 1) / 2;
      found = DB_CoverRectangle(x, y, reach, frame[0] - rim, frame[1] - rim, frame[2] - frame[0] + 2 * rim,
                                frame[3] - frame[1] + 2 * rim) != 0;
    }
  }
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  return found;
}

bool ForeignPad(int32_t x, int32_t y, int32_t reach, int32_t layer, int32_t net) {
  std::vector<int32_t> components;
  for (int32_t c = L_CoverComponent(x, y, reach, coverEntry); c != 0; c = L_CoverNextComponent())
    components.push_back(c);
  return std::any_of(components.begin(), components.end(),
                     [&](int32_t c) { return ForeignPadOf(c, x, y, reach, layer, net); });
}

// Copper items of the board symbols (pour outlines aside: a pour keeps
// clear of other nets when it is filled).
bool ForeignItem(int32_t symbol, int32_t x, int32_t y, int32_t reach, int32_t net) {
  const int32_t items = S_SymbolItemArray(symbol);
  for (int32_t i = OA_Cover(items, 1, x, y, reach); i != 0; i = OA_Cover(items, i + 1, x, y, reach)) {
    ItemRecord r;
    const int32_t kind = I_ReadItem(OA_Object(items, i), r);
    if (kind == 0 || r.status == 0 || (kind == KRN_ITEM_LINE && (r.status & kPourOutlineLine) != 0)) continue;
    if (r.link != net) return true;
  }
  return false;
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

int32_t PlacePinPadStack(int32_t component, int32_t entry) {
  LayoutComponentRecord c;
  SymbolRecord package;
  SymbolEntryRecord e;
  if (L_ReadComponent(component, c) == 0 || S_ReadSymbol(c.packageId, package) == 0 ||
      S_ReadEntry(c.packageId, entry, e) == 0)
    return 0;
  const int32_t padStack = OM_Object(S_SymbolPadStackMap(c.packageId), e.padStackIndex);
  S_SetCompLocation(c.x, c.y, c.rotation, (c.status & kMirroredComponent) != 0 ? 1 : 0);
  S_SetPadLocation(e.x, e.y, e.rotation);
  return padStack;
}

bool TearDropKeepsClear(const TearDropOutline& drop, int32_t layer, int32_t net, int32_t gap) {
  const LayerShownAlone shown(layer);
  G_SetDrawMode(kTrueSizeDrawMode);
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  // A point of a side lies within half a step of a point tested, so the
  // reach grows by that half step.
  const double step = std::max(gap / 4.0, kLeastStep);
  const int32_t reach = static_cast<int32_t>(std::ceil(gap + step / 2));
  std::vector<int32_t> symbols = {SpecialSymbolId(kCopperOffset)};
  if (Board().currentBoardSymbol != 0 && Board().currentBoardSymbol != symbols[0])
    symbols.push_back(Board().currentBoardSymbol);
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
              std::none_of(symbols.begin(), symbols.end(),
                           [&](int32_t s) { return ForeignItem(s, x, y, reach, net); });
    }
  }
  G_SetDrawMode(View().drawFlags);
  return clear;
}

}  // namespace layed
