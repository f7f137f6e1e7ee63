// What the Nets mode keeps that the net dialog writes: the current net name.
#pragma once

#include <string>

namespace layed {

struct NetsModeState {
  std::string currentNetName;
};
NetsModeState& NetsMode();

}  // namespace layed
