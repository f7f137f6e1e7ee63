#include "layout/automation/fanout/fanout_conflict.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "layout/data/copper_items_near.h"
#include "layout/data/pin_pads.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kSizedDrawMode = 4;
constexpr int32_t kThinDrawMode = 36;
constexpr uint32_t kCopperLayers = 0x3FFFFFFC;  // 2..29
// The stub is walked in steps of a quarter of the clearance, at least this.
constexpr double kLeastStep = 635;

// The kernel writes the next hits of a cover walk through these until the
// next walk starts, so they outlive every call.
int32_t coverEntry = 0;
int32_t coverRecord = 0;

// Bit n: layer n, written as the two 16-bit halves of the kernel's
// layer-visibility mask.
void ShowOnlyLayers(uint32_t layers) {
  auto* table = static_cast<unsigned char*>(E_SysTable(11));
  const auto low = static_cast<uint16_t>(layers & 0xFFFF), high = static_cast<uint16_t>(layers >> 16);
  E_MemCopy(table, &low, 2);
  E_MemCopy(table + 2, &high, 2);
}

void ShowPadLayerOnly(const FanoutPad& pad) { ShowOnlyLayers(uint32_t{1} << pad.layer); }

// The layers a search looks at, and how far from the escape point it looks
// for vias, pads and copper items, and (the aperture it gives) for traces.
struct SearchReach {
  uint32_t layers = 0;
  int32_t radius = 0;
  int32_t traceSize = 0;
};

// A bend point's stub end on the pad's layer; a via on every copper layer,
// each with the pad it has there: a via whose pad is larger on another layer
// keeps its clearance there too.
std::vector<SearchReach> SearchReaches(const FanoutPad& pad, bool via) {
  const FanoutNetRecord& net = pad.net;
  const double c = net.clearance;
  if (!via) {
    const double s = net.width + 2 * c;
    return {{uint32_t{1} << pad.layer, rt::ClampLng(s / 2), rt::ClampLng(s)}};
  }
  std::vector<SearchReach> reaches;
  for (const FanoutViaLayers& g : pad.via)
    reaches.push_back({g.layers, rt::ClampLng(g.span / 2.0 + c), rt::ClampLng(g.size + 2 * c)});
  if (reaches.empty())
    reaches.push_back({kCopperLayers, rt::ClampLng(c), rt::ClampLng(net.viaPadSize + 2 * c)});
  return reaches;
}

bool FindsVia(int32_t x, int32_t y, int32_t radius) {
  G_SetDrawMode(kSizedDrawMode);
  if (V_CoverVia(x, y, radius) != 0) return true;
  G_SetDrawMode(kThinDrawMode);
  return V_CoverVia(x, y, radius) != 0;
}

// Another component, a body or another pad of the pad's own component near
// the point, on the layers shown. A hit on the pad itself hides what lies
// behind it, so the search goes on to the further hits and, where the pad's
// layer is among `layers`, to the component's other pads there.
bool FindsComponent(const FanoutPad& pad, const FanoutSide& side, int32_t x, int32_t y, int32_t radius,
                    uint32_t layers) {
  for (int32_t mode : {kSizedDrawMode, kThinDrawMode}) {
    G_SetDrawMode(mode);
    const int32_t hit = L_CoverComponent(x, y, radius, coverEntry);
    if (hit == 0) continue;
    if (hit != pad.component || coverEntry != pad.entry) return true;
    if (L_CoverNextComponent() != 0) return true;
  }
  const auto own = side.componentPads.find(pad.component);
  if (own == side.componentPads.end() || (layers >> pad.layer & 1) == 0) return false;
  for (const auto& [entry, r] : own->second) {
    if (entry != pad.entry && DB_CoverRectangle(x, y, radius, r[0], r[1], r[2] - r[0], r[3] - r[1]) != 0)
      return true;
  }
  return false;
}

// A trace near the point, measured to the edge of its copper (a wide trace
// on another layer reaches a via far beyond its middle line); `giveUp` when
// it runs on the pad's own layer.
bool FindsTrace(const FanoutPad& pad, int32_t x, int32_t y, int32_t size, bool& giveUp) {
  G_SetDrawMode(kSizedDrawMode);
  const int32_t trace = T_CoverTrace(x, y, size, coverRecord);
  if (trace == 0) return false;
  for (int32_t k : {coverRecord, coverRecord - 1}) {
    TraceVertexRecord r;
    if (T_ReadRecord(trace, k, r) != 0 && r.layer == pad.layer) giveUp = true;
  }
  return true;
}

// Another net's copper item or text within `reach` of the point, on one of
// the layers (bit n: layer n).
bool FindsItem(const std::vector<NearCopperItem>& items, int32_t x, int32_t y, int32_t reach,
               uint32_t layers) {
  return std::any_of(items.begin(), items.end(), [&](const NearCopperItem& i) {
    return (layers >> (i.r.layerByte & 31) & 1) != 0 && i.Distance(x, y) <= reach;
  });
}

// The stub from the pad's edge to the escape point at distance `d`, on the
// pad's layer: no via, no trace, no other pad (of any component) and no
// copper item of another net within
// the clearance of it. Its points are tested a step apart, so the reach grows
// by half a step.
bool StubKeepsClear(const FanoutPad& pad, int32_t d, const std::vector<NearCopperItem>& items) {
  const FanoutNetRecord& net = pad.net;
  ShowPadLayerOnly(pad);
  G_SetDrawMode(kSizedDrawMode);
  const double step = std::max(net.clearance / 4.0, kLeastStep);
  const int32_t reach = rt::ClampLng(std::ceil(net.width / 2.0 + net.clearance + step / 2));
  const auto [x0, y0] = FanoutEscapePoint(pad, 0);
  const auto [x1, y1] = FanoutEscapePoint(pad, d);
  const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(d / step)));
  std::vector<int32_t> components;
  for (int32_t k = 0; k <= steps; ++k) {
    const int32_t x = rt::ClampLng(x0 + static_cast<double>(x1 - x0) * k / steps);
    const int32_t y = rt::ClampLng(y0 + static_cast<double>(y1 - y0) * k / steps);
    if (V_CoverVia(x, y, reach) != 0 || T_CoverTrace(x, y, reach, coverRecord) != 0 ||
        FindsItem(items, x, y, reach, uint32_t{1} << pad.layer))
      return false;
    // Each component comes once, with its nearest pad: all its pads are
    // measured, the pad being fanned out aside.
    components.clear();
    for (int32_t c = L_CoverComponent(x, y, reach, coverEntry); c != 0; c = L_CoverNextComponent())
      components.push_back(c);
    for (int32_t c : components) {
      if (PinPadNear(c, x, y, reach, pad.layer,
                     [&pad, c](int32_t entry) { return c != pad.component || entry != pad.entry; }))
        return false;
    }
  }
  return true;
}

}  // namespace

bool TestFanoutConflict(FanoutPad& pad, const FanoutSide& side) {
  const FanoutNetRecord& net = pad.net;
  int64_t d = net.minLength;
  const bool via = (pad.inside ? net.viasInside : net.viasOutside) != 0;
  const std::vector<SearchReach> reaches = SearchReaches(pad, via);
  uint32_t layers = 0;
  for (const SearchReach& r : reaches) layers |= r.layers;
  ShowOnlyLayers(layers);
  G_SetDrawMode(kSizedDrawMode);
  const bool near = T_CoverTrace(pad.x, pad.y, pad.boxX2 - pad.boxX1, coverRecord) != 0;
  // The board's copper items that any escape of the pad may reach.
  const std::vector<NearCopperItem> items =
      CopperItemsNear(kAnyCopperLayer, net.net, pad.boxX1, pad.boxY1, pad.boxX2, pad.boxY2, 0);
  // A clearance below 2 would round the step to 0 and never leave a conflict.
  const int32_t step = std::max(1, rt::ClampLng(net.clearance / 2.0));
  while (d <= net.maxLength) {
    const auto [x, y] = FanoutEscapePoint(pad, static_cast<int32_t>(d));
    bool giveUp = false;
    bool conflict = false;
    for (const SearchReach& r : reaches) {
      ShowOnlyLayers(r.layers);
      // A square via pad reaches out to its corners: vias, pads and items
      // are kept clear of the circle about it. (The traces' aperture, the
      // pad size and twice the clearance, already reaches past the corners.)
      conflict = FindsVia(x, y, r.radius) || FindsComponent(pad, side, x, y, r.radius, r.layers) ||
                 FindsItem(items, x, y, r.radius, r.layers);
      if (!conflict && near) conflict = FindsTrace(pad, x, y, r.traceSize, giveUp);
      if (conflict) break;
    }
    if (!conflict) {
      // A longer stub holds this one: the direction is given up.
      if (!StubKeepsClear(pad, static_cast<int32_t>(d), items)) break;
      pad.distance = static_cast<int32_t>(d);
      return true;
    }
    if (giveUp) break;
    d += step;
  }
  return false;
}

}  // namespace layed
