// Via placement with conflict sets: room for a via or a short segment is
// made by pushing other nets' paths and vias aside, one probe line per
// layer and side; what cannot move (pads, fixed paths, the board outline)
// refuses, and a refused call puts every moved path back.
#pragma once

#include <cstdint>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// True when a via of the node's net fits at the point, pushing other nets'
// paths aside where needed.
bool MakeRoomForVia(Engine& e, int32_t node, int32_t x, int32_t y);
// True when the objects of other nets across the straight segment from..to
// on the layer were pushed past its end; keepList keeps the moved-path list.
bool MakeRoomForSegment(Engine& e, int32_t node, Point from, Point to, int32_t layer, bool keepList);
// Clears the push side of the probe the caller set up in the router's push
// probe (line, width, kind word, depth), trying search distances from depth
// + 381000 up to depth + 1905000; the moved pins are listed, nothing is
// undone. False with the reason of the plan or of its application.
bool ResolveProbeConflicts(Engine& e);

}  // namespace lrt
