// A copper pour area cut into filled rectangles and filled triangles only,
// for photoplotters without region fill: a grid of axis-parallel cells on the
// outline's coordinates, full cells merged per column, cells on the outline
// cut exactly along the sides that pass through them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "post/services/polygon_fill.h"

namespace layps {

struct PourFillShape {
  enum class Kind { kRectangle, kTriangle } kind = Kind::kRectangle;
  // Rectangle: x, y of the lower-left corner, width, height. Triangle: a
  // corner x, y and the offsets dx1, dy1, dx2, dy2 of the other two.
  int32_t v[6] = {};
};

// Where the cut of a pour area goes: each shape as it is made, and a poll of
// the user's input between steps. Either giving false ends the cut.
class PourFillSink {
 public:
  virtual ~PourFillSink() = default;
  virtual bool Put(const PourFillShape& shape) = 0;
  virtual bool Poll() = 0;
};

enum class PourCut {
  kDone,
  kStopped,     // the sink said stop
  kTooComplex,  // more corners or grid cells than a cut takes in reasonable time; nothing cut
};

// How the grid's cells are classed. Cells far from every side of simple
// outlines lie wholly inside or outside, so kNearSides tests one by one
// only the cells near a side and takes the others in runs; outlines that
// cross or touch themselves have every cell tested. kEveryCell tests every
// cell of any outline: the same shapes, far more slowly.
enum class PourCellTests { kNearSides, kEveryCell };

// The shapes of the outline (element 0 a translation, vertices 1..n, the
// closing point n) in the order the writer plots them; nothing for fewer than
// three vertices. The shared triangle list is empty again afterwards.
PourCut DecomposePourArea(const PointArray& outline, PourFillSink& sink,
                          PourCellTests tests = PourCellTests::kNearSides);

// The box of the board frame (x1, y1, x2, y2) and the areas' extents (union
// box x1, y1, x2, y2) outside the areas: the four margin rectangles, then the
// cells of the areas' box that no area covers. Without an area of any size
// the whole box is outside.
PourCut DecomposeOutsideAreas(const std::vector<PointArray>& outlines, const std::array<int32_t, 4>& areaBox,
                              const std::array<int32_t, 4>& boardFrame, PourFillSink& sink,
                              PourCellTests tests = PourCellTests::kNearSides);
// The same for the pour areas of the layer (every layer for -1) read from the
// design's copper pour symbol; an area whose outline cannot be read is left
// out of everything.
PourCut RelieveAreaFill(int32_t layer, PourFillSink& sink);

}  // namespace layps
