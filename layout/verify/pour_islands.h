// The pieces a pour outline, or a set of a net's outlines that overlap or
// touch, falls into on its film once the openings are cut out of it. The
// outlines are laid on a grid of square cells; a cell is copper only when
// it lies wholly inside their union and no opening reaches it, so an
// opening narrower than a cell still parts the cells on its two sides, and
// cells meet only side to side (outlines touching at a corner alone stay
// apart, as their copper does).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "layout/data/items.h"
#include "layout/data/pin_copper.h"

namespace layed {

class PourIslands {
 public:
  PourIslands() = default;
  // The outline is vertices[first..last], its last point repeating the
  // first; the openings are shapes grown by their clearance.
  PourIslands(const std::vector<PolygonVertexRecord>& vertices, int32_t first, int32_t last,
              const std::vector<PinCopper::Shape>& openings);
  // The union of the outlines vertices[first..last], each given as
  // (first, last).
  PourIslands(const std::vector<PolygonVertexRecord>& vertices,
              const std::vector<std::pair<int32_t, int32_t>>& outlines,
              const std::vector<PinCopper::Shape>& openings);

  int32_t Count() const { return count_; }
  // The island of the copper cell nearest to the point within a few cells;
  // 0 where there is none.
  int32_t IslandAt(double x, double y) const;
  // Whether a cell of the island lies with its centre within `radius` of
  // the point: copper of that radius there surely meets it.
  bool Reaches(double x, double y, double radius, int32_t island) const;
  // The islands with a cell whose centre lies in the copper on the layer:
  // that copper meets them.
  std::set<int32_t> IslandsMeeting(const PinCopper& copper, int32_t layer) const;
  // The islands with a cell whose centre lies within `half` of the centre
  // line a-b: copper that wide along it meets them.
  std::set<int32_t> IslandsAlong(double ax, double ay, double bx, double by, double half) const;
  // The island with the most cells; 0 when there is none.
  int32_t Largest() const;
  // The number of cells of each island whose centres lie inside the
  // outline vertices[first..last], by island.
  std::map<int32_t, int64_t> CellsInside(const std::vector<PolygonVertexRecord>& vertices, int32_t first,
                                         int32_t last) const;

  // The side of a cell for an outline of that extent: a thousandth of an
  // inch, coarser only for pours so large that a finer grid would not fit.
  static double CellSide(double width, double height);

 private:
  int32_t& Cell(int32_t i, int32_t j) { return cells_[size_t(j) * size_t(nx_) + size_t(i)]; }
  int32_t CellAt(int32_t i, int32_t j) const { return cells_[size_t(j) * size_t(nx_) + size_t(i)]; }
  // Clears every cell the shape's copper comes within half a cell's
  // diagonal of.
  void CutOut(const PinCopper::Shape& shape);
  // Calls `span(j, from, to)` for each run of the cells of row j whose
  // centres lie inside the outline.
  template <typename Span>
  void ForEachInsideSpan(const std::vector<PolygonVertexRecord>& v, int32_t first, int32_t last,
                         Span span) const;
  // Clears the cells along the outlines' edges where they bound the union:
  // a stretch of an edge with copper of another outline on its far side
  // lies inside the union and parts nothing.
  void CutUnionEdges(const std::vector<PolygonVertexRecord>& v,
                     const std::vector<std::pair<int32_t, int32_t>>& outlines);
  void Label();

  double x0_ = 0, y0_ = 0, step_ = 1;
  int32_t nx_ = 0, ny_ = 0, count_ = 0;
  std::vector<int32_t> cells_;  // -1 copper not yet labelled, 0 none, else its island
  std::vector<int64_t> sizes_;  // cells per island, from 1
};

}  // namespace layed
