/*
 * Draws a clipped 45-degree hatch: each line is cut into pieces by the edges, and each piece is
 * plotted before the next line.
 */
#include "post/gerber/clipped_hatch.h"

#include "post/drill/cam_figures.h"
#include "post/drill/outline_clip.h"
#include "post/gerber/plot_shapes.h"

namespace layps {

void WriteOutlineClippedHatch(int32_t& stop, const Extent& rectangle,
                              const std::vector<EdgeEquationRecord>& edges, double spacing) {
  stop = 0;
  std::vector<EdgeSegmentRecord> pieces;
  const bool whole = ForEachHatchLine(rectangle, spacing, [&](double ax, double ay, double bx, double by) {
    ClipLineToBoardOutline(ax, ay, bx, by, edges, pieces);
    // Plotting starts at index 1, so entry 0 is never drawn as a piece.
    for (size_t i = 1; i < pieces.size() && stop == 0; ++i)
      PlotWideLine(stop, pieces[i].x1, pieces[i].y1, pieces[i].x2, pieces[i].y2, kVentingLineWidth);
    return stop == 0;
  });
  if (!whole) stop = 1;
}

}  // namespace layps
