// Tear drops: the filled copper triangles that widen a trace where it meets
// a pad or a via, made as the tear-drop options say and tagged with their
// pad or via so that a new run replaces them.
#pragma once

#include <cstdint>

#include "platform/kernel_records.h"

namespace layed {

// Mode 1: the tear drops of the pad or via at (x, y), its earlier ones
// removed first; mode 2: every tear drop of the board made anew. Nothing
// happens while no pad or via option is set.
void PlaceTearDrops(int32_t mode, int32_t x, int32_t y);
// The tear drops of trace record `recordIndex` at its pad (node) or via:
// toward the next and the previous record, where the segment is narrower
// than the pad. They are items of the current board symbol ("@COPPAR" when
// none is chosen), linked to the trace's net.
void AddTearDrop(int32_t trace, int32_t recordIndex, const TraceRecord& traceRecord,
                 const TraceVertexRecord& vertex);

}  // namespace layed
