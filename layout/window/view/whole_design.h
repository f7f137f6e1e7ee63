// Painting the whole design into the open view context: background, board
// outline with its markers, the layers in the order the display options ask
// for, nodes and ratsnest. F10 stops it between steps.
#pragma once

#include <cstdint>

namespace rt {
class PictureBox;
}

namespace layed {

// What a window adds to the whole design: bits ORed into the draw modes
// (print, monochrome), the outline colour, and a symbol drawn at the origin
// after the layers (0 for none).
struct WholeDesignOptions {
  int32_t printBits = 0;
  int32_t monochromeBits = 0;
  int32_t outlineColour = 93;
  int32_t notesSymbol = 0;
};
void DrawWholeDesign(const WholeDesignOptions& options = {});
// The background over the whole plane and the board outline on layer 0 with
// its start and corner markers, drawn with `drawBits` OR 12; layer 0's
// visibility back to its layer-table flag afterwards.
void DrawBackgroundAndOutline(int32_t outlineColour, int32_t drawBits);
// The design objects layer by layer; kernel table 11 is restored afterwards.
void DrawLayersInOrder(int32_t drawFlags);
// One pass over every object on the layers table 11 shows now.
void DrawDesignObjects();
// True, with the drawing marked cancelled, when F10 asks a drawing to stop.
bool DrawingCancelled();
// The display grid over the whole picture; the step the kernel drew.
int32_t DrawViewGrid(rt::PictureBox& view);

}  // namespace layed
