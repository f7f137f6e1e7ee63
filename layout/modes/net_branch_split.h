// A net whose traces fall apart into branches split in two: the user picks
// a trace of one branch, names the new net, and the nodes that branch
// reaches move to the new net with its traces. The Traces mode offers the
// split after an edit that broke a whole net.
#pragma once

#include <cstdint>

namespace layed {

// Step 0 analyses the current net (error 0 when it can be split); step 1
// takes the branch of the trace at (x, y) and shows its pins in the net
// dialog; step 2 splits the net after the dialog's Accept.
void SplitNetByBranch(int32_t& error, int32_t step, int32_t x, int32_t y);
// Step -1 notes whether the net is whole before an edit; step 0 offers the
// split when it is no longer and starts it on Yes; step 1 returns to the
// Traces mode.
void OfferNetSplit(int32_t step, int32_t net);

}  // namespace layed
