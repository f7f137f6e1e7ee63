// The post-processor's hold on the open design: the design and hierarchy,
// and the special symbols of the current hierarchy.
#pragma once

#include <cstdint>
#include <string>

namespace layps {

// Takes the open design, its name and current hierarchy into the frame's
// design record; without one, "Start Main Qarto32 Application" and the main
// window shuts down. The caller tests the handle.
void ReadCurrentDesign(int32_t& database);

enum class SpecialSymbol { kBoardNotes, kBoardDimensions, kCopperPour, kPanelDimensions, kAirgapMask };
// Its id for the current hierarchy h: -h-200, -h-300, -h-400, -h-700, -h-800.
int32_t SpecialSymbolId(SpecialSymbol s);
const char* SpecialSymbolName(SpecialSymbol s);

// The kept ids of the five special symbols (0 for one that could not be
// made) and the edited one.
struct SpecialSymbolIds {
  int32_t boardNotes = 0, boardDimensions = 0, copperPour = 0, panelDimensions = 0, airgapMask = 0;
  int32_t edited = 0;
  std::string editedName;
};
SpecialSymbolIds& SpecialSymbols();

// Makes sure the five exist for the current hierarchy and marks them (bit 2).
void EnsureSpecialSymbols();
// Kind 0 board dimensions, 1 panel dimensions, 2 airgap mask, 3 copper pour,
// 4 board notes becomes the edited symbol, created when missing (message 9
// when that fails); another kind keeps the previous one.
void SelectSpecialSymbol(int32_t kind);

}  // namespace layps
