// Drawing routines of the artworks and the layout over the items of a
// symbol.
#pragma once

#include <cstdint>

namespace layps {

// Every item of the symbol gets the current item colour (monochrome print
// of the panel symbol).
void RecolourSymbolItems(int32_t symbolId);

}  // namespace layps
