// The click handlers of the nine edit modes: an idle click in the view at
// (x, y) in database units.
#pragma once

#include <cstdint>

namespace layed {

void ComponentsModeClick(int32_t& x, int32_t& y);
void TracesModeClick(int32_t& x, int32_t& y);
void TextsModeClick(int32_t& x, int32_t& y);
void NetsModeClick(int32_t& x, int32_t& y);
void BlockModeClick(int32_t& x, int32_t& y);
void OutlineModeClick(int32_t& x, int32_t& y);
void PatternsModeClick(int32_t& x, int32_t& y);
void ZonesModeClick(int32_t& x, int32_t& y);
void CopperModeClick(int32_t& x, int32_t& y);

}  // namespace layed
