// The pieces of a net's pours that the film leaves: each outline, or the
// union of outlines that overlap or touch, less the openings the film cuts
// round other nets' copper on its layer (their traces and arcs with their
// gap, their pins' pads with the film's airgaps and their holes, the pads
// of pins of no net, and every via no trace of the net reaches, by the
// rules of copper_areas) and round the net's own traces that it opens with
// a gap, so that copper joins a pour only through the piece it meets.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/data/pin_copper.h"
#include "layout/verify/net_test_collect.h"

namespace layed {

// Replaces each pour outline whose union the openings part by one record
// per island inside it that a pin of the net, an end of its traces or a
// crossing of a trace with the outline meets (or its largest island when
// none is met); outlines left in one piece keep their records as they
// were. Wants the net's traces collected.
void SplitPourAreasIntoIslands(int32_t net, NetCopper& copper);

// The islands of the union the area record's outline is a piece of; none
// for outlines left whole.
const PourIslands* IslandsOf(const NetCopper& copper, const PourAreaRecord& area);

}  // namespace layed
