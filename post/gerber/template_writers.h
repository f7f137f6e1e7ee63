// The drill template in a Gerber file: its legend, and the hole symbols with
// the alignment targets, every copy's board outline and the panel frame.
#pragma once

#include <cstdint>

namespace layps {

void WriteTemplateLegend(int32_t& stop);
// F10 during the holes drawn once stops the run.
void WriteTemplateHoleSymbols(int32_t& stop);

}  // namespace layps
