// What the main window resets and draws of the net connectivity test: its
// result lists, its two display flags and the highlights of faulty nets.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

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
  int16_t UnroutesShown = 0;  // -1 while the faulty nets are drawn on the view
  int16_t secondDisplayFlag = 0;
  // The seven result lists (records of 36, 48, 48, 48, 76, 16 and 48
  // bytes), each with its element 0 left empty.
  std::array<std::vector<std::vector<uint8_t>>, 7> results;
  NetTestChoice choice;
};
NetTestState& NetTest();

// Each result list back to one empty element; both display flags cleared.
void ResetNetTestResults();
// Draws the highlight of every faulty net into the open view context.
void DrawAllNetTestHighlights(int32_t drawMode);

}  // namespace layed
