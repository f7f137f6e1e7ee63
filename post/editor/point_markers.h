// The three point markers and the reference point of the post-processor's
// view, the typed coordinates that place them and the points the dimension
// tools take from the object under a click.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace layps {

// Draws marker n (3 the reference point) at its point in draw mode 4, or
// erases it with 6; the view's drawing is open.
void DrawPointMarker(int32_t n, int32_t drawMode);
// which 0: the marker of the first pressed option button 0..2 (all when
// none is pressed); any other value: all three. The reference point stays.
void ClearPointMarkers(int32_t which);
// Marker n placed at the point found by the snap kind (4 typed, 5 grid,
// 6 pin, 7 outline vertex, 8 nearest end, 9 centre, other: the point); x
// and y return the point used. Nothing changes when no point is found.
void PlacePointMarker(int32_t& x, int32_t& y, int32_t kind, int32_t n);
// Tool 0 of the item and dimension environments: option 3 clears the
// markers, options 0..2 choose the marker (0 when none), options 4..8 the
// snap kind 5..9 (10 when none).
void RunMarkerTool(int32_t& x, int32_t& y);
// A marker the window asked for, placed at a click of any tool but 0, the
// next marker then chosen; true when the click went to it. The request ends
// either way.
bool PlaceRequestedMarker(int32_t tool, int32_t& x, int32_t& y);
// The reference point cleared when set, else set at the last point: mode 0
// as it is, 1 snapped to the grid, 2 typed.
void ToggleReferencePoint(int32_t mode);
// The markers of the tools hidden when the environment changes; the
// environment switch's own issue decides what it does (nothing yet).
void HideToolPointMarkers();

// A typed answer "x,y[,D]" in the display unit as database units, D adding
// the board datum; nothing for fewer than two fields or a point beyond
// plus or minus 220,000,000.
std::optional<std::pair<int32_t, int32_t>> ReadTypedPoint(const std::string& answer);
// The three prompt lines of a typed point after `first` ("P1 X,Y (", ...).
std::string TypedPointPrompt(const std::string& first);

}  // namespace layps
