// Corrections of the trace point under edit while a trace state runs: the
// route stepped back by one vertex, the moving segment put on another
// layer, and the current point deleted (also of the board outline).
#pragma once

#include <cstdint>

namespace layed {

// error 1 only when the new end vertex could not be made or read.
void StepBackRoute(int32_t& error);
// With choose the layer comes from the layer menu, else the opposite side.
void ChangeSegmentLayerAtPoint(bool choose);
// mode 0 traces, 1 the board outline.
void DeleteCurrentTracePoint(int32_t mode);

}  // namespace layed
