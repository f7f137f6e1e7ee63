/*
 * Turns two view corners into an ordered screen rectangle, empties the clipboard and has the
 * kernel copy that area.
 */
#include "frame/box_copy.h"

#include <algorithm>

#include "platform/kernel.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/win32/screen.h"
#include "platform/runtime/win32/win32.h"

namespace frame {

void CopyViewBoxToClipboard(rt::PictureBox& view, const std::array<int32_t, 4>& corners) {
  win::POINT a{corners[0], corners[1]};
  win::POINT b{corners[2], corners[3]};
  win::ClientToScreen(view.hWnd(), &a);
  win::ClientToScreen(view.hWnd(), &b);
  rt::Clipboard().Clear();
  // With the view at the screen origin, corners (50, 80) and (10, 20) become 10, 20, 50, 80.
  G_CopyScreen(view.hWnd(), std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

}  // namespace frame
