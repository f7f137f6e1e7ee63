// The View menus that show one placement pattern of the component side or of
// the solder side outside the Placement Patterns and Keep Off Zones modes.
#include "frame/help.h"
#include "layout/editing/command_state.h"
#include "layout/modes/placement_cells.h"
#include "layout/window/laymain.h"
#include "layout/window/menu_item.h"

namespace layed {

namespace {

// Offers patterns 1 to 4 in one menu for the component side and one for the solder side, with a
// single pattern chosen across both. A click stores the choice in PlacementPatterns() and draws
// it; ViewPicture_Paint reads the same state to show the pattern again after a full redraw.
// CheckPatternMenu keeps the marks of both menus in step.
constexpr const char* kPatternTags[] = {"991020", "991022", "991024", "991026"};
const char* const kPatternCaptions[] = {"Pattern # 1", "Pattern # 2", "Pattern # 3", "Pattern # 4"};

}  // namespace

void LAYMAIN::ConnectPatternMenus() {
  SetMenuItem(M_PlCells, "Placement Cells ( CS )", "14176");
  SetMenuItem(M_SPlCells, "Placement Cells ( SS )", "14177");
  for (int16_t i = 1; i <= 4; ++i) {
    // Menu items count from 1 and the arrays from 0, so item 1 takes entry 0.
    SetMenuItem(M_PlcCellC(i), kPatternCaptions[i - 1], kPatternTags[i - 1]);
    SetMenuItem(M_PlcCells(i), kPatternCaptions[i - 1], kPatternTags[i - 1]);
  }
  SetMenuItem(M_PlcCellOff, "Patterns Off", "14174");
  SetMenuItem(M_PlcCellOffS, "Patterns Off", "14174");
  M_PlcCellC.On(&rt::Menu::Click, [this](int16_t i) { PatternMenu_Click(i, false); });
  M_PlcCells.On(&rt::Menu::Click, [this](int16_t i) { PatternMenu_Click(i, true); });
  M_PlcCellOff.Click.connect([this] { PatternsOff_Click(); });
  M_PlcCellOffS.Click.connect([this] { PatternsOff_Click(); });
}

// Marks at most one of the eight items; a pattern outside 1 to 4 clears them all, as
// PatternsOff_Click does with 99.
void LAYMAIN::CheckPatternMenu(int32_t pattern, bool solderSide) {
  for (int16_t i = 1; i <= 4; ++i) {
    M_PlcCellC(i).SetChecked(!solderSide && i == pattern);
    M_PlcCells(i).SetChecked(solderSide && i == pattern);
  }
}

void LAYMAIN::PatternMenu_Click(int16_t index, bool solderSide) {
  frame::SetMenuHelpContext(7, solderSide ? 9 : 8, 1, 0);
  const int32_t mode = Command().EditMode;
  // Modes 7 and 8 draw their own patterns, so the stored choice stays untouched.
  if (mode == 7 || mode == 8) return;
  PlacementPatternState& p = PlacementPatterns();
  p.menuPattern = index;
  p.shownPattern = index;
  p.shownPatternSolder = solderSide ? -1 : 0;
  CheckPatternMenu(index, solderSide);
  ShowPlacementCells(index, p.shownPatternSolder);
}

void LAYMAIN::PatternsOff_Click() {
  ResetPlacementCellsDisplay();
  CheckPatternMenu(99, false);
  RedrawView();
}

}  // namespace layed
