// What the window asks of the item editor's edit states: the rubber band of
// the running state and the point markers. No edit state runs before the
// item editor's tools start one, so until then there is nothing to track.
#pragma once

#include <cstdint>

namespace layps {

// Rubber-band feedback of the current edit state at the last point (mode 0
// redraws it where it is).
void TrackRubberBand(int32_t mode);
// Sets or clears the reference point: mode 0 at the current point, 1 snapped
// to the grid, 2 typed in.
void ToggleReferencePoint(int32_t mode);
// Erases the point markers (-1 all of them).
void ClearPointMarkers(int32_t mode);
// The three tool point markers hidden (the reference point stays).
void HideToolPointMarkers();

}  // namespace layps
