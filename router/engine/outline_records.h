// The kernel's board outline records (trace -1), kept for the whole load.
#pragma once

#include <cstdint>

#include "platform/kernel_records.h"
#include "router/engine/error_state.h"
#include "router/engine/global_memory.h"

namespace lrt {

// Reads records 1..n of the outline into a table of n + 1 records (a record
// that cannot be read stays zero). False with 317/418 when the outline
// cannot be read, or reason 1 or 2 alone when the table cannot be had.
bool LoadOutlineRecords(Table<TraceVertexRecord>& table, int32_t& count, ErrorState& error);
void FreeOutlineRecords(Table<TraceVertexRecord>& table, int32_t& count);

}  // namespace lrt
