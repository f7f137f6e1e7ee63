// Clearance error markers: the free layout texts that show the engine's
// errors on the checked layer, each linked to its error type (1..6).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/check.h"
#include "platform/kernel_records.h"

namespace layed {

// Markers carry these attribute bits: 2 marks a marker (every search uses
// it), 1 is the highlight the error menu sets and clears by type.
inline constexpr int32_t kMarkerMask = 2;
inline constexpr int32_t kMarkerAttributes = 3;

// The marker record of an error of `type` at (x, y) on `layer`, and its text
// (character 12, "Err" and the type with its sign position).
ItemRecord MarkerRecord(int32_t type, int32_t x, int32_t y, int32_t layer);
std::string MarkerText(int32_t type);

// Ticks the main window's error menu entry of a type; the main window sets it.
std::function<void(int32_t type)>& ErrorMenuTick();

// Reads the run's error file (after the engine returned a non-zero result
// for the layer) and adds one marker per error of a type above 0, ticking
// its type; a windowed check keeps an error within reach 2 of a window, at
// its own place or else at the first of its other places (the records after
// it with negated types) that lies there.
// While the engine measures pour copper against copper that the film opens
// (PourOpened), an error of touching copper is marked as too close.
// Sets stop after an engine failure and when a marker cannot be stored
// (CheckStatus -3); a layer with more than 100 errors keeps its first 100
// and the run goes on.
void ReadClearanceErrors(bool& stop, int32_t state, int32_t layer);

// The windows 1..n as the engine takes them (LayCheckInWindows): the places
// that ReadClearanceErrors keeps in each.
std::vector<CheckWindowRecord> ErrorWindows();

// Deletes every marker of every type and layer.
void DeleteClearanceMarkers();

}  // namespace layed
