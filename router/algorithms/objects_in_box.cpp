/*
 * Gathers what lies in a query box into a list whose block the caller owns. The general search
 * goes through the grid cells under the box, takes a node's paths or pads whole the first time the
 * node turns up, and keeps the objects whose own boxes overlap the query. The outline search
 * computes its cells itself and keeps only the segments of outline nodes. Both empty the list
 * first and stop with an error once it is full, so a failed call can leave a partial result
 * behind.
 */
#include "router/algorithms/objects_in_box.h"

#include <algorithm>

#include "router/engine/engine.h"
#include "router/engine/pad_boxes.h"

namespace lrt {

namespace {

// Half a via pad, plus 1 when odd.
int32_t ViaHalf(const Engine& e, int32_t viaType, int32_t layer) {
  // A via type that is not in the table gives 0, so such a via is tested as a bare point.
  if (!e.viaTypes.Has(viaType)) return 0;
  // The half itself is rounded up to an even number: a pad of 10 gives 5 and so 6, while a pad of
  // 8 stays at 4.
  const int32_t half = e.viaTypes[viaType].word[layer] / 2;
  return half % 2 ? half + 1 : half;
}

class Collection {
 public:
  Collection(Engine& e, ObjectList list, const BoundingBox& box, uint32_t mask)
      : e_(e), list_(list), box_(box), mask_(mask) {}

  bool Add(int32_t kind, int32_t layer, int32_t node, int32_t object, const BoundingBox& b) {
    if (!BoxesOverlap(b, box_)) return true;
    const int32_t n = list_.Count() + 1;
    // Entry 0 is the header and uses up one slot, so a capacity of 10 holds at most 9 objects.
    if (n >= list_.Capacity()) return e_.error.Fail(kLocProbeWindowObjects, kReasonProbeObjectsFull);
    list_[n] = {kind, layer, node, object, b.x0, b.y0, b.x1, b.y1};
    list_.SetCount(n);
    return true;
  }

  bool Wanted(int32_t layer) const { return (mask_ >> layer) & 1; }

  // Without ownSizes the pad size of the first copper layer stands for the via on every wanted
  // layer.
  bool Via(int32_t node, int32_t v, bool ownSizes) {
    const Vertex& a = e_.vertices[v];
    for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
      if (!Wanted(l)) continue;
      const int32_t h = ViaHalf(e_, a.viaType, ownSizes ? l : kFirstCopperLayer);
      if (!Add(kObjectVia, l, node, v, {a.x - h, a.y - h, a.x + h, a.y + h})) return false;
    }
    return true;
  }

  // A segment is listed under its start vertex alone; its far end is the next live vertex after
  // that one.
  bool Walk(int32_t node, int32_t head) {
    const VertexStore& store = e_.vertices;
    const bool outline = (e_.nodes[node].flags & kNodeOutline) != 0;
    int32_t v = head;
    for (int32_t n = store.NextLiveVertex(v); n; v = n, n = store.NextLiveVertex(n)) {
      const Vertex& a = store[v];
      if (a.viaType && !Via(node, v, false)) return false;
      const int32_t h = a.width / 2;
      const BoundingBox b{std::min(a.x, store[n].x) - h, std::min(a.y, store[n].y) - h,
                          std::max(a.x, store[n].x) + h, std::max(a.y, store[n].y) + h};
      for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
        // An outline segment counts on every wanted layer, any other segment only on the layer of
        // its start vertex.
        if (!Wanted(l) || (!outline && l != a.layer)) continue;
        if (!Add(kObjectSegment, l, node, v, b)) return false;
      }
    }
    // The loop sees only vertices that have a successor, so a via on the last vertex, or on the
    // only one, is added here.
    return !(v && store[v].viaType) || Via(node, v, true);
  }

  bool Pads(int32_t node) {
    const NodeEntry& n = e_.nodes[node];
    for (int32_t layer = kFirstCopperLayer; layer <= kLastCopperLayer; ++layer) {
      if (!Wanted(layer)) continue;
      for (int32_t i = PadItemsOnLayer(e_.padStacks, n, layer); e_.padStackItems.Has(i);
           i = e_.padStackItems[i].next) {
        const auto b = PadItemBox(e_.padStackItems[i], n, LineGrowth::kHalfPlusOneOdd);
        if (b && !Add(kObjectPad, layer, node, i, *b)) return false;
      }
    }
    return true;
  }

 private:
  Engine& e_;
  ObjectList list_;
  BoundingBox box_;
  uint32_t mask_;
};

}  // namespace

bool CollectObjectsInBox(Engine& e, ObjectList list, const BoundingBox& query, uint32_t layerMask) {
  list.SetCount(0);
  // A node can be met in several cells. Paths and pads have separate marks, because meeting a node
  // by its path must not hide its pads.
  e.visitedPaths.Start(e.nodeCount);
  e.visitedPads.Start(e.nodeCount);
  const BoundingBox box = e.grid.ClampToFrame(query);
  Collection c(e, list, box, layerMask);
  bool ok = true;
  e.grid.ForEachCell(box, [&](int32_t cell) {
    // The callback cannot end the cell loop, so testing ok here is what keeps later cells from
    // adding anything after a failure.
    for (int32_t i = e.grid.Cell(cell).pathHead; i && ok; i = e.grid.BItem(i).next) {
      const int32_t node = e.grid.BItem(i).node;
      if (!e.visitedPaths.Visit(node)) continue;
      const NodeEntry& n = e.nodes[node];
      ok = (!n.routedPath || c.Walk(node, n.routedPath)) && (!n.fanoutPath || c.Walk(node, n.fanoutPath));
    }
    for (int32_t i = e.grid.Cell(cell).padHead; i && ok; i = e.grid.PItem(i).next) {
      const int32_t node = e.grid.PItem(i).node;
      if (e.visitedPads.Visit(node) && e.nodes[node].padStack) ok = c.Pads(node);
    }
  });
  return ok;
}

bool CollectOutlineInBox(Engine& e, ObjectList list, const BoundingBox& box) {
  list.SetCount(0);
  const BucketGrid& g = e.grid;
  const int64_t c0 = g.CellIndexOfPoint(box.x0, box.y0), c1 = g.CellIndexOfPoint(box.x1, box.y1);
  // Cells are numbered row by row: with 10 columns, corners in cells 23 and 45 give rows = 2 and
  // cols = 2, so cells 23 to 25, 33 to 35 and 43 to 45 are read.
  const int64_t rows = c1 / g.Columns() - c0 / g.Columns(), cols = c1 % g.Columns() - c0 % g.Columns();
  for (int64_t r = 0; r <= rows; ++r)
    for (int64_t k = 0; k <= cols; ++k) {
      const int64_t cell = c0 + r * g.Columns() + k;
      // The box is not clamped to the grid here, so the number is checked before the cell is read.
      if (cell < 0 || cell >= g.CellCount())
        return e.error.Fail(kLocProbeWindowObjects, kReasonProbeObjectsFull);
      for (int32_t i = g.Cell(static_cast<int32_t>(cell)).pathHead; i; i = g.BItem(i).next) {
        const int32_t node = g.BItem(i).node;
        if (!(e.nodes[node].flags & kNodeOutline)) continue;
        const VertexStore& store = e.vertices;
        for (int32_t v = e.nodes[node].routedPath, n = v ? store.NextLiveVertex(v) : 0; n;
             v = n, n = store.NextLiveVertex(n)) {
          const Vertex& a = store[v];
          const int32_t h = a.width / 2;
          const BoundingBox b{std::min(a.x, store[n].x) - h, std::min(a.y, store[n].y) - h,
                              std::max(a.x, store[n].x) + h, std::max(a.y, store[n].y) + h};
          if (!BoxesOverlap(b, box)) continue;
          const int32_t at = list.Count() + 1;
          if (at >= list.Capacity()) return e.error.Fail(kLocProbeWindowObjects, kReasonProbeObjectsFull);
          list[at] = {kObjectSegment, 0, node, v, b.x0, b.y0, b.x1, b.y1};
          list.SetCount(at);
        }
      }
    }
  return true;
}

}  // namespace lrt
