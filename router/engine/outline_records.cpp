/*
 * Copies the outline trace's records into a table indexed from 1, releasing the old table first,
 * so a failed load leaves a count of 0.
 */
#include "router/engine/outline_records.h"

#include "platform/kernel.h"

namespace lrt {

namespace {
constexpr int32_t kOutlineTrace = -1;
}

bool LoadOutlineRecords(Table<TraceVertexRecord>& table, int32_t& count, ErrorState& error) {
  FreeOutlineRecords(table, count);
  TraceRecord trace;
  if (!T_ReadTrace(kOutlineTrace, trace)) return error.Fail(kLocWriteBack, kReasonReadTrace);
  const int32_t n = trace.recordCount > 0 ? trace.recordCount : 0;
  // Records are numbered from 1, hence the extra entry.
  if (uint32_t r = table.Allocate(n + 1)) return error.FailReason(r);
  for (int32_t i = 1; i <= n; ++i) T_ReadRecord(kOutlineTrace, i, table[i]);
  count = n;
  return true;
}

void FreeOutlineRecords(Table<TraceVertexRecord>& table, int32_t& count) {
  table.Release();
  count = 0;
}

}  // namespace lrt
