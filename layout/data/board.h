// Design-level facts the editor keeps at hand: the board frame, the current
// schematic page, the special symbols of the current hierarchy, the default
// via pad stacks, and the via sandwiches with burying and unburying of vias.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace layed {

struct BoardFacts {
  int32_t boardOutlineExists = 0;       // -1 when the outline has a frame
  std::array<int32_t, 4> boardFrame{};  // x1, y1, x2, y2; all 0 without outline
  int32_t boardWidth = 0;
  int32_t boardHeight = 0;
  int32_t currentPage = 0;
  std::string currentPageName;
  int32_t pageWiringId = 0;  // -currentPage - 100
  // The kept ids of the special symbols, 0 when one could not be made.
  int32_t notesSymbol = 0;
  int32_t copperSymbol = 0;
  int32_t airgapMaskSymbol = 0;
  int32_t currentBoardSymbol = 0;  // the one the current edit mode works in
  std::string currentBoardSymbolName;
};
BoardFacts& Board();

struct ViaFacts {
  // Sandwich i is entry i: the distinct masks of the vias that are not
  // through vias, ascending; entry 0 unused.
  std::vector<int32_t> viaSpans{0};
  // Entry k = k when the design has pad stack k, else 0; entry 0 unused.
  std::array<int32_t, 8> viaPadStackTable{};
  int32_t viaPadStack = 0;  // the current via type
};
ViaFacts& Vias();

// The special symbols' ids of hierarchy h.
inline constexpr int32_t kNotesOffset = 200;       // "@BRDNOTES"
inline constexpr int32_t kDimensionsOffset = 300;  // "@BRDDIM"
inline constexpr int32_t kCopperOffset = 400;      // "@COPPAR"
inline constexpr int32_t kZoneOffset = 500;        // "ZoneSymbol"
inline constexpr int32_t kGridOffset = 600;        // "GridSymbol"
inline constexpr int32_t kPanelOffset = 700;       // "@PANDIM"
inline constexpr int32_t kAirgapMaskOffset = 800;  // "@AGAPMSK"
int32_t SpecialSymbolId(int32_t offset);

void UpdateBoardFrame();
void ReadCurrentPage(int32_t& x, int32_t& y);
void EnsureBoardSymbols();
void SelectBoardSymbol(int32_t kind);

void CollectViaSpans();
void DescribeViaSpan(int32_t index, std::string& text, int32_t& firstLayer, int32_t& lastLayer);
// -1 buries every via met by traces to the span of their layers, 0 makes
// every via a through via.
void BuryVias(int32_t buryFlag);
void EnsureDefaultViaPadstacks();

}  // namespace layed
