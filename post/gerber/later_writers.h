// Writers the run calls whose output is not built yet: component graphics
// and layout texts, the board outline and copper planes, and the job
// report. Each writes nothing and returns without a stop.
#pragma once

#include <cstdint>

namespace layps {

void WriteComponentGraphics(int32_t& stop, int32_t layer, int32_t opening);
void WriteLayoutTexts(int32_t& stop, int32_t layer, int32_t opening);
void WriteBoardOutline(int32_t& stop, int32_t layer, int32_t fullOutline);
void WritePlaneItems(int32_t& stop, int32_t layer, int32_t opening);
void WriteGerberJobReport();

}  // namespace layps
