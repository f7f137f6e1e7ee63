#include "post/editor/environments.h"

namespace layps {

EditorFlags& Editor() {
  static EditorFlags flags;
  return flags;
}

void ClearEnvironmentFlags() { Editor() = EditorFlags{}; }

// The editing tools of each environment are set up with the item editor;
// until then each set-up sets the flags the window reads.
void EnterDimensionsEnvironment() {
  Editor().layoutEnvironment = -1;
  Editor().dimensionsEnvironment = -1;
}

void EnterCopperEnvironment() {
  Editor().layoutEnvironment = -1;
  Editor().netListShown = -1;
}

void EnterNotesEnvironment() {
  Editor().layoutEnvironment = -1;
  Editor().notesEnvironment = -1;
}

void EnterBitmapsEnvironment() { Editor().layoutEnvironment = -1; }

}  // namespace layps
