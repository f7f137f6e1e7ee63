/*
 * Returns at once, so a caller finds the display file unchanged.
 */
#include "post/print/gerber_viewer.h"

namespace layps {

void ShowGerberViewerDialog() {}

}  // namespace layps
