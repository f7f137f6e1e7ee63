// Trace arcs kept on their circle when their end vertices move unequally
// (a component moved, turned or put on the other side under one end; one
// end taken by a block, the other a pin that stays): the arc is fitted
// to its new ends with its old sweep and direction. An arc record holds its
// centre and radius, the view draws it to its ends and the film to its
// circle, so an end left off the circle parts the film from the view.
#pragma once

#include <cstdint>
#include <vector>

namespace layed {

struct ArcEnds {
  int32_t trace = 0;
  int32_t index = 0;  // the arc record
  int32_t ax = 0, ay = 0, bx = 0, by = 0;
  double sweep = 0;  // radians, 0 < sweep < 2 pi, in the record's direction
};

// Every arc of every trace (the board outline included) with its ends and
// sweep as they are now.
std::vector<ArcEnds> ReadTraceArcs();
// The arcs of the traces that end on the component's pins.
std::vector<ArcEnds> ReadComponentArcs(int32_t component);
// The arcs at the pins of either component (a pin or gate swap), each once.
std::vector<ArcEnds> ReadComponentArcs(int32_t first, int32_t second);

// The arcs whose ends moved since `before` and now lie off the arc's circle
// are given the centre and radius of the arc through the new ends with the
// old sweep; the rest are left as they are.
void RefitMovedArcs(const std::vector<ArcEnds>& before);

}  // namespace layed
