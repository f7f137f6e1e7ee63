#include "layout/editing/mode_handlers.h"

namespace layed {

// The edit modes' functions are not built yet: an idle click does nothing.
void ComponentsModeClick(int32_t&, int32_t&) {}
void TracesModeClick(int32_t&, int32_t&) {}
void TextsModeClick(int32_t&, int32_t&) {}
void NetsModeClick(int32_t&, int32_t&) {}
void BlockModeClick(int32_t&, int32_t&) {}
void OutlineModeClick(int32_t&, int32_t&) {}
void PatternsModeClick(int32_t&, int32_t&) {}
void ZonesModeClick(int32_t&, int32_t&) {}
void CopperModeClick(int32_t&, int32_t&) {}

}  // namespace layed
