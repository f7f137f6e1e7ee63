// Set-ups of the edit environments that show the layout (dimensions,
// copper, notes, bitmaps) and the flags they set, as the window reads them.
#pragma once

#include <cstdint>

namespace layps {

struct EditorFlags {
  int32_t layoutEnvironment = 0;  // -1 in the layout environments
  int32_t dimensionsEnvironment = 0;
  int32_t netListShown = 0;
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
