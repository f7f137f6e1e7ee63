/*
 * Turns an idle click in edit mode 5 into the start of the command picked in the toolbox.
 * BlockModeClick stores the point in the shared AnchorPoint before it looks at the function, since
 * the steps that follow take their place from there. Most functions then just enter a command
 * state. The states' steps reach the block code through the BlockOps table, which
 * InstallBlockOperations fills, so it has to run before a state uses that table.
 */
#include "layout/modes/block_mode.h"

#include "frame/menu_profile.h"
#include "layout/editing/block_operations.h"
#include "layout/editing/block_transforms.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/mode_operations.h"
#include "layout/editing/window_calls.h"
#include "layout/modes/block_files.h"
#include "layout/modes/block_operation.h"
#include "layout/modes/component_list.h"
#include "layout/verify/check_window_link.h"
#include "layout/verify/clearance_check.h"

namespace layed {

namespace {

constexpr int32_t kBlockEditMode = 5;

// Matched against the toolbox's SelectedFunction. The value 7 has no case, so a click with it
// selected does nothing beyond setting AnchorPoint.
enum BlockFunction {
  kCheck = 0,
  kMoveBlock = 1,
  kComponentsAsText = 2,
  kGroupMove = 3,
  kDelete = 4,
  kLock = 5,
  kUnlock = 6,
  kCopy = 8,
  kSave = 9,
  kLoad = 10
};
enum BlockState { kCheckState = 50, kMoveState = 51, kDeleteState = 53, kLockState = 55, kUnlockState = 56 };
constexpr int32_t kWriteState = 57, kPlaceState = 58, kTextState = 60;
constexpr int32_t kGroupState = 15, kGroupBoxState = 16;

// Function 0 with option 0: the whole board checked at once.
void CheckWholeBoard() {
  // Both hooks are optional and tested before the call; the check command is sent even when
  // neither is set.
  const CheckWindowLink& link = CheckLink();
  if (link.drawAllTexts) link.drawAllTexts(6);
  if (link.enableView) link.enableView(false);
  SendCheckCommand(" ", "BrdChk");
}

// Function 3: the first pick starts a new group (or with option 2 a box
// selects it); later picks add or drop members, then the vector's points.
void GroupMoveClick(int32_t x, int32_t y) {
  EditingObjects& o = Current();
  ReleaseOption(0);
  int32_t error = 0;
  switch (o.ComponentSelectionStep) {
    case 0:
      if (OptionDown(2)) {
        EnterCommandState(kGroupBoxState);
        return;
      }
      // Emptied only when a pick starts a new group. If that pick fails, the step stays 0 and the
      // next click starts afresh.
      o.ComponentGroupList.clear();
      MoveComponentSelection(error, 1, x, y);
      if (error != 0) return;
      o.ComponentSelectionStep = 1;
      EnterCommandState(kGroupState);
      return;
    case 1:
    case 2:
      MoveComponentSelection(error, o.ComponentSelectionStep, x, y);
      EnterCommandState(kGroupState);
      return;
    default: return;
  }
}

// Function 10: the chosen block file's header read, then its placement.
void LoadClick() {
  BlockCommand& block = Block();
  // A copy leaves this at -1, so it is reset before a file is placed.
  block.BlockCopyMode = 0;
  int32_t cancelled = 0;
  AskOpenBlockFile(cancelled, block.BlockFileName);
  if (cancelled != 0) return;
  int32_t error = 0;
  // The header places the block's box around AnchorPoint, which the click has already set. A
  // refused header enters no state.
  ReadBlockFileHeader(error, block.BlockFileName);
  if (error == 0) EnterCommandState(kPlaceState);
}

}  // namespace

void BlockModeClick(int32_t& x, int32_t& y) {
  CommandFlags& c = Command();
  c.AnchorPoint = {x, y};
  int32_t unchanged = 0;
  // Only AnchorPoint is snapped; x and y keep the raw click, which the group move's picking needs.
  SnapToGrid(unchanged, c.AnchorPoint[0], c.AnchorPoint[1]);
  switch (frame::ToolboxModes()[kBlockEditMode].SelectedFunction) {
    case kCheck:
      if (OptionDown(0)) {
        CheckWholeBoard();
      } else {
        // The box check starts from the raw click, so the snapped point is overwritten.
        c.AnchorPoint = {x, y};
        EnterCommandState(kCheckState);
      }
      return;
    case kMoveBlock: EnterCommandState(kMoveState); return;
    case kComponentsAsText: EnterCommandState(kTextState); return;
    case kGroupMove: GroupMoveClick(x, y); return;
    case kDelete: EnterCommandState(kDeleteState); return;
    case kLock: EnterCommandState(kLockState); return;
    case kUnlock: EnterCommandState(kUnlockState); return;
    case kCopy:
    case kSave:
      // Copy and save share one write state and differ only in this flag: -1 for copy, 0 for save.
      Block().BlockCopyMode = frame::ToolboxModes()[kBlockEditMode].SelectedFunction == kCopy ? -1 : 0;
      EnterCommandState(kWriteState);
      return;
    case kLoad: LoadClick(); return;
    default: return;
  }
}

void InstallBlockOperations() {
  BlockOperations& ops = BlockOps();
  ops.applyBlockOperation = ApplyBlockOperation;
  ops.writeBlockFile = WriteBlockFile;
  ops.readBlockFileHeader = ReadBlockFileHeader;
  ops.loadBlockFile = LoadBlockFile;
  ops.askSaveBlockFile = AskSaveBlockFile;
  ops.editSelectedComponentsAsText = EditSelectedComponentsAsText;
}

}  // namespace layed
