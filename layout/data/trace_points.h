// A walk over the point records of every trace of the design (arc records
// left out), in the kernel's trace order.
#pragma once

#include <cstdint>

#include "platform/kernel.h"

namespace layed {

// f(trace, its header, record index, record) for each point record.
template <class F>
void ForEachTracePoint(F f) {
  const int32_t traces = DB_TraceMap();
  int32_t cursor = OM_GetFirst(traces);
  for (int32_t trace = OM_SearchMask(traces, cursor, 0, 0); trace != 0;
       trace = OM_SearchMask(traces, cursor, 0, 0)) {
    TraceRecord header;
    if (trace < 0 || T_ReadTrace(trace, header) == 0) continue;
    for (int32_t i = 1; i <= header.recordCount; ++i) {
      TraceVertexRecord r;
      if (T_ReadRecord(trace, i, r) > 0 && !r.IsArc()) f(trace, header, i, r);
    }
  }
}

}  // namespace layed
