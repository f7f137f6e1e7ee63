// The layout as the post-processor window shows it, and the fix-ups, marks
// and recolouring of the layout drawing that the design load, the artworks
// and the printouts use.
#pragma once

#include <array>
#include <cstdint>

namespace layps {

// Drawing state of the window that the layout drawing reads.
struct LayoutDrawState {
  int32_t printBit = 0;            // 64 while a printout draws
  int32_t monochromeBit = 0;       // 8 while the monochrome display is on
  int32_t itemColour = 0;          // of the current colour set
  int32_t notesShown = 0;          // the board notes drawn over the layout
  int32_t centrelines = 0;         // 160 while centrelines are shown
  int32_t artworkEnvironment = 0;  // -1 while the artwork environment is current
  int32_t lineWidth = 0;           // the current line width
};
LayoutDrawState& LayoutDrawing();

// The layout environment's picture into the open drawing context.
void DrawLayoutView();
// Items of `symbol` whose byte 1 lacks either bit of 0x60 get 0x60.
void NormaliseDimensionItems(int32_t symbol);
// The corner mark from P along the segment P->Q, as the films plot it: a
// third of it, at most 254,000 units long.
std::array<int32_t, 2> CornerMarkVector(int32_t px, int32_t py, int32_t qx, int32_t qy);
// Every item of the symbol gets the current item colour (monochrome print
// of the panel symbol).
void RecolourSymbolItems(int32_t symbolId);

}  // namespace layps
