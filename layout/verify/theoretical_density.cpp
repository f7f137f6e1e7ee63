/*
 * Turns the nodes of each net into the segments that join them. Nodes of all nets share one list:
 * BuildConnections appends a net's nodes, orders just that tail by proximity, then joins
 * neighbours with right-angled lines or hands the ordered points to the outline. Ordering must
 * come first, because ConnectNodesRectangular links nodes purely by their place in the list.
 */
#include "layout/verify/theoretical_density.h"

#include <cstdlib>
#include <utility>

#include "platform/kernel.h"

namespace layed {

namespace {
constexpr int64_t kNearPins = 64000;
}  // namespace

TheoreticalConnections BuildConnections(OutlinePaths& outline) {
  TheoreticalConnections c;
  N_SetNodeView(1);
  const int32_t nets = DB_NetMap();
  int32_t cursor = OM_GetFirst(nets);
  for (int32_t net = OM_SearchMask(nets, cursor, 0, 0); net >= 1; net = OM_SearchMask(nets, cursor, 0, 0)) {
    const int32_t nodes = N_NodeMap(net);
    if (OM_GetCount(nodes) <= 1) continue;
    NetRecord record;
    N_ReadNet(net, record);
    const size_t first = c.nodes.size();
    int32_t nodeCursor = OM_GetFirst(nodes);
    for (int32_t node = OM_SearchMask(nodes, nodeCursor, 0, 0); node >= 1;
         node = OM_SearchMask(nodes, nodeCursor, 0, 0)) {
      NodeRecord n;
      if (N_ReadNode(net, node, n) != 0 && n.layoutEntry != 0) c.nodes.push_back({net, n.x, n.y});
    }
    const bool chain = c.nodes.size() - first >= 2;
    // Wraps round while the list is still empty, so it is used only where chain holds.
    const size_t last = c.nodes.size() - 1;
    if (chain) OrderNodesByProximity(c.nodes, first, last);
    if (outline.Rectangular()) {
      if (chain) ConnectNodesRectangular(c.nodes, first, last, c.segments);
    } else {
      // Every net of two nodes or more moves the inset on, placed or not.
      std::vector<DensityPoint> pins;
      for (size_t i = first; i < c.nodes.size(); ++i) pins.push_back({c.nodes[i].x, c.nodes[i].y});
      outline.Connect(pins, net, c.segments);
      outline.NextInset();
    }
  }
  return c;
}

void OrderNodesByProximity(std::vector<DensityNode>& nodes, size_t first, size_t last) {
  for (size_t p = first; p < last; ++p) {
    int64_t best = kNearPins;
    for (size_t q = p + 1; q <= last; ++q) {
      const int64_t d =
          std::llabs(int64_t{nodes[q].x} - nodes[p].x) + std::llabs(int64_t{nodes[q].y} - nodes[p].y);
      // Each closer node swaps into p + 1 at once: distances 50, 30, 40 become 30, 50, 40. Ties
      // keep the earlier node, and when none is nearer than kNearPins the order stays.
      if (d < best) {
        best = d;
        std::swap(nodes[q], nodes[p + 1]);
      }
    }
  }
}

void ConnectNodesRectangular(const std::vector<DensityNode>& nodes, size_t first, size_t last,
                             std::vector<DensitySegment>& out) {
  bool alternate = false;
  for (size_t b = first; b < last; ++b) {
    const DensityNode& A = nodes[b];
    const DensityNode& B = nodes[b + 1];
    if (A.x == B.x || A.y == B.y) {
      out.push_back({A.netId, 0, A.x, A.y, B.x, B.y});
      continue;
    }
    // Bends alternate within a net: (0,0) to (10,20) turns at (0,20), then (10,20) to (30,50) at
    // (30,20). Straight links leave the alternation unchanged.
    const int32_t kx = alternate ? B.x : A.x, ky = alternate ? A.y : B.y;
    alternate = !alternate;
    out.push_back({A.netId, 0, A.x, A.y, kx, ky});
    out.push_back({A.netId, 0, kx, ky, B.x, B.y});
  }
}

}  // namespace layed
