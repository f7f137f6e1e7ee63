/*
 * Enters a node's routed or fanout path into the bucket grid or takes it out, with one walk along
 * the linked vertices serving both. Entering stops at the first segment the grid refuses and gives
 * false.
 */
#include "router/engine/grid_paths.h"

#include "router/engine/engine.h"

namespace lrt {

namespace {

// Walks the cells of every segment of the path from head, and of every via
// after the first vertex.
bool WalkPath(Engine& e, int32_t node, int32_t head, bool enter) {
  const VertexStore& store = e.vertices;
  bool ok = true;
  const auto walk = [&](const Segment& s) {
    if (enter)
      ok = e.grid.RegisterSegmentCells(node, s);
    else
      e.grid.UnregisterSegmentCells(node, s);
  };
  // A head of 0, or a path of one vertex, registers nothing and counts as success.
  for (int32_t v = head; v && ok;) {
    const int32_t n = store[v].next;
    if (!n) break;
    walk({store[v].x, store[v].y, store[n].x, store[n].y, store[v].width, 0});
    const int32_t type = store[n].viaType;
    if (ok && type && e.viaTypes.Has(type)) {
      // A diameter of 25 at x 100 gives a segment from 88 to 112 with width 25.
      const int32_t size = e.viaTypes[type].word[kViaDiameterWord], h = size / 2;
      walk({store[n].x - h, store[n].y, store[n].x + h, store[n].y, size, 0});
    }
    v = n;
  }
  return ok;
}

}  // namespace

bool InsertPathIntoGrid(Engine& e, int32_t node) { return WalkPath(e, node, e.nodes[node].routedPath, true); }

bool InsertFanoutIntoGrid(Engine& e, int32_t node) {
  return WalkPath(e, node, e.nodes[node].fanoutPath, true);
}

bool RemovePathFromGrid(Engine& e, int32_t node) {
  WalkPath(e, node, e.nodes[node].routedPath, false);
  // Removal reports no failure, so the result is that of entering the fanout path.
  return InsertFanoutIntoGrid(e, node);
}

void RemoveFanoutFromGrid(Engine& e, int32_t node) { WalkPath(e, node, e.nodes[node].fanoutPath, false); }

}  // namespace lrt
