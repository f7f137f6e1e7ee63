#include "layout/editing/editing_services.h"

#include <cmath>

#include "frame/system_tables.h"
#include "layout/editing/command_state.h"

namespace layed {

namespace {

int32_t RoundToStep(int32_t v, int32_t step) {
  return static_cast<int32_t>(std::round(static_cast<double>(v) / step) * step);
}

}  // namespace

void SnapToGrid(int32_t& unchanged, int32_t& x, int32_t& y) {
  const int32_t step = frame::Tables().snapStep;
  const int32_t oldX = x;
  const int32_t oldY = y;
  if (step >= 2) {
    x = RoundToStep(x, step);
    y = RoundToStep(y, step);
  }
  unchanged = x == oldX && y == oldY ? -1 : 0;
}

// No command of the editing core has a rubber band or an end step yet, and
// none is ever entered, so there is nothing to draw or to end.
void DrawDragFeedback(int32_t, int32_t, int32_t) {}

// The net states that own a net highlight are never entered yet.
void DrawNetHighlight(int32_t) {}

// The item property window is not built yet, so no item is being edited.
void HighlightCurrentItem() {}

}  // namespace layed
