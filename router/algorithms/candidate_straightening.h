// Candidate straightening: the polylines of the candidate builders step
// around obstacles and carry needless corners. Hairpins are cut and jogs are
// moved to the start of their run, each only where the new segments are
// free of other nets' pads and path segments on the candidate's layer.
#pragma once

#include <cstdint>
#include <vector>

#include "router/algorithms/polyline.h"
#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// Whether nothing of another net than `net` touches the horizontal or
// vertical line from a to b on the layer: pads whose box the line meets,
// path segments that cross it, the board outline on every layer. False on
// an error (405 and a reason).
bool LineIsFree(Engine& e, Point a, Point b, int32_t layer, int32_t net, bool& free);

// Hairpins (two legs leaving a base in the same direction) are cut across
// at the shorter leg's length where that line is free. False on an error.
bool CutHairpins(Engine& e, Polyline& points, int32_t net, int32_t layer);

// A jog between two runs of one direction moves back to the start of the
// first run where both new legs are free, when the run starts the polyline
// or the segment before it already runs the jog's way. Wants a polyline
// without collinear points; false on an error (411 with 206 for a slanted
// segment, 200 for one that turns back).
bool MoveJogsToRunStart(Engine& e, Polyline& points, int32_t net);

}  // namespace lrt
