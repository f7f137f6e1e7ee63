// The placement engine QRTLPLC32: places the layout components of the open
// design inside the board outline, reading and moving them through the
// kernel.
//
// One run is: PLCDLL_SetParameters, PLCDLL_DBaseOpen, PLCDLL_PlaceLocked,
// PLCDLL_PlaceFirstComponent, PLCDLL_PlaceNextComponent (which places every
// remaining component), PLCDLL_GetErrorCode, and PLCDLL_DBaseClose at the
// end of every run. A call returns non-zero on success; after a failure
// PLCDLL_GetErrorFunction names the call that failed and PLCDLL_GetErrorCode
// says why. Locked components (status 32) stay where they are and are kept
// clear of; keep-off zones of the zone symbol (rectangles, link 1 on the
// component side, 2 on the solder side) are kept clear of by the components
// of their side. Components keep their rotation and side. A component that
// finds no room stays where it stood while the others are still placed, and
// the run ends with PLC_CANNOT_COMPLETE. While it places,
// the engine draws each placed component into the kernel's open drawing
// context, if any.
#pragma once

#include <cstdint>

// Fifteen signed 32-bit words, lengths in database units.
struct PlacementParameterRecord {
  int32_t clearanceX = 0;          // between components, by x
  int32_t clearanceY = 0;          // between components, by y
  int32_t boardEdgeClearance = 0;  // to the board outline
  int32_t gridSymbolId = 0;        // "GridSymbol": pattern cell lines and prefixes
  int32_t zoneSymbolId = 0;        // "ZoneSymbol": keep-off zones
  int32_t padPitch = 0;
  int32_t noRotateComponentSide[4] = {};  // patterns 1..4: 1 "No rotate", 0 "Rotate"
  int32_t noRotateSolderSide[4] = {};
  int32_t alignment = 0;  // the step of the positions tried
};
static_assert(sizeof(PlacementParameterRecord) == 15 * sizeof(int32_t));

// The calls, numbered for PLCDLL_GetErrorFunction.
inline constexpr int32_t PLC_FN_SET_PARAMETERS = 1;
inline constexpr int32_t PLC_FN_DBASE_OPEN = 2;
inline constexpr int32_t PLC_FN_PLACE_LOCKED = 3;
inline constexpr int32_t PLC_FN_PLACE_FIRST = 4;
inline constexpr int32_t PLC_FN_PLACE_NEXT = 5;

// Result codes of PLCDLL_GetErrorCode.
inline constexpr int32_t PLC_OK = 0;                     // no failure, run not finished
inline constexpr int32_t PLC_BAD_PARAMETERS = 1;         // a length out of 0..2,540,000, alignment below 1
inline constexpr int32_t PLC_NO_DESIGN = 2;              // no design open
inline constexpr int32_t PLC_OUT_OF_ORDER = 3;           // a call out of the run's order
inline constexpr int32_t PLC_NO_OUTLINE = 4;             // the board outline is missing or not closed
inline constexpr int32_t PLC_CANNOT_COMPLETE = 11;       // a component found no room
inline constexpr int32_t PLC_FINISHED = 21;              // every component placed
inline constexpr int32_t PLC_NO_COMPONENT = 28;          // nothing to place
inline constexpr int32_t PLC_COMPONENT_UNREADABLE = 29;  // a component vanished or cannot be moved

extern "C" {
int32_t PLCDLL_SetParameters(const PlacementParameterRecord& record);
int32_t PLCDLL_DBaseOpen();
int32_t PLCDLL_PlaceLocked();
int32_t PLCDLL_PlaceFirstComponent();
int32_t PLCDLL_PlaceNextComponent();
int32_t PLCDLL_GetErrorCode();
int32_t PLCDLL_GetErrorFunction();
int32_t PLCDLL_DBaseClose();
}
