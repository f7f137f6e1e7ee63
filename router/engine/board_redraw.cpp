/*
 * Draws the engine's board state on the drawing context and erases single paths or ratsnest lines
 * from it. A full redraw walks the nodes twice, first for copper on the visible layers other than
 * the upper one, then for the upper layer, so that the upper layer lies on top; vias, group boxes
 * and ratsnest follow. The per-pin functions keep the same order for one pin's paths. Pad drawing
 * sets the pad location in the engine before it draws the items, so that order must be kept.
 */
#include "router/engine/board_redraw.h"

#include "platform/kernel.h"
#include "router/engine/drawing.h"
#include "router/engine/engine.h"

namespace lrt {

namespace {

constexpr int32_t kOutlineColour = 15;
constexpr int32_t kOutlineWidth = 20;
constexpr int32_t kGroupBoxColour = 12;

// The range is checked before the table is read, so an upper layer outside the table counts as
// hidden.
bool Visible(const Engine& e, int32_t layer) {
  return layer >= 0 && layer < kLayerWords && e.params.layerVisible[layer] != 0;
}

// Through-hole pad stacks are drawn once, on the upper layer or on the first
// visible layer that has copper.
bool SingleLayerDrawing(const PadStackEntry& p) { return p.word[kPadStackDrillWord] != 0; }

bool IsPin(const NodeEntry& n) { return !(n.flags & kNodeOutline); }

// Calls f(segment) for the live segments of the path from v.
template <class F>
void ForEachSegment(const Engine& e, int32_t v, F f) {
  const VertexStore& store = e.vertices;
  // Each segment takes its width and layer from its start vertex. The last vertex starts none, so
  // a path of one vertex calls nothing.
  for (int32_t n = v ? store.NextLiveVertex(v) : 0; n; v = n, n = store.NextLiveVertex(n)) {
    const Vertex& a = store[v];
    f(Segment{a.x, a.y, store[n].x, store[n].y, a.width, a.layer << kLayerShift});
  }
}

void DrawSegments(const Engine& e, int32_t v, bool upper) {
  ForEachSegment(e, v, [&](const Segment& s) {
    const int32_t layer = LayerOf(s);
    // The upper layer is not checked for visibility here; a caller that cares asks Visible first,
    // as RedrawPathsAtPin does.
    if (upper ? layer == e.params.upperLayer : (Visible(e, layer) && layer != e.params.upperLayer))
      DrawSegment(e, s);
  });
}

void DrawItemChain(Engine& e, int32_t first, int32_t colourLayer) {
  for (int32_t i = first; e.padStackItems.Has(i); i = e.padStackItems[i].next)
    DrawPadItem(e, e.padStackItems[i], colourLayer);
}

bool DrawsPads(const Engine& e, const NodeEntry& n) {
  return e.padStacks.Has(n.padStack) && (!(n.flags & kNodeBoardCopper) || e.params.lookCopper);
}

void LocateAt(Engine& e, const NodeEntry& n) {
  SetPadLocation(e, n.x, n.y, n.angle, (n.flags & kNodeMirrored) != 0);
}

// A mirrored part's items stored under layer 1 take the colour of layer 30, since 31 - 1 = 30, and
// the other way round.
int32_t ColourLayer(const NodeEntry& n, int32_t layer) {
  return (n.flags & kNodeMirrored) ? 31 - layer : layer;
}

void PadsOtherLayers(Engine& e, const NodeEntry& n) {
  if (!DrawsPads(e, n) || SingleLayerDrawing(e.padStacks[n.padStack])) return;
  LocateAt(e, n);
  for (int32_t layer = kFirstCopperLayer; layer <= kLastCopperLayer; ++layer)
    if (Visible(e, layer) && layer != e.params.upperLayer)
      DrawItemChain(e, e.padStacks[n.padStack].word[layer], ColourLayer(n, layer));
}

void PadsUpperLayer(Engine& e, const NodeEntry& n) {
  if (!DrawsPads(e, n)) return;
  const PadStackEntry& stack = e.padStacks[n.padStack];
  const int32_t upper = e.params.upperLayer;
  LocateAt(e, n);
  if (upper >= 0 && upper < 32 && stack.word[upper]) {
    DrawItemChain(e, stack.word[upper], ColourLayer(n, upper));
    return;
  }
  // A stack without a drill had its other layers drawn by PadsOtherLayers. A drilled one was
  // skipped there, so one visible layer still has to stand for it.
  if (!SingleLayerDrawing(stack)) return;
  for (int32_t layer = 0; layer < 32; ++layer)
    if (Visible(e, layer) && stack.word[layer]) {
      DrawItemChain(e, stack.word[layer], ColourLayer(n, layer));
      return;
    }
}

// Visits the last vertex too, which starts no segment but can carry a via.
void ViasOf(const Engine& e, int32_t v) {
  const VertexStore& store = e.vertices;
  for (; v; v = store.NextLiveVertex(v)) {
    const Vertex& a = store[v];
    if (a.viaType && e.viaTypes.Has(a.viaType))
      DrawViaCircle(a.x, a.y, e.viaTypes[a.viaType].word[kViaDiameterWord]);
  }
}

void EraseChain(const Engine& e, int32_t v) {
  const VertexStore& store = e.vertices;
  // Follows the stored next links, where drawing steps with NextLiveVertex, and takes all layers
  // in one walk without asking which are visible.
  for (; v; v = store[v].next) {
    const Vertex& a = store[v];
    if (const int32_t n = a.next)
      EraseSegment(e, {a.x, a.y, store[n].x, store[n].y, a.width, a.layer << kLayerShift});
    if (a.viaType && e.viaTypes.Has(a.viaType))
      EraseViaCircle(e, a.x, a.y, e.viaTypes[a.viaType].word[kViaDiameterWord]);
  }
}

template <class F>
void ForEachNetPin(const Engine& e, int32_t net, F f) {
  if (!e.nets.Has(net)) return;
  // The link is read after f returns, so f must leave the pin's place in the net list alone.
  for (int32_t p = e.nets[net].firstPin; e.nodes.Has(p); p = e.nodes[p].nextInNet) f(p);
}

bool Unrouted(const Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  return e.nodes.Has(n.partner) && !n.routedPath;
}

}  // namespace

void DrawBoardOutline(const Engine& e) {
  G_SetDrawMode(kDrawMode);
  G_SetColor(kOutlineColour);
  G_SetStyle(0);
  G_SetWidth(kOutlineWidth);
  bool afterArc = false;
  for (int32_t i = 2; i <= e.outlineCount; ++i) {
    const TraceVertexRecord& prev = e.outline[i - 1];
    const TraceVertexRecord& r = e.outline[i];
    if (r.IsArc()) {
      // The arc runs from the point before it to the point after it.
      if (i + 1 <= e.outlineCount) {
        const TraceVertexRecord& to = e.outline[i + 1];
        // The centre is stored as an offset from the arc record's own point, which is also the
        // start passed to the arc call.
        const int32_t cx = r.x + r.CentreDx(), cy = r.y + r.CentreDy();
        // G_Arc2 gets its ends in one turning sense, so a clockwise arc is passed with them
        // swapped.
        if (r.flags & KRN_REC_CLOCKWISE)
          G_Arc2(cx, cy, r.Radius(), to.x, to.y, r.x, r.y);
        else
          G_Arc2(cx, cy, r.Radius(), r.x, r.y, to.x, to.y);
      }
      afterArc = true;
      continue;
    }
    // The point after an arc is already the arc's end, so no line leads to it. The test on prev
    // also covers record 1, which the loop never visits as r.
    if (!afterArc && !prev.IsArc()) G_Line(prev.x, prev.y, r.x, r.y);
    afterArc = false;
  }
}

void RedrawBoard(Engine& e) {
  DrawBoardOutline(e);
  const bool fan = e.params.fanDraw != 0;
  for (int32_t p = 1; p <= e.nodeCount; ++p) {
    const NodeEntry& n = e.nodes[p];
    if (!IsPin(n)) continue;
    PadsOtherLayers(e, n);
    DrawSegments(e, n.routedPath, false);
    if (fan) DrawSegments(e, n.fanoutPath, false);
  }
  // This has to be a second walk: in a single one, a later node's copper on other layers would
  // cover the upper layer of an earlier node.
  for (int32_t p = 1; p <= e.nodeCount; ++p) {
    const NodeEntry& n = e.nodes[p];
    if (!IsPin(n)) continue;
    PadsUpperLayer(e, n);
    DrawSegments(e, n.routedPath, true);
    if (fan) DrawSegments(e, n.fanoutPath, true);
  }
  DrawAllVias(e);
  DrawPinGroupBoxes(e);
  if (e.params.ratsnest)
    DrawAllRatsnest(e);
  else if (e.params.ratsnestSelected && e.params.selectedNet)
    DrawNetRatsnest(e, e.params.selectedNet);
}

void DrawPinPads(Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  if (!e.padStacks.Has(n.padStack)) return;
  LocateAt(e, n);
  // Goes by ascending layer and treats drilled stacks like the others, so each visible layer's
  // items are drawn, not just one layer's.
  for (int32_t layer = 0; layer < 32; ++layer)
    if (Visible(e, layer)) DrawItemChain(e, e.padStacks[n.padStack].word[layer], ColourLayer(n, layer));
}

void DrawPinPaths(Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  const bool fan = e.params.fanDraw != 0;
  for (bool upper : {false, true}) {
    DrawSegments(e, n.routedPath, upper);
    if (fan) DrawSegments(e, n.fanoutPath, upper);
  }
  ViasOf(e, n.routedPath);
  ViasOf(e, n.fanoutPath);
  // The test for a net keeps a pin without one from matching when no net is selected, as both
  // values are then 0.
  if (n.net && n.net == e.params.selectedNet) DrawNetRatsnest(e, n.net);
}

// Must run while the pin still holds its path, because the erasing walks the stored vertices.
void ErasePinPath(const Engine& e, int32_t pin) { EraseChain(e, e.nodes[pin].routedPath); }

void EraseFanoutPath(const Engine& e, int32_t pin) { EraseChain(e, e.nodes[pin].fanoutPath); }

void DrawPathOtherLayers(const Engine& e, int32_t v) { DrawSegments(e, v, false); }

void DrawPathUpperLayer(const Engine& e, int32_t v) { DrawSegments(e, v, true); }

void DrawPathVias(const Engine& e, int32_t v) { ViasOf(e, v); }

// A connection's path is stored at one of its two pins. So this takes the pin's own path and those
// of the net's other pins that name it as partner, in three rounds that keep vias above the upper
// layer and that above the rest.
void RedrawPathsAtPin(Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  const auto each = [&](auto draw) {
    draw(n.routedPath);
    ForEachNetPin(e, n.net, [&](int32_t p) {
      if (p != pin && e.nodes[p].partner == pin) draw(e.nodes[p].routedPath);
    });
  };
  each([&](int32_t v) { DrawPathOtherLayers(e, v); });
  if (Visible(e, e.params.upperLayer)) each([&](int32_t v) { DrawPathUpperLayer(e, v); });
  each([&](int32_t v) { DrawPathVias(e, v); });
  if (n.net && n.net == e.params.selectedNet) DrawNetRatsnest(e, n.net);
}

void DrawAllVias(const Engine& e) {
  for (int32_t p = 1; p <= e.nodeCount; ++p) {
    ViasOf(e, e.nodes[p].routedPath);
    if (e.params.fanDraw) ViasOf(e, e.nodes[p].fanoutPath);
  }
}

void DrawPinGroupBoxes(const Engine& e) {
  G_SetDrawMode(kDrawMode);
  G_SetColor(kGroupBoxColour);
  G_SetStyle(0);
  G_SetWidth(1);
  for (int32_t i = 0; i < e.groups.count; ++i) {
    const BoundingBox& b = e.groups.items[i]->box;
    G_Line(b.x0, b.y0, b.x1, b.y0);
    G_Line(b.x1, b.y0, b.x1, b.y1);
    G_Line(b.x1, b.y1, b.x0, b.y1);
    G_Line(b.x0, b.y1, b.x0, b.y0);
  }
}

bool RatsnestShown(const Engine& e, int32_t pin) {
  return e.params.ratsnest || (e.params.selectedNet && e.nodes[pin].net == e.params.selectedNet);
}

void DrawRatsnestLine(const Engine& e, int32_t pin) {
  if (!Unrouted(e, pin)) return;
  const NodeEntry& n = e.nodes[pin];
  DrawRatsnestSegment(n.x, n.y, e.nodes[n.partner].x, e.nodes[n.partner].y);
}

void ErasePinRatsnestLine(const Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  // Does not ask whether the pin is routed, unlike DrawRatsnestLine, so the line can still be
  // erased after the path has been stored.
  if (e.nodes.Has(n.partner)) EraseRatsnestSegment(n.x, n.y, e.nodes[n.partner].x, e.nodes[n.partner].y);
}

void DrawNetRatsnest(const Engine& e, int32_t net) {
  if (!e.nets.Has(net) || (e.nets[net].flags & kNetLeftOut)) return;
  ForEachNetPin(e, net, [&](int32_t p) { DrawRatsnestLine(e, p); });
}

// The left-out flag is not asked here, so lines drawn before a net was flagged can still be
// erased.
void EraseNetRatsnest(const Engine& e, int32_t net) {
  ForEachNetPin(e, net, [&](int32_t p) {
    if (Unrouted(e, p)) ErasePinRatsnestLine(e, p);
  });
}

void DrawAllRatsnest(const Engine& e) {
  // Ids without a net are passed over by the table check in DrawNetRatsnest.
  for (int32_t id = 1; id <= e.netMaxId; ++id) DrawNetRatsnest(e, id);
}

}  // namespace lrt
