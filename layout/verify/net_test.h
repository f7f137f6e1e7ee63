// What the main window resets and draws of the net connectivity test: its
// result lists, its two display flags and the highlights of faulty nets.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace layed {

struct NetTestState {
  int16_t UnroutesShown = 0;  // -1 while the faulty nets are drawn on the view
  int16_t secondDisplayFlag = 0;
  // The seven result lists (records of 36, 48, 48, 48, 76, 16 and 48
  // bytes), each with its element 0 left empty.
  std::array<std::vector<std::vector<uint8_t>>, 7> results;
};
NetTestState& NetTest();

// Each result list back to one empty element; both display flags cleared.
void ResetNetTestResults();
// Draws the highlight of every faulty net into the open view context.
void DrawAllNetTestHighlights(int32_t drawMode);

}  // namespace layed
