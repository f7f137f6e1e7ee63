// Whether a tear drop would come nearer than the wider of its gap and theirs
// to copper of another net: the traces, vias, component pads and board
// copper items on its layer.
#pragma once

#include <cstdint>

namespace layed {

// The nets of the pins and vias, read once for a run of tear drops and
// forgotten by `ForgetCopperNets` when the run ends (the board changes
// between runs).
void ForgetCopperNets();

struct TearDropOutline {
  double tipX = 0, tipY = 0;
  double corner1X = 0, corner1Y = 0, corner2X = 0, corner2Y = 0;
};

// True when nothing of another net (nor copper of no net) on `layer` comes
// within `gap`, or within its own gap where that is wider, of the drop's two
// sides from its tip to its base corners. The base lies within the pad,
// which keeps its own clearance.
bool TearDropKeepsClear(const TearDropOutline& drop, int32_t layer, int32_t net, int32_t gap);

}  // namespace layed
