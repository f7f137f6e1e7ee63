// Set-ups of the edit environments that show the layout (dimensions,
// copper, notes, bitmaps): the edited special symbol, the colours, the
// display switch forced on, the notes entries and layers they allow, and the
// flags the window reads.
#pragma once

#include <cstdint>

namespace layps {

struct EditorFlags {
  int32_t layoutEnvironment = 0;  // -1 in the layout environments
  int32_t dimensionsEnvironment = 0;
  int32_t copperEnvironment = 0;  // the net list is shown
  int32_t notesEnvironment = 0;
};
EditorFlags& Editor();

// Every environment flag cleared before an environment is entered.
void ClearEnvironmentFlags();
void EnterDimensionsEnvironment();
void EnterCopperEnvironment();
void EnterNotesEnvironment();
void EnterBitmapsEnvironment();

}  // namespace layps
