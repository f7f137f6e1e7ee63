#include "layout/modes/tear_drops.h"

namespace layed {

void AddTearDrop(int32_t, int32_t, const TraceRecord&, const TraceVertexRecord&) {}

}  // namespace layed
