// Tear drops: the copper that widens a trace where it meets a pad or a via.
#pragma once

#include <cstdint>

#include "platform/kernel_records.h"

namespace layed {

// Builds the tear drop of the trace end at record `recordIndex` at the pad
// (node) or via the record refers to, as items of the edited symbol linked
// to the trace's net. Until the tear-drop geometry is built it makes none.
void AddTearDrop(int32_t trace, int32_t recordIndex, const TraceRecord& traceRecord,
                 const TraceVertexRecord& vertex);

}  // namespace layed
