// Layer colours for a colour print on white paper. The screen draws the
// layout on its dark background, where a layer may be white; on paper that
// layer would vanish, so while a colour print draws, a layer whose colour is
// nearly white prints in its inverse colour (white in black). Every other
// layer keeps its screen colour.
#pragma once

#include <array>
#include <cstdint>

namespace layps {

// The kernel's layer colour table set for paper while this lives, put back
// as it was afterwards.
class PaperLayerColours {
 public:
  PaperLayerColours();
  ~PaperLayerColours();
  PaperLayerColours(const PaperLayerColours&) = delete;
  PaperLayerColours& operator=(const PaperLayerColours&) = delete;

 private:
  std::array<uint8_t, 32> kept_{};
};

}  // namespace layps
