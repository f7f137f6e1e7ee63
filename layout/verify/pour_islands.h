// The pieces a pour outline falls into on its film once the openings round
// other nets' copper are cut out of it. The outline is laid on a grid of
// square cells; a cell is copper only when it lies wholly inside the outline
// and no opening reaches it, so an opening narrower than a cell still parts
// the cells on its two sides, and cells meet only side to side.
#pragma once

#include <cstdint>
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

  int32_t Count() const { return count_; }
  // The island of the copper cell nearest to the point within a few cells;
  // 0 where there is none.
  int32_t IslandAt(double x, double y) const;
  // The island with the most cells; 0 when there is none.
  int32_t Largest() const;

  // The side of a cell for an outline of that extent: a thousandth of an
  // inch, coarser only for pours so large that a finer grid would not fit.
  static double CellSide(double width, double height);

 private:
  int32_t& Cell(int32_t i, int32_t j) { return cells_[size_t(j) * size_t(nx_) + size_t(i)]; }
  int32_t CellAt(int32_t i, int32_t j) const { return cells_[size_t(j) * size_t(nx_) + size_t(i)]; }
  // Clears every cell the shape's copper comes within half a cell's
  // diagonal of.
  void CutOut(const PinCopper::Shape& shape);
  void Label();

  double x0_ = 0, y0_ = 0, step_ = 1;
  int32_t nx_ = 0, ny_ = 0, count_ = 0;
  std::vector<int32_t> cells_;  // -1 copper not yet labelled, 0 none, else its island
  std::vector<int64_t> sizes_;  // cells per island, from 1
};

}  // namespace layed
