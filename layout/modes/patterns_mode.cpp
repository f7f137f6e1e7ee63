/*
 * Carries out a click in the view according to the function selected in the toolbox.
 * PatternsModeClick deals with the two dialog functions first; for the others FreezeButtons locks
 * the option buttons and writes the chosen side and row link into the shared placement state,
 * which NewLine and LineAt then read. A function that continues as a drag enters a command state
 * and leaves the buttons frozen. One that finishes at once or fails has them given back at the end
 * of the click.
 */
#include "layout/modes/patterns_mode.h"

#include <array>
#include <cstdlib>
#include <string>

#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "layout/automation/dialogs/plcparam.h"
#include "layout/automation/dialogs/pllgpara.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/trace_picking.h"
#include "layout/editing/item_edit.h"
#include "layout/editing/placement_cell_states.h"
#include "layout/modes/mode_window.h"
#include "layout/modes/pattern_generation.h"
#include "layout/modes/placement_cells.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kPatternsMode = 7;
// The order matters: PatternsModeClick tests 0 to 7 as one range of functions that need a pattern,
// with the two dialogs outside it.
constexpr int32_t kNewColumn = 0, kNewRow = 1, kMoveColumn = 2, kMoveRow = 3, kDeleteColumn = 4,
                  kDeleteRow = 5, kShift = 6, kPatternByComponent = 7, kGenerationDialog = 8,
                  kRotationDialog = 9;
constexpr int32_t kSideOption = 0, kFirstPatternOption = 2;

// The side button hidden, the pressed pattern button disabled and the
// others hidden while a function works; the pattern chosen, 0 (buttons given
// back) when none is pressed. The display state names the chosen pattern.
int32_t FreezeButtons() {
  ShowOption(kSideOption, false, true);
  int32_t pattern = 0;
  for (int32_t k = 0; k < 4; ++k) {
    // Only the first pressed button counts. With option 4 down, k is 2 and the pattern becomes 3,
    // while options 2, 3 and 5 are hidden.
    const bool pressed = pattern == 0 && OptionDown(kFirstPatternOption + k);
    if (pressed) pattern = k + 1;
    ShowOption(kFirstPatternOption + k, pressed, false);
  }
  if (pattern == 0) {
    GiveBackPatternButtons(true);
    return 0;
  }
  PlacementPatternState& p = PlacementPatterns();
  const bool solder = OptionDown(kSideOption);
  p.cellDisplaySide = solder ? 29 : 2;
  p.cellDisplayLink = PatternRowLink(pattern, solder);
  return pattern;
}

bool NewLine(bool row, int32_t x, int32_t y) {
  const PlacementPatternState& p = PlacementPatterns();
  const std::array<int32_t, 4> f = BoardFrame();
  SnapIntoFrame(x, y, f);
  const int32_t layerByte = ShownLayerByte(OptionDown(kSideOption) ? 29 : 2);
  // A column goes under the link after the row link, the pairing used for each pattern's lines.
  const int32_t index = AddPatternLine(row ? p.cellDisplayLink : p.cellDisplayLink + 1, row, row ? y : x, f,
                                       layerByte, kCellStored);
  if (index == 0 || !ReadCellItem(GridSymbolId(), index)) return false;
  // The line is made with the stored mark and then switched to kCellShifted, the mark ShiftPattern
  // also gives to the lines it holds.
  O_Mask(S_SymbolItem(GridSymbolId(), index), kCellShifted, kCellMarkBits);
  EnterCommandState(row ? kNewRowState : kNewColumnState);
  return true;
}

// The first line of the shown pattern under the point, a column or a row;
// 0 when none.
int32_t LineAt(bool column, int32_t x, int32_t y) {
  const int32_t link = PlacementPatterns().cellDisplayLink;
  const int32_t items = S_SymbolItemArray(GridSymbolId());
  const int32_t aperture = Picks().pickAperture;
  for (int32_t k = OA_Cover(items, 1, x, y, aperture); k > 0; k = OA_Cover(items, k + 1, x, y, aperture)) {
    ItemRecord r;
    // Both links of the shown pattern pass here; the zero extent below then tells a column (shape1
    // 0) from a row (shape2 0), as AddPatternLine sets them.
    if (I_ReadItem(OA_Object(items, k), r) == 0 || (r.link != link && r.link != link + 1)) continue;
    if (column ? r.shape1 == 0 : r.shape2 == 0) return k;
  }
  return 0;
}

// True means that a move has begun. A deletion is complete on return, so it gives false even when
// the line was erased, and the click handler then gives the buttons back.
bool PickLine(int32_t function, int32_t x, int32_t y) {
  const bool column = function == kMoveColumn || function == kDeleteColumn;
  const int32_t index = LineAt(column, x, y);
  if (index == 0) return false;
  if (function == kMoveColumn || function == kMoveRow) {
    if (!ReadCellItem(GridSymbolId(), index)) return false;
    EnterCommandState(column ? kMoveColumnState : kMoveRowState);
    return true;
  }
  if (Confirm(frame::GetMessageText("Delete Cell line ?", "99524"))) {
    OpenView();
    EraseItemOrText(true, GridSymbolId(), index);
    CloseView();
  }
  return false;
}

// The shown lines held for the shift and a board-sized frame to drag.
bool ShiftPattern() {
  const int32_t items = S_SymbolItemArray(GridSymbolId());
  // Marks change during the scan, but each search resumes at k + 1, so no line is skipped or
  // visited twice.
  for (int32_t k = OA_SearchMask(items, 1, kCellShown); k >= 1; k = OA_SearchMask(items, k + 1, kCellShown))
    O_Mask(OA_Object(items, k), kCellShifted, kCellMarkBits);
  const std::array<int32_t, 4> f = BoardFrame();
  PatternShift& s = PatternShiftState();
  s.origin = {f[0], f[1]};
  ItemRecord r;
  r.kind = KRN_ITEM_RECTANGLE;
  r.status = kCellStored;
  r.link = 1;
  r.x = f[0];
  r.y = f[1];
  r.layerByte = ShownLayerByte(2);
  r.width = 1;
  // The extents are taken as positive lengths: a frame from (0, 0) to (5000, 3000) gives 5000 and
  // 3000.
  r.shape1 = std::abs(f[0] - f[2]);
  r.shape2 = std::abs(f[1] - f[3]);
  const int32_t item = I_MakeItem(r);
  s.originItem = item == 0 ? 0 : OA_Add(items, item);
  if (s.originItem == 0) return false;
  EnterCommandState(kShiftPatternState);
  return true;
}

void Generate(int32_t x, int32_t y) {
  PlacementPatternState& p = PlacementPatterns();
  // Cleared first, so that a -1 at the end comes from this generation and not an earlier one. When
  // the user declines it stays 0 and the view is not redrawn.
  p.patternCreated = 0;
  int32_t entry = 0;
  const int32_t id = L_CoverComponent(x, y, Picks().pickAperture, entry);
  LayoutComponentRecord r;
  if (id == 0 || L_ReadComponent(id, r) == 0) return;
  const std::string name = r.name == nullptr ? "" : r.name;
  if (Confirm(frame::GetMessageText("Pattern by ", "991032") + name)) GeneratePatternFromComponent(id);
  if (p.patternCreated == -1 && WindowHooks().redrawView) WindowHooks().redrawView();
}

}  // namespace

void PatternsModeClick(int32_t& x, int32_t& y) {
  const int32_t function = frame::ToolboxModes()[kPatternsMode].SelectedFunction;
  if (function == kGenerationDialog || function == kRotationDialog) {
    if (WindowHooks().takeViewCopy) WindowHooks().takeViewCopy();
    if (function == kGenerationDialog) {
      ShowPatternGenerationDialog();
    } else {
      ShowPatternRotationDialog();
    }
    // The selection moves off the dialog function, so the next click works on a component instead
    // of opening the dialog again.
    PressFunction(kPatternByComponent);
    return;
  }
  // FreezeButtons comes last, so a function out of range leaves the buttons untouched. When it
  // returns 0 it has already given them back, so returning here is enough.
  if (function < kNewColumn || function > kPatternByComponent || FreezeButtons() == 0) return;
  bool entered = false;
  switch (function) {
    case kNewColumn:
    case kNewRow: entered = NewLine(function == kNewRow, x, y); break;
    case kMoveColumn:
    case kMoveRow:
    case kDeleteColumn:
    case kDeleteRow: entered = PickLine(function, x, y); break;
    case kShift: entered = ShiftPattern(); break;
    default: Generate(x, y); break;
  }
  if (!entered) GiveBackPatternButtons(true);
}

}  // namespace layed
