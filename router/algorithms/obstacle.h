// An obstacle along a corridor, as the candidate builders scan them and the
// obstacle outlines go round them.
#pragma once

#include <cstdint>

#include "router/engine/geometry.h"

namespace lrt {

// One merged obstacle of a corridor: kind (0 pad item, 1 path segment),
// net, pin and object of its first part; where the corridor enters it and
// leaves it (1 unit outside); the across extent of all its parts; and
// whether copper of another net was merged into it.
struct Obstacle {
  int32_t kind, net, pin, object;
  Point entry, exit;
  int32_t acrossLow, acrossHigh;
  bool merged = false;
};

}  // namespace lrt
