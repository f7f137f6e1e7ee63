// The Board Outline mode (edit mode 6): the outline replaced through the
// board size dialog or by a circle of a typed diameter, and its vertices
// and segments rounded, dragged and inserted like those of a trace.
#pragma once

#include <cstdint>
#include <functional>

namespace layed {

// An idle click in the view at (x, y) in database units.
void OutlineModeClick(int32_t& x, int32_t& y);

// Functions 0 and 1: the outline replaced (0 rectangle, 1 typed corners,
// or with option 0 down function 0 a circle), erased before and drawn after.
void EditBoardOutline(int32_t function);
// Asks for the diameter in the display unit and makes the outline a circle
// about the origin; an empty answer keeps the old outline.
void CreateCircularOutline();

// The board size dialog shown modally in the given dialog mode (0 rectangle,
// 1 corners); set by the main window when it loads.
std::function<void(int32_t dialogMode)>& BoardDialog();

}  // namespace layed
