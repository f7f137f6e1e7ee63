// Hit tests of traces, trace vertices and vias under the pointer, with the
// editor's filters (board outline, trace under edit, T-connect options), and
// the block selection of trace vertices and free vias.
#pragma once

#include <array>
#include <cstdint>

#include "platform/kernel_records.h"

namespace layed {

struct PickState {
  int32_t pickAperture = 0;  // the view's pick tolerance in database units
  // 1: T-connect on the same layer only; 2: on the same net only.
  int32_t tConnectModes = 0;
  // The block edit mode's selection rectangle: corner x, y, width, height.
  std::array<int32_t, 4> blockRectangle{};
  // The point shared by the pick operations and the segment drag.
  std::array<int32_t, 2> pickPoint{};
};
PickState& Picks();

// The nearest multiple of the step, halves away from zero; a step of 0 or
// less leaves the value.
int32_t RoundToSnapStep(int32_t v, int32_t step);

// Pick modes of PickTrace.
inline constexpr int32_t kPickOrdinaryTrace = 0;
inline constexpr int32_t kPickBoardOutline = 1;

// The failing picks set error 1; a successful PickBendPoint, PickTrace
// leaves it as the caller set it. PickBendPoint passes over the corners of
// the board outline.
void PickBendPoint(int32_t& error, int32_t x, int32_t y, int32_t& bendPointId);
void PickVia(int32_t& error, int32_t x, int32_t y, int32_t& viaId);
void PickTrace(int32_t& error, int32_t mode, int32_t excludedTrace, int32_t x, int32_t y, int32_t& distance,
               int32_t& traceId, int32_t& segmentIndex, TraceRecord& header);
// A filter below 0 is off.
void PickTraceVertex(int32_t& error, int32_t x, int32_t y, int32_t& traceId, int32_t& recordIndex,
                     int32_t netFilter, int32_t layerFilter);
void PickTraceSegment(int32_t& error, int32_t& x, int32_t& y, int32_t& traceId, int32_t& segmentIndex,
                      int32_t netFilter, int32_t layerFilter);
// 1 when a trace has a record on the via, else 0.
void IsViaConnected(int32_t& result, int32_t viaId);
// True when a record of any trace on the bend point or via (kind 4 or 8)
// starts or ends an arc: the arc's centre and radius hold only for the
// point where it is.
bool IsPointAtArc(int32_t kind, int32_t id);
void SelectFreeViasInRect(int32_t& error, int32_t x, int32_t y, int32_t distance);
void SelectTracesInRect(int32_t& error, int32_t x, int32_t y, int32_t distance);

}  // namespace layed
