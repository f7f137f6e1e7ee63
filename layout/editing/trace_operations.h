// The operations of the Traces mode that the trace states' steps and rubber
// bands call. The mode fills them when the main window loads; one left
// empty refuses (an error or out flag set, a keep-state flag cleared).
#pragma once

#include <cstdint>
#include <functional>

namespace layed {

struct TraceOperations {
  // A click of the route in progress: keepState non-zero while state 31
  // goes on.
  std::function<void(int32_t& keepState, int32_t x, int32_t y)> stepExtendTrace;
  // The moving vertex dropped at its place, joined to the pin or trace
  // there: result 1 refused; merged non-zero when two nets were merged; x, y
  // become the vertex's position.
  std::function<void(int32_t& result, int32_t& merged, int32_t pinToPin, int32_t onTraces, int32_t& x,
                     int32_t& y)>
      connectRouteEnd;
  // The route one vertex back: error 1 when its new end could not be made.
  std::function<void(int32_t& error)> stepBackRoute;
  // The moving segment to another layer: chosen from the layer menu, or the
  // opposite side.
  std::function<void(bool choose)> changeSegmentLayerAtPoint;
  // The current point of the trace (mode 0) or board outline (mode 1) deleted.
  std::function<void(int32_t mode)> deleteCurrentTracePoint;
  // One more copy of the repeated trace at the origin the band keeps.
  std::function<void()> createRepeatedTrace;
  // The gate swap (step 0 takes the pin picked before and lists its gate's
  // pins for the prompt, step 1 picks the second at (x, y) and swaps; a
  // refusal with a reason shows "Swap error: ..."): error 0 when done.
  std::function<void(int32_t& error, int32_t step, int32_t x, int32_t y)> swapGates;
};
TraceOperations& TraceOps();

}  // namespace layed
