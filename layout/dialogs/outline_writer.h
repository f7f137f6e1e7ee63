// Writes a board outline into the design: the new outline is built as an
// ordinary trace and replaces the old outline (trace -1) only when it is
// complete, so a refused kernel call leaves the old outline as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/dialogs/board_corners.h"
#include "layout/dialogs/dxf_outline.h"

namespace layed {

struct OutlineStyle {
  int32_t width = 0;
  int32_t gap = 0;
};

// `corners` without the closing entry; each arc is written from its first
// corner as arc records split at the multiples of 90 degrees, its radius
// the drawing's times `unitsPerDxfUnit`. Message 11 and false when the
// kernel refuses a step.
bool WriteBoardOutlineTrace(const std::vector<Corner>& corners, const std::vector<OutlineArc>& arcs,
                            double unitsPerDxfUnit, OutlineStyle style);

}  // namespace layed
