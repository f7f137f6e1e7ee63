#include "layout/modes/trace_edits.h"

namespace layed {

void ToggleCornerArc(int32_t& error, int32_t, int32_t, int32_t) { error = 1; }
void InsertVertexAndDrag(int32_t& error, int32_t, int32_t, int32_t, int32_t, int32_t) { error = 1; }
void ChangeEditSegmentLayer(int32_t, int32_t, int32_t) {}
void ChangeTraceLayer(int32_t) {}
void DeleteTracePart(int32_t& error, int32_t, int32_t) { error = 1; }

}  // namespace layed
