// The command states of the Placement Patterns and Keep Off Zones modes: a
// pattern line or keep-off zone following the pointer (211..216) and a whole
// pattern shifted with a board-sized frame (217); entering them, their
// rubber bands (rubber_bands.h) and their final click.
#pragma once

#include <array>
#include <cstdint>

namespace layed {

// Links of the zone symbol's rectangles.
inline constexpr int32_t kZoneLinkComponentSide = 1;
inline constexpr int32_t kZoneLinkSolderSide = 2;
inline constexpr int32_t kBoardFramePrototypeLink = 3;

// Marks of pattern lines and zones: stored, shown, just placed, and held
// for a pattern shift.
inline constexpr int32_t kCellStored = 1;
inline constexpr int32_t kCellShown = 2;
inline constexpr int32_t kCellPlaced = 3;
inline constexpr int32_t kCellShifted = 4;
inline constexpr int32_t kCellMarkBits = 7;

// The layer byte of a shown line or zone of a side (2 or 29).
inline constexpr int32_t ShownLayerByte(int32_t sideLayer) { return 0x60 + sideLayer; }
// The row link of pattern 1..4 of a side; its column link is one more.
inline constexpr int32_t PatternRowLink(int32_t pattern, bool solderSide) {
  return solderSide ? 2 * pattern + 7 : 2 * pattern - 1;
}

inline constexpr int32_t kMoveRowState = 211;
inline constexpr int32_t kMoveColumnState = 212;
inline constexpr int32_t kNewRowState = 213;
inline constexpr int32_t kNewColumnState = 214;
inline constexpr int32_t kNewZoneState = 215;
inline constexpr int32_t kMoveZoneState = 216;
inline constexpr int32_t kShiftPatternState = 217;

// The pattern shift in progress: where the frame's lower-left corner is, and
// the index of the temporary frame rectangle in the grid symbol (0 none).
struct PatternShift {
  std::array<int32_t, 2> origin{};
  int32_t originItem = 0;
};
PatternShift& PatternShiftState();

int32_t GridSymbolId();
int32_t ZoneSymbolId();

// An option button shown or hidden, enabled or not.
void ShowOption(int32_t index, bool visible, bool enabled);
// The click that starts a new line or zone put on the snap grid, as the
// pointer that follows it is, and held within the frame (x1, y1, x2, y2).
void SnapIntoFrame(int32_t& x, int32_t& y, const std::array<int32_t, 4>& frame);
// Item `index` of the symbol read as the current item (with its saved
// copy); false when it cannot be read.
bool ReadCellItem(int32_t symbol, int32_t index);

// The option buttons back after a command of the two modes: the side button,
// and in the Placement Patterns mode the four pattern buttons visible and
// enabled.
void GiveBackPatternButtons(bool patternButtons);

// Entering a state: the moved line or zone erased and no longer shown; the
// pattern shift redraws the view without the lines it holds.
void PreparePlacementCellState(int32_t state);
// The final click of 211..217.
void StepPlacementCellState(int32_t state);
// The temporary frame deleted; with `restore` the held lines shown again.
// Safe to call when no shift is in progress.
void EndPatternShift(bool restore);

}  // namespace layed
