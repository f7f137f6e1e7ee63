// The bitmap manager (QRTBMP): chooses a stored picture, a bitmap file or
// the clipboard's image for the bitmap tool and deletes the stored pictures
// no placement uses. The choice is left in Bitmaps(); a dialog result of -1
// means there is nothing to place.
#pragma once

namespace layps {

void ShowBitmapManager();

}  // namespace layps
