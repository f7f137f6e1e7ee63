// A walk over the vertex records of a net's traces.
#pragma once

#include <cstdint>

#include "platform/kernel.h"

namespace layed {

// f(record) for each record of each readable trace of the net, in trace and
// record order, until f gives true; whether it did.
template <class F>
bool AnyNetRecord(int32_t net, F f) {
  int32_t cursor = 0;
  for (int32_t t = T_SearchNet(cursor, net); t > 0; t = T_SearchNet(cursor, net)) {
    TraceRecord header;
    if (T_ReadTrace(t, header) == 0) continue;
    for (int32_t k = 1; k <= header.recordCount; ++k) {
      TraceVertexRecord r;
      if (T_ReadRecord(t, k, r) != 0 && f(r)) return true;
    }
  }
  return false;
}

}  // namespace layed
