// What the Texts mode's commands keep between their clicks and moves: the
// picked layout text, and the new text block being placed with its
// position, extent and turn.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace layed {

struct TextCommandState {
  int32_t item = 0;      // index of the picked layout text
  std::string itemText;  // its characters
  std::array<int32_t, 2> anchor{};
  double width = 0;        // the block's extent from the anchor
  double height = 0;       // negative: the lines run down
  double angle = 0;        // degrees
  int32_t dialogMode = 0;  // the text dialog: 0 a new block, -1 a picked line edited
  bool accepted = false;   // the text dialog was accepted
};
TextCommandState& TextCommand();

// The layer byte a new text block takes: the current layer of the side
// the view shows.
int32_t NewTextLayerByte();

// The click of state 6 creates the block, one text per line of the text
// buffer, unless the command was ended; the click of state 7 draws the
// moved text.
void StepText(int32_t state);
// State 7 begins with the picked text erased from the view.
void PrepareTextState(int32_t state);

}  // namespace layed
