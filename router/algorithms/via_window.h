// The cheapest via in a window that a one-bend leg from a point reaches: the
// via candidates of the window tried with the fixed shapes. Used by the SMD
// end escapes and the probe windows.
#pragma once

#include <cstdint>

#include "router/engine/geometry.h"

namespace lrt {

struct Engine;

// The two uses of a search for a via in a window that a one-bend leg from a
// point reaches.
enum class ViaWindowUse {
  // A via to escape a pad through: the leg's candidate cost plus half the
  // via's cost; a refusal with a no-path reason (200..249) only passes to
  // the next via.
  kPadEscape,
  // An escape point of a window search: the leg's candidate cost; any
  // refusal but "no candidate on this layer" ends the search, and the point
  // moves to the table's position nearest to the leg's last bend when that
  // is nearer than the via itself.
  kEscapePoint,
};

// The cheapest via in the window (rated by its distances to A and the
// window's centre: A twice for a pad escape, the centre twice for an escape
// point) that a one-bend leg from A reaches, tried with the wrong-direction
// limit set to the escape margin: its cost, with the via; 0 when none, -1 on
// an error.
int64_t BestViaInWindow(Engine& e, Point a, const BoundingBox& window, Point& via, int32_t pin,
                        ViaWindowUse use);

}  // namespace lrt
