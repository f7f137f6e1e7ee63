// The net connectivity test's state shared by the net test window, the main
// window and the highlights: the result of the last test, whether the faulty
// nets stay drawn on the view, and what the window asks the view to show.
#pragma once

#include <cstdint>

#include "layout/verify/net_test_result.h"

namespace layed {

// What the net test window leaves for the main window before it asks it to
// show a net: the net and node, and the point to centre on when asked.
struct NetTestChoice {
  int32_t net = 0;
  int32_t node = 0;
  int32_t centre = 0;  // non-zero: centre the view on (x, y)
  int32_t x = 0;
  int32_t y = 0;
};

struct NetTestState {
  // -1 while every repaint draws the kept highlights of the faulty nets.
  int16_t UnroutesShown = 0;
  NetTestResult result;
  NetTestChoice choice;
};
NetTestState& NetTest();

// Empties the result lists and clears the kept highlights.
void ResetNetTestResults();
// Draws the kept highlights of every faulty net into the open view context.
void DrawAllNetTestHighlights(int32_t drawMode);

}  // namespace layed
