// Painting the whole design into the open view context: background, board
// outline with its markers, the layers in the order the display options ask
// for, nodes and ratsnest. F10 stops it between steps.
#pragma once

#include <cstdint>

namespace rt {
class PictureBox;
}

namespace layed {

void DrawWholeDesign();
// The design objects layer by layer; kernel table 11 is restored afterwards.
void DrawLayersInOrder(int32_t drawFlags);
// One pass over every object on the layers table 11 shows now.
void DrawDesignObjects();
// The display grid over the whole picture; the step the kernel drew.
int32_t DrawViewGrid(rt::PictureBox& view);

}  // namespace layed
