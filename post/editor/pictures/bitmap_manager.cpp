#include "post/editor/pictures/bitmap_manager.h"

#include "post/editor/pictures/bitmap_index.h"

namespace layps {

// The manager's form comes next; until then nothing is chosen.
void ShowBitmapManager() { Bitmaps().dialogResult = -1; }

}  // namespace layps
