// The Gerber viewer dialog POSTGBRF, as the main window opens it: a Gerber
// file chosen and preprocessed into the artwork display file of the Gerber
// view (`CurrentArtFile`).
#pragma once

namespace layps {

// Shows POSTGBRF modally. Until the viewer is built no file is chosen and
// the display file stays as it was.
void ShowGerberViewerDialog();

}  // namespace layps
