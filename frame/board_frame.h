// The frame of the board outline that the output and view routines place
// the board by.
#pragma once

#include <cstdint>

namespace frame {

struct BoardFrameValues {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t width = 0, height = 0;
  bool outlineExists = false;
};
BoardFrameValues& BoardFrame();

// Takes the outline's frame from the kernel when there is an outline (the
// previous frame stays otherwise) and recomputes width and height.
void UpdateBoardFrame();

}  // namespace frame
