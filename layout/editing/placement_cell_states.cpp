/*
 * Places and moves the lines and zones of the placement pattern, and shifts the pattern as a
 * whole. During a drag the item in the design itself follows the cursor, within the frame, and the
 * band draws it from there; the closing step then draws it into the view and marks it placed. The
 * end button is handled in the drag, which undoes the change and sets EndRequest, so the closing
 * step must not undo it again. A pattern shift instead collects an origin in PatternShiftState(),
 * and the lines marked as held move only at the closing step.
 */
#include "layout/editing/placement_cell_states.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/view_state.h"
#include "layout/editing/band_steps.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/item_edit.h"
#include "layout/editing/rubber_bands.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kBandMode = 0x24;
constexpr int32_t kSideOption = 0;
// The first of four consecutive option buttons, 2 to 5.
constexpr int32_t kFirstPatternOption = 2;
// Bound, in both directions, on the corners of the shifted frame.
constexpr int32_t kLimit = 220000000;
constexpr int32_t kEndButton = 10;

bool IsZoneState(int32_t state) { return state == kNewZoneState || state == kMoveZoneState; }
int32_t StateSymbol(int32_t state) { return IsZoneState(state) ? ZoneSymbolId() : GridSymbolId(); }

// The limits come in the order low x, low y, high x, high y, which the range tests and clamps
// below rely on.
std::array<int32_t, 4> Frame(int32_t selector) {
  std::array<int32_t, 4> f{};
  T_FrameTraceLines(-1, selector, f.data());
  return f;
}

// Every grid item with the mark `from` takes the mark `to`.
void Remark(int32_t from, int32_t to) {
  const int32_t items = S_SymbolItemArray(GridSymbolId());
  for (int32_t k = OA_SearchMask(items, 1, from); k >= 1; k = OA_SearchMask(items, k + 1, from))
    O_Mask(OA_Object(items, k), to, kCellMarkBits);
}

// The edited line or zone takes the point where the state allows it.
void Follow(int32_t state, int32_t x, int32_t y, const std::array<int32_t, 4>& f) {
  // This is the shared current record, so an accepted point changes it as well as the design. A
  // refused point returns before the write, and the item stays at its last accepted place.
  ItemRecord& r = CurrentItem();
  switch (state) {
    case kMoveRowState:
    case kNewRowState:
      // A row must lie strictly between the frame's edges; a point on an edge is refused.
      if (y <= f[1] || y >= f[3]) return;
      r.y = y;
      break;
    case kMoveColumnState:
    case kNewColumnState:
      if (x <= f[0] || x >= f[2]) return;
      r.x = x;
      break;
    case kNewZoneState:
      if (x <= f[0] || x >= f[2] || y <= f[1] || y >= f[3]) return;
      // The corner at r.x, r.y stays fixed, and shape1 and shape2 are the signed offsets to the
      // opposite corner.
      r.shape1 = x - r.x;
      r.shape2 = y - r.y;
      break;
    case kMoveZoneState: {
      // Both corners must stay inside, and the offsets may be negative, hence the minimum and
      // maximum. With a frame from 0 to 100 and shape1 of -30, x = 20 puts the other corner at -10
      // and is refused. The sums are made in 64 bits so they cannot overflow.
      const int64_t ox = int64_t{x} + r.shape1, oy = int64_t{y} + r.shape2;
      if (std::min<int64_t>(x, ox) < f[0] || std::max<int64_t>(x, ox) > f[2] ||
          std::min<int64_t>(y, oy) < f[1] || std::max<int64_t>(y, oy) > f[3])
        return;
      r.x = x;
      r.y = y;
      break;
    }
    default: return;
  }
  WriteSymbolItem(StateSymbol(state), ItemEditData().CurrentItem, r);
}

// The pattern's lines held for the shift move by the frame's displacement;
// those that would leave the frame are deleted.
void ShiftHeldLines() {
  const std::array<int32_t, 4> f = Frame(-1);
  const PatternShift& s = PatternShiftState();
  const int64_t dx = int64_t{s.origin[0]} - f[0], dy = int64_t{s.origin[1]} - f[1];
  const int32_t items = S_SymbolItemArray(GridSymbolId());
  // The search starts again at k itself: a deletion moves the next item into place k, so only the
  // branches that keep the item advance k.
  for (int32_t k = OA_SearchMask(items, 1, kCellShifted); k >= 1; k = OA_SearchMask(items, k, kCellShifted)) {
    const int32_t item = OA_Object(items, k);
    ItemRecord r;
    // A line has an extent in one direction only; an item with both is not a line of the pattern
    // and is passed over.
    if (I_ReadItem(item, r) == 0 || (r.shape1 != 0 && r.shape2 != 0)) {
      ++k;
      continue;
    }
    const bool column = r.shape1 == 0 && r.shape2 != 0;
    const int64_t at = column ? r.x + dx : r.y + dy;
    // With a frame from 0 to 100 and its origin taken to 70, a column at 40 would come to 110 and
    // is deleted. One that lands exactly on the edge is kept.
    if (at < (column ? f[0] : f[1]) || at > (column ? f[2] : f[3])) {
      OA_Delete(items, k);
      continue;
    }
    (column ? r.x : r.y) = static_cast<int32_t>(at);
    I_ChangeItemXY(item, r);
    O_Mask(item, kCellShown, kCellMarkBits);
    ++k;
  }
}

// The line or zone of a command of 211..216 as before the command: a new one
// deleted, a moved one put back.
void TakeBackCellItem(int32_t state) {
  const int32_t symbol = StateSymbol(state);
  const int32_t index = ItemEditData().CurrentItem;
  if (state == kNewRowState || state == kNewColumnState || state == kNewZoneState) {
    OA_Delete(S_SymbolItemArray(symbol), index);
  } else {
    // The shared record is restored together with the design, so both agree again.
    CurrentItem() = ItemEdit().savedItem;
    WriteSymbolItem(symbol, index, CurrentItem());
  }
}

}  // namespace

PatternShift& PatternShiftState() {
  static PatternShift shift;
  return shift;
}

int32_t GridSymbolId() { return SpecialSymbolId(kGridOffset); }
int32_t ZoneSymbolId() { return SpecialSymbolId(kZoneOffset); }

void ShowOption(int32_t index, bool visible, bool enabled) {
  if (WindowHooks().setOptionShown) WindowHooks().setOptionShown(index, visible, enabled);
}

void SnapIntoFrame(int32_t& x, int32_t& y, const std::array<int32_t, 4>& f) {
  // Snapping comes first, so the clamp has the last word: a point snapped to 105 in a frame ending
  // at 100 becomes 100, even if that is off the grid.
  SnapToGridPoint(x, y);
  x = std::clamp(x, f[0], f[2]);
  y = std::clamp(y, f[1], f[3]);
}

bool ReadCellItem(int32_t symbol, int32_t index) {
  // Starts as a failure, so success has to be reported. The current index changes only after a
  // successful read.
  int32_t error = 1;
  std::string text;
  ReadCurrentItem(error, symbol, index, text);
  if (error != 0) return false;
  ItemEditData().CurrentItem = index;
  return true;
}

void GiveBackPatternButtons(bool patternButtons) {
  ShowOption(kSideOption, true, true);
  // Zone commands give back the side option alone.
  if (!patternButtons) return;
  for (int32_t k = 0; k < 4; ++k) ShowOption(kFirstPatternOption + k, true, true);
}

void PreparePlacementCellState(int32_t state) {
  if (state == kShiftPatternState) {
    if (WindowHooks().redrawView) WindowHooks().redrawView();
    return;
  }
  // Only a moved item already stands in the view. It is erased and its shown mark cleared, so that
  // during the drag the band alone shows it.
  if (state != kMoveRowState && state != kMoveColumnState && state != kMoveZoneState) return;
  const int32_t symbol = StateSymbol(state);
  const int32_t index = ItemEditData().CurrentItem;
  // The window prepares the state after closing its view context.
  OpenView();
  EraseItemOrText(false, symbol, index);
  CloseView();
  O_Mask(S_SymbolItem(symbol, index), 0, kCellShown);
}

void EndPatternShift(bool restore) {
  PatternShift& s = PatternShiftState();
  if (s.originItem != 0) OA_Delete(S_SymbolItemArray(GridSymbolId()), s.originItem);
  // Zero means no origin item. A cancelled shift comes through here twice, from the drag and from
  // the closing step, and the second call then has nothing to delete.
  s.originItem = 0;
  // Without the restore the lines keep their held mark, by which ShiftHeldLines finds them.
  if (restore) Remark(kCellShifted, kCellShown);
}

void StepPlacementCellState(int32_t state) {
  const bool end = Command().EndRequest != 0;
  if (state == kShiftPatternState) {
    if (end) {
      EndPatternShift(true);
    } else {
      // The origin item has to go before the lines are shifted, since it is an entry of the same
      // item array.
      EndPatternShift(false);
      ShiftHeldLines();
    }
    GiveBackPatternButtons(true);
    if (WindowHooks().redrawView) WindowHooks().redrawView();
    return;
  }
  // A new item given up was already deleted during the drag, so its index no longer refers to it.
  // A moved one was put back and still has to be drawn.
  const bool removed = end && (state == kNewRowState || state == kNewColumnState || state == kNewZoneState);
  if (!removed) {
    const int32_t symbol = StateSymbol(state);
    const int32_t index = ItemEditData().CurrentItem;
    OpenView();
    DrawItemOrText(symbol, index);
    O_Mask(S_SymbolItem(symbol, index), kCellPlaced, kCellMarkBits);
    CloseView();
  }
  GiveBackPatternButtons(!IsZoneState(state));
}

void DragPatternCell(int32_t flags, int32_t x, int32_t y) {
  const int32_t state = Command().CommandState;
  const int32_t symbol = StateSymbol(state);
  const int32_t index = ItemEditData().CurrentItem;
  if (OptionDown(kEndButton)) {
    Command().EndRequest = -1;
    ReleaseOption(kEndButton);
    TakeBackCellItem(state);
    return;
  }
  if (!SnapBandPoint(flags, x, y)) return;
  Follow(state, x, y, Frame(1));
  RecordBand([&] {
    G_SetDrawMode(View().drawFlags | kBandMode);
    S_SetCompLocation(0, 0, 0, 0);
    // Drawn from the design, so at a refused point the item stays where it was while the crosshair
    // goes on.
    S_DrawItem(symbol, index);
    DrawCrosshair(BandFullCrosshair(), 0, x, y);
  });
  CloseView();
}

void DragPatternOrigin(int32_t flags, int32_t x, int32_t y) {
  if (OptionDown(kEndButton)) {
    Command().EndRequest = -1;
    ReleaseOption(kEndButton);
    EndPatternShift(true);
    return;
  }
  if (!SnapBandPoint(flags, x, y)) return;
  const std::array<int32_t, 4> f = Frame(-1);
  const int64_t w = std::abs(int64_t{f[0]} - f[2]), h = std::abs(int64_t{f[1]} - f[3]);
  // The origin is taken only if the whole frame placed there stays within the limit. For a frame
  // 1000 wide, x may reach 219999000; beyond that the last accepted origin stands.
  if (x + w <= kLimit && x >= -kLimit && y + h <= kLimit && y >= -kLimit) PatternShiftState().origin = {x, y};
  RecordBand([&] {
    G_SetDrawMode(View().drawFlags | kBandMode);
    S_SetCompLocation(0, 0, 0, 0);
    G_Rectangle(x, y, f[2] - f[0], f[3] - f[1], 0);
    DrawCrosshair(BandFullCrosshair(), 0, x, y);
  });
  CloseView();
}

}  // namespace layed
