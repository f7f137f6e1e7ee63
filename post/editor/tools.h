// The idle-click tool dispatchers of the environments: the item tools
// (group 0 artwork, 1 copper, 2 notes), the dimension tools (group 0 board,
// 1 template) and the bitmap tools. Each acts at once or enters an edit
// state.
#pragma once

#include <cstdint>

namespace layps {

void RunItemTool(int32_t group, int32_t& x, int32_t& y);
void RunDimensionTool(int32_t group, int32_t& x, int32_t& y);
void RunBitmapTool(int32_t& x, int32_t& y);

}  // namespace layps
