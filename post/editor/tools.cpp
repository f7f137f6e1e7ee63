#include "post/editor/tools.h"

namespace layps {

// The dimension and bitmap tools come with their own issue; a tool that
// finds nothing enters no state, so the idle click only enables the menus
// again.
void RunDimensionTool(int32_t, int32_t&, int32_t&) {}

}  // namespace layps
