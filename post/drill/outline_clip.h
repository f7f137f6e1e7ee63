// Straight lines cut to a region bounded by a list of edges, and the two
// families of 45-degree lines that hatch the venting frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "post/drill/cam_extras.h"
#include "post/services/containment.h"

namespace layps {

// The pieces of the unbounded line through (x1, y1) and (x2, y2) between
// successive crossings with the edges in use (element 0 of both lists
// unused), counted from (x1, y1): the first crossing with the second, the
// third with the fourth, an odd last one dropped. Crossings at 220,000,000
// or beyond in either coordinate are ignored; a crossing both edges of a
// corner report counts once.
void ClipLineToBoardOutline(double x1, double y1, double x2, double y2,
                            const std::vector<EdgeEquationRecord>& edges,
                            std::vector<EdgeSegmentRecord>& pieces);

// The lines of slope +1, then those of slope -1, laid `spacing` apart over
// the rectangle, each given by two points on or beyond its sides; `line`
// returns false to stop. A spacing below one unit (or not finite), with
// which the lines would never reach the far side, gives no line and false.
bool ForEachHatchLine(const Extent& rectangle, double spacing,
                      const std::function<bool(double ax, double ay, double bx, double by)>& line);

}  // namespace layps
