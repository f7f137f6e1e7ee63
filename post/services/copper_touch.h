// Whether shapes touch the prepared copper pour areas of the artwork being
// written: what the opening pass of a poured artwork cuts out of the pour.
#pragma once

#include <array>
#include <cstdint>

#include "layout/automation/copper_areas.h"
#include "layout/automation/hole_in_pad.h"
#include "layout/automation/pad_stack_measure.h"
#include "platform/kernel_records.h"

namespace layps {

using layed::GrownPadItem;
using layed::HoleOpeningRadius;
using layed::IsHoleInsidePad;
using layed::PadFrameOnLayer;
using layed::PinFrameOnLayer;
using layed::PourClearance;

// The rectangle x1, y1, x2, y2; with `exceptNet` only the areas of other
// nets count.
bool IsPadFrameTouchingCopperAreas(const std::array<int32_t, 4>& frame, int32_t exceptNet = 0);
// The prepared areas of every net but `net`.
layed::CopperAreaTables ForeignCopperAreas(int32_t net);
// The radius of the opening of a plated hole of the diameter at (x, y) on a
// layer where it has no pad; 0 when that opening meets no pour area.
double HoleOpeningInPour(int32_t x, int32_t y, int32_t holeDiameter);
// Whether a pin at (x, y), the placement of its pad stack set, meets a
// prepared pour area (with `exceptNet`, one of another net) with its pad on
// the layer grown by its gap, or with its hole's opening (PinFrameOnLayer).
bool IsPinTouchingCopperAreas(int32_t stack, int32_t holeDiameter, int32_t x, int32_t y, int32_t layer,
                              int32_t exceptNet);
// Whether a filled rectangle (by its corners) or circle (by its frame) item
// meets a prepared pour area; with `exceptNet`, one of another net.
bool IsPadItemTouchingCopperAreas(const ItemRecord& pad, int32_t exceptNet = 0);
// The quadrilateral of four corners (x, y pairs).
bool IsQuadTouchingCopperAreas(const std::array<int32_t, 8>& corners);

}  // namespace layps
