// A walk over the saved design's traces, record by record, with the record
// before each in its trace: the segments the film draws lie between them.
#pragma once

#include <cstdint>

#include "platform/kernel.h"

namespace saved_design {

// Calls f(trace id, trace, record number, record, record before it or
// nullptr) for every record of every trace the design holds, the board
// outline's left out.
template <class F>
void ForEachTraceRecord(F f) {
  int32_t cursor = OM_GetFirst(DB_TraceMap());
  for (int32_t t; (t = OM_SearchMask(DB_TraceMap(), cursor, 0, 0)) != 0;) {
    TraceRecord trace;
    if (t < 0 || T_ReadTrace(t, trace) != 1) continue;
    TraceVertexRecord before;
    bool first = true;
    for (int32_t i = 1; i <= trace.recordCount; ++i) {
      TraceVertexRecord r;
      if (T_ReadRecord(t, i, r) != 1) continue;
      f(t, trace, i, r, first ? nullptr : &before);
      before = r;
      first = false;
    }
  }
}

}  // namespace saved_design
