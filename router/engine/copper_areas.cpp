/*
 * Tests a node's pad items against the polygon of a copper area and records on the node how an SMD
 * pad meets it. PadTouchesCopperArea builds the outline with AreaPolygon, tries the area's own
 * layer, and only then the SMD pad's first occupied copper layer.
 */
#include "router/engine/copper_areas.h"

#include <optional>

#include "router/engine/engine.h"
#include "router/engine/shapes.h"

namespace lrt {

// A node at (100, 50) with item offset (5, -5) gives the corner (105, 45). Every edge must refer
// to an existing node and item.
std::vector<Point> AreaPolygon(const Engine& e, const CopperArea& a) {
  std::vector<Point> points;
  for (int32_t i = 0; i < a.edges.count; ++i) {
    const AreaEdge& edge = a.edges.items[i];
    const PadStackItemEntry& item = e.padStackItems[edge.item];
    points.push_back({e.nodes[edge.node].x + item.a, e.nodes[edge.node].y + item.b});
  }
  return points;
}

bool PadTouchesCopperArea(Engine& e, int32_t node, const CopperArea& a) {
  NodeEntry& n = e.nodes[node];
  if (!e.padStacks.Has(n.padStack) || !a.edges.count) return false;
  const bool mirror = (n.flags & kNodeMirrored) != 0;
  const std::vector<Point> points = AreaPolygon(e, a);
  const PointsView polygon{static_cast<int32_t>(points.size()), points.data()};
  Shape area{};
  area.kind = kKindPolygon;
  // The first edge's item supplies the outline width, hence the early return for an area without
  // edges.
  area.width = e.padStackItems[a.edges.items[0].item].e;
  area.polygon = polygon;
  // Mirroring swaps layers end for end, so area layer 1 reads the pad stack's layer 30.
  const int32_t layer = mirror ? 31 - a.layer : a.layer;
  for (int32_t i = e.padStacks[n.padStack].word[layer]; e.padStackItems.Has(i); i = e.padStackItems[i].next) {
    const std::optional<Shape> s = MakeItemShape(e.padStackItems[i], n.angle, mirror, {n.x, n.y});
    if (!s || !ShapesIntersect(*s, area)) continue;
    if ((n.flags & kNodeSmd) && !(n.flags & kNodeBoardCopper) && ShapeInsidePolygon(*s, polygon))
      n.flags |= kNodeTouchesArea1;
    return true;
  }
  if (!(n.flags & kNodeSmd)) return false;
  for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
    const int32_t first = e.padStacks[n.padStack].word[l];
    if (!first) continue;
    for (int32_t i = first; e.padStackItems.Has(i); i = e.padStackItems[i].next) {
      const std::optional<Shape> s = MakeItemShape(e.padStackItems[i], n.angle, mirror, {n.x, n.y});
      if (s && ShapeInsidePolygon(*s, polygon)) {
        n.flags |= kNodeTouchesArea2;
        return true;
      }
    }
    // Only the first layer that has items is examined, even if none of them lies inside.
    break;
  }
  return false;
}

}  // namespace lrt
