// The Nets mode (edit mode 4), and what it keeps that the net dialog
// writes: the current net name.
#pragma once

#include <cstdint>
#include <string>

namespace layed {

struct NetsModeState {
  std::string currentNetName;
};
NetsModeState& NetsMode();

// An idle click in the view at (x, y) in database units.
void NetsModeClick(int32_t& x, int32_t& y);

}  // namespace layed
