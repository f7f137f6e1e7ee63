/*
 * Turns a net's record into work entries for its unconnected pads on one side. Each node leads to
 * its component and entry, whose pad is measured under the component's placement; from that come
 * the search box, the allowed directions and whether the pad lies in a pour of its net. The side's
 * pour outlines must be there beforehand, and a pad's direction must be set before its escape
 * point is asked for.
 */
#include "layout/automation/fanout/fanout_pads.h"

#include <algorithm>

#include "layout/automation/pad_stack_measure.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kConnectedNode = 4;
constexpr int32_t kMirrored = 2;

struct Placement {
  int32_t rotation = 0;
  bool mirrored = false;
  int32_t padStackMap = 0;
};

// The pad's copper on package layer 2 about (0, 0) under the component's
// rotation and mirroring; (0, 0, 0, 0) when it has none there.
PadRectangle MeasurePad(const Placement& p, int32_t padStack, int32_t padRotation) {
  // The transform is kernel state shared with other code. Both locations are (0, 0), so the result
  // is relative to the entry and callers add its position.
  S_SetCompLocation(0, 0, p.rotation, p.mirrored ? -1 : 0);
  S_SetPadLocation(0, 0, padRotation);
  PadStackMeasure m;
  m.firstLayer = m.lastLayer = 2;
  m.padStack = padStack;
  MeasurePadStackOnLayers(m);
  // Later picks and reads take the transform as unset.
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  return {m.x1, m.y1, m.x2, m.y2};
}

// Entries are numbered from 1 and the first unreadable one ends the walk. The keys match
// FanoutPad::entry, which lets the conflict test leave out the pad itself.
std::map<int32_t, PadRectangle> EntryRectangles(int32_t component, const Placement& p) {
  std::map<int32_t, PadRectangle> pads;
  SymbolEntryRecord e;
  for (int32_t k = 1; L_ReadEntry(component, k, e) != 0; ++k) {
    const PadRectangle r = MeasurePad(p, OM_Object(p.padStackMap, e.padStackIndex), e.rotation);
    pads[k] = {e.x + r[0], e.y + r[1], e.x + r[2], e.y + r[3]};
  }
  return pads;
}

// The longer side of the entries' frame decides the axis; a square counts as tall. In a frame from
// (0, 0) to (400, 200) the centre height is 100: outward, a pad at y = 180 goes to 90 degrees, and
// one at exactly 100 to 270.
int32_t AllowedDirections(int32_t escape, const FanoutPad& pad, const int32_t (&frame)[4]) {
  const int32_t w = frame[2] - frame[0];
  const int32_t h = frame[3] - frame[1];
  const int32_t cx = rt::ClampLng(frame[0] + w / 2.0);
  const int32_t cy = rt::ClampLng(frame[1] + h / 2.0);
  const bool wide = w > h;
  switch (escape) {
    case 1:
      if (wide) return pad.y > cy ? kEscape90 : kEscape270;
      return pad.x > cx ? kEscape0 : kEscape180;
    case 2:
      if (wide) return pad.y > cy ? kEscape270 : kEscape90;
      return pad.x > cx ? kEscape180 : kEscape0;
    case 4: return wide ? kEscape90 | kEscape270 : kEscape0 | kEscape180;
    case 8: return kEscape0 | kEscape90 | kEscape180 | kEscape270;
    default: return 0;
  }
}

}  // namespace

void CollectFanoutPads(const FanoutNetRecord& record, FanoutSide& side) {
  const int32_t net = record.net;
  const std::vector<FanoutViaLayers> via = FanoutViaReach(record.viaNumber);
  int32_t viaSpan = 0;
  for (const FanoutViaLayers& g : via) viaSpan = std::max(viaSpan, g.span);
  const int32_t map = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(map);
  for (int32_t node = OM_SearchMask(map, cursor, 0, 0); node != 0; node = OM_SearchMask(map, cursor, 0, 0)) {
    NodeRecord n;
    LayoutComponentRecord c;
    SymbolEntryRecord e;
    int32_t frame[4] = {0, 0, 0, 0};
    // The order matters: each read uses ids filled in by the one before it, and the first failure
    // passes the node over.
    if (node < 1 || N_ReadNode(net, node, n) == 0 || (n.status & kConnectedNode) != 0 ||
        L_ReadComponent(n.layoutComponentId, c) == 0 ||
        L_ReadEntry(n.layoutComponentId, n.layoutEntry, e) == 0 ||
        L_FrameCompEntries(n.layoutComponentId, frame) == 0) {
      continue;
    }
    const Placement placement{c.rotation, (c.status & kMirrored) != 0, S_SymbolPadStackMap(c.packageId)};
    const int32_t padStack = OM_Object(placement.padStackMap, e.padStackIndex);
    PadStackRecord stack;
    if (S_ReadPadStack(padStack, stack) == 0 || stack.holeDiameter != 0) continue;
    const int32_t layer = placement.mirrored ? kFanoutSolderSide : kFanoutComponentSide;
    if (layer != record.side) continue;

    FanoutPad pad;
    // Each pad carries its own copy of the record, so the test and the trace need no lookup by
    // net.
    pad.net = record;
    pad.node = node;
    pad.component = n.layoutComponentId;
    pad.entry = n.layoutEntry;
    pad.x = e.x;
    pad.y = e.y;
    pad.layer = layer;
    pad.distance = record.minLength;
    const PadRectangle r = MeasurePad(placement, padStack, e.rotation);
    pad.left = e.x + r[0];
    pad.bottom = e.y + r[1];
    pad.right = e.x + r[2];
    pad.top = e.y + r[3];
    pad.via = via;
    // The farthest an escape's via and clearance can extend: max length 60000, span 50000 and
    // clearance 20000 give 105000 beyond each pad edge. Computed in double so that the sum cannot
    // overflow 32 bits.
    const double reach = static_cast<double>(record.maxLength) + viaSpan / 2.0 + record.clearance;
    pad.boxX1 = rt::ClampLng(pad.left - reach);
    pad.boxY1 = rt::ClampLng(pad.bottom - reach);
    pad.boxX2 = rt::ClampLng(pad.right + reach);
    pad.boxY2 = rt::ClampLng(pad.top + reach);
    // Selects between viasInside and viasOutside in the conflict test.
    pad.inside = IsPointInNetCopperArea(pad.x, pad.y, net, side.areas);
    pad.allowed = AllowedDirections(record.escapeDirection, pad, frame);
    // Measured once per component, since several of its pads, also of other nets, share the
    // rectangles.
    if (side.componentPads.count(pad.component) == 0)
      side.componentPads[pad.component] = EntryRectangles(pad.component, placement);
    side.pads.push_back(pad);
  }
}

// Moves along one axis from the copper's edge and keeps the entry's other coordinate: right = 500
// and d = 120 give x = 620. With d = 0 it is the edge itself, where the stub check starts.
std::array<int32_t, 2> FanoutEscapePoint(const FanoutPad& pad, int32_t d) {
  switch (pad.direction) {
    case kEscape0: return {pad.right + d, pad.y};
    case kEscape90: return {pad.x, pad.top + d};
    case kEscape180: return {pad.left - d, pad.y};
    default: return {pad.x, pad.bottom - d};
  }
}

}  // namespace layed
