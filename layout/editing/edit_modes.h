// The edit modes behind one interface keyed by the edit-mode number
// (1 Components, 2 Traces, 3 Texts, 4 Nets, 5 Block Edit, 6 Board Outline,
// 7 Placement Patterns, 8 Keep-off Zones, 9 Copper). Each mode lives in its
// own file under layout/modes/, which fills its entry when the main window
// loads; an entry left empty does nothing.
#pragma once

#include <cstdint>
#include <functional>

namespace layed {

inline constexpr int32_t kEditModeCount = 9;

struct EditModeEntry {
  // An idle click in the view at (x, y) in database units; the handler may
  // move the point (a snap to the picked object).
  std::function<void(int32_t& x, int32_t& y)> click;
};

// The entry of edit mode `mode`; a number outside 1..kEditModeCount gets an
// empty entry of its own, so a stray mode does nothing.
EditModeEntry& EditModes(int32_t mode);

}  // namespace layed
