#include "router/passes/prepare_boxes.h"

#include <cstdio>

#include "platform/kernel.h"
#include "router/engine/engine.h"
#include "router/engine/net_loader.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/via_types.h"
#include "router/passes/copper_groups.h"

namespace lrt {

namespace {

// 401/406, the detail naming the part and pin whose pad leaves the board.
bool Fail406(Engine& e, int32_t node) {
  e.error.Fail(kLocPrepareBoxes, kReasonOutsideBoard);
  const NodeEntry& n = e.nodes[node];
  const char* name = n.component ? O_GetName(L_Component(n.component)) : nullptr;
  if (name && *name) std::snprintf(e.error.detail, sizeof e.error.detail, "%s pin %d", name, n.pinNumber);
  return false;
}

// Enters the node into the pad lists of the box's cells; a box that reaches
// a column or row outside the grid fails with 401/406.
bool EnterBox(Engine& e, int32_t node, const BoundingBox& b) {
  const BucketGrid& g = e.grid;
  const BoardFrame& f = g.Frame();
  const auto column = [&](int32_t x) { return (int64_t{x} - f.x0) / f.cellSize; };
  const auto row = [&](int32_t y) { return (int64_t{y} - f.y0) / f.cellSize; };
  if (b.x0 < f.x0 || b.y0 < f.y0 || column(b.x1) >= g.Columns() || row(b.y1) >= g.Rows())
    return Fail406(e, node);
  bool ok = true;
  g.ForEachCell(b, [&](int32_t cell) { ok = ok && e.grid.AddPadListEntry(cell, node); });
  return ok;
}

bool StrictlyInside(const BoundingBox& b, const BoardFrame& f) {
  return f.x0 < b.x0 && f.y0 < b.y0 && b.x1 < f.x1 && b.y1 < f.y1;
}

bool EnterItem(Engine& e, int32_t node, const PadStackItemEntry& item) {
  const NodeEntry& n = e.nodes[node];
  const BoardFrame& f = e.grid.Frame();
  switch (BaseShape(item)) {
    case kShapeCircle:
    case kShapeSquare: {
      // The frame test uses the size the pad is entered with.
      const Point c = TransformPadPoint({item.a, item.b}, n.angle, NodeMirrored(n), NodePoint(n));
      const BoundingBox b{c.x - item.c, c.y - item.c, c.x + item.c, c.y + item.c};
      if (b.x0 < f.x0 || b.y0 < f.y0 || b.x1 > f.x1 || b.y1 > f.y1) return Fail406(e, node);
      return EnterBox(e, node, b);
    }
    case kShapeRectangle:
    case kShapeLine: {
      if (BaseShape(item) == kShapeLine && (item.shape & kShapeAreaLine)) return true;
      const BoundingBox b = *PadItemBox(item, n, LineGrowth::kHalf);
      return StrictlyInside(b, f) ? EnterBox(e, node, b) : Fail406(e, node);
    }
    default: return true;
  }
}

}  // namespace

bool EnterPads(Engine& e) {
  for (int32_t node = 1; node <= e.nodeCount; ++node) {
    const NodeEntry& n = e.nodes[node];
    if ((n.flags & kNodeOutline) || !e.padStacks.Has(n.padStack)) continue;
    for (int32_t layer = 0; layer < 32; ++layer)
      for (int32_t i = e.padStacks[n.padStack].word[layer]; e.padStackItems.Has(i);
           i = e.padStackItems[i].next)
        if (!EnterItem(e, node, e.padStackItems[i])) return false;
  }
  return true;
}

bool PrepareBoxes(Engine& e) {
  e.grid.Size(e.params.board);
  if (!e.grid.AllocGridTables()) return false;
  if (!e.vertices.AllocVertexStore()) return false;
  if (!BuildViaTypeTable(e.viaTypes, e.error)) return false;
  DropViasNotOfTheDesign(e);
  if (!EnterPads(e)) return false;
  // The grouping's buffers: a failure is reported, so that a board is never
  // routed without its copper groups.
  if (!e.work.AllocRouteWorkBuffers()) {
    e.work.FreeRouteWorkBuffers();
    return false;
  }
  if (!e.conflicts.AllocConflictBuffers(e.error)) {
    e.work.FreeRouteWorkBuffers();
    e.conflicts.FreeConflictBuffers();
    return false;
  }
  BuildCopperGroups(e);
  e.work.FreeRouteWorkBuffers();
  e.conflicts.FreeConflictBuffers();
  return true;
}

}  // namespace lrt
