// Rounded trace corners: the arc of a given radius tangent to both segments
// of a corner, and its records put into the trace under edit.
#pragma once

#include <cstdint>

namespace layed {

// Corner B between A and C: on success (error 0) A and C become the tangent
// points, B the centre minus the new A, direction 0x20 for a clockwise turn
// (y up) or 0; on refusal error is 1 and nothing changes.
void FitCornerArc(int32_t& error, int32_t& radius, int32_t& ax, int32_t& ay, int32_t& bx, int32_t& by,
                  int32_t& cx, int32_t& cy, int32_t& direction);

// With FitCornerArc applied to the x, y of the trace edit cursor's prev, cur
// and next: the corner vertex moves to the start tangent point, followed by
// the arc record and a new bend-point vertex (marked 256) at the end tangent
// point. Stops at the first kernel refusal.
void AppendArcToTrace(int32_t radius, int32_t direction);

}  // namespace layed
