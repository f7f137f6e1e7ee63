// The box copy of a view: the screen area between two corners in the view's
// pixels onto the clipboard.
#pragma once

#include <array>
#include <cstdint>

namespace rt {
class PictureBox;
}

namespace frame {

// Corners: first x, y, second x, y, in pixels of `view`, either way round.
void CopyViewBoxToClipboard(rt::PictureBox& view, const std::array<int32_t, 4>& corners);

}  // namespace frame
