// Interactive routing of the Traces mode: a route started at a pin, a trace
// or a free point, extended click by click, joined to the pins and traces it
// reaches (two nets merged after the question), finished at its last fixed
// vertex or cancelled. The route is the trace of the trace edit cursor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel_records.h"

namespace layed {

struct RoutingState {
  // The trace and record a join picked.
  int32_t otherTrace = 0;
  TraceRecord otherHeader;
  int32_t otherIndex = 0;
  TraceVertexRecord otherRecord;
  // The layer, width and gap taken when the route started.
  int32_t layer = 0;
  int32_t width = 0;
  int32_t gap = 0;
  // The panel's width and its text at the start, put back at every end.
  int32_t startWidth = 0;
  std::string startWidthText;
  // What the route's joins changed in other traces of its net, taken back
  // when the route is cancelled: a record inserted into a trace (trace, kind
  // and object), or a bend point of another trace turned into a via (trace
  // 0, the via).
  struct Join {
    int32_t trace, kind, ref;
  };
  std::vector<Join> joins;
};
RoutingState& Routing();

// result 0 when the route started (state 31 follows), 1 when not; the
// point may move onto a picked segment.
void StartRoute(int32_t& result, int32_t pinToPin, int32_t onTraces, int32_t& x, int32_t& y);
// A click in state 31: keepState non-zero while the route goes on.
void StepExtendTrace(int32_t& keepState, int32_t x, int32_t y);
// result 1 refused (a beep); merged -1 when two nets were merged.
void ConnectRouteEnd(int32_t& result, int32_t& merged, int32_t pinToPin, int32_t onTraces, int32_t& x,
                     int32_t& y);
// The current record joined to the picked pin (of the current net, or a pin
// without a node) or to the picked trace vertex or segment: result 0 joined,
// 1 refused; merged set to -1 when the nets were merged.
void JoinRouteToPinNode(int32_t& result, int32_t& merged);
void JoinRouteToNewPin(int32_t& result);
void JoinRouteToTraceVertex(int32_t& result, int32_t& merged);
void JoinRouteToTraceSegment(int32_t& result, int32_t& merged);

}  // namespace layed
