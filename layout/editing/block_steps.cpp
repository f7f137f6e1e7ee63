#include "layout/editing/block_steps.h"

#include <array>
#include <cmath>
#include <functional>

#include "frame/error_table.h"
#include "frame/geometry.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/window_services.h"
#include "layout/data/trace_picking.h"
#include "layout/editing/block_operations.h"
#include "layout/editing/block_transforms.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/window_calls.h"
#include "layout/verify/check_window_link.h"
#include "layout/verify/check_windows.h"
#include "layout/verify/clearance_check.h"
#include "platform/kernel.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

namespace {

constexpr int32_t kSelected = 256;
constexpr int32_t kMoveMarks = 768;

int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

void Call(const std::function<void()>& f) {
  if (f) f();
}

bool OptionDown(int32_t i) { return WindowHooks().optionDown && WindowHooks().optionDown(i); }

// The box the band drew from AnchorPoint to the click: its snapped centre
// becomes AnchorPoint, the box the block the selections search.
void TakeBox() {
  CommandFlags& c = Command();
  const std::array<int32_t, 4>& b = c.SelectionBox;
  c.AnchorPoint = {Round(b[2] / 2.0 + b[0]), Round(b[3] / 2.0 + b[1])};
  int32_t unchanged = 0;
  SnapToGrid(unchanged, c.AnchorPoint[0], c.AnchorPoint[1]);
  c.BoxDiagonal = Round(frame::GetVectorLength(b[2], b[3]));
  c.LastBox = b;
  Picks().blockRectangle = b;
}

// The operation on the block; the view drawn anew when it touched anything.
void Apply(int32_t operation, int32_t kinds) {
  int32_t touched = 0;
  if (BlockOps().applyBlockOperation) BlockOps().applyBlockOperation(operation, kinds, touched);
  if (touched == 0) return;
  Call(WindowHooks().redrawView);
  Call(WindowHooks().refreshViewPort);
}

// State 50: the box is the area and the one window of the check, which
// answers "C50" when it is over; that answer sets EndRequest and steps
// again, which ends the command.
bool StepBlockCheck(int32_t x, int32_t y) {
  CommandFlags& c = Command();
  c.SelectionBox = {c.AnchorPoint[0], c.AnchorPoint[1], x - c.AnchorPoint[0], y - c.AnchorPoint[1]};
  const std::array<int32_t, 4>& b = c.SelectionBox;
  ClearanceCheckWindows().assign(1, {});
  StoreCheckSegment(0, b[0], b[1], b[2], b[3]);
  StoreCheckSegment(1, b[0], b[1], b[2], b[3]);
  const CheckWindowLink& link = CheckLink();
  if (link.drawAllTexts) link.drawAllTexts(6);
  if (link.enableView) link.enableView(false);
  SendCheckCommand(" ", "BlkChk");
  return true;
}

bool StepDelete() {
  if (!frame::AskYesNo(frame::GetMessageText("Delete Block", "99523"))) return false;
  int32_t kinds = 0;
  for (int32_t i = 0; i <= 4; ++i)
    if (OptionDown(i)) kinds += 1 << i;
  if (WindowHooks().setMessageLine)
    WindowHooks().setMessageLine(frame::GetMessageText("Deleting Block ... ", "1496"));
  Apply(kBlockDelete, kinds);
  return false;
}

// State 57: the block written to the chosen file, or in copy mode to the
// temporary file whose header is read back at once for the placement.
bool StepWrite() {
  BlockCommand& block = Block();
  if (block.BlockCopyMode != 0) {
    block.BlockFileName = BlockCopyFile();
  } else {
    int32_t cancelled = 1;
    if (BlockOps().askSaveBlockFile) BlockOps().askSaveBlockFile(cancelled, block.BlockFileName);
    if (cancelled != 0) return false;
  }
  rt::Screen().SetMousePointer(frame::kHourglass);
  int32_t kinds = 0;
  if (BlockOps().writeBlockFile) BlockOps().writeBlockFile(kinds);
  if (kinds != 0) ClearBlockSelection();
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
  if (block.BlockCopyMode == 0 || kinds == 0) return false;
  int32_t error = 1;
  if (BlockOps().readBlockFileHeader) BlockOps().readBlockFileHeader(error, block.BlockFileName);
  if (error != 0) return false;
  Command().CommandState = 58;
  return true;
}

// State 58: the block file placed at the point with the band's turn.
void StepLoad() {
  rt::Screen().SetMousePointer(frame::kHourglass);
  OM_MaskAll(DB_NetMap(), 0, kSelected);
  int32_t error = 0;
  if (BlockOps().loadBlockFile) BlockOps().loadBlockFile(error, OptionDown(8) ? -1 : 0);
  OM_MaskAll(DB_NetMap(), 0, kSelected);
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
  Call(WindowHooks().redrawView);
  Call(WindowHooks().refreshViewPort);
}

}  // namespace

BlockCommand& Block() {
  static BlockCommand block;
  return block;
}

BlockOperations& BlockOps() {
  static BlockOperations ops;
  return ops;
}

void ClearBlockSelection() {
  OM_MaskAll(DB_LayCompMap(), 0, kSelected);
  OM_MaskAll(DB_NetMap(), 0, kSelected);
  N_MaskAllNodes(0, kSelected);
  T_MaskAllRecords(0, kSelected);
  OA_MaskAll(DB_LayoutTextArray(), 0, kSelected);
  OM_MaskAll(DB_TraceMap(), 0, kMoveMarks);
  OM_MaskAll(DB_ViaMap(), 0, kMoveMarks);
}

std::string BlockCopyFile() { return frame::Settings().jobDir + "\\$LBCOPY$.$$$"; }

bool IsBlockState(int32_t state) { return state >= 50 && state <= 60; }

bool StepBlockState(int32_t state, int32_t x, int32_t y) {
  CommandFlags& c = Command();
  if (c.EndRequest != 0) return false;
  switch (state) {
    case 50: return StepBlockCheck(x, y);
    case 51: {
      TakeBox();
      // The block where it is, unturned, until the pointer or a turn moves
      // it; the box's corner direction stays for the turned band.
      BlockTransform& t = Transform();
      const double corner = t.CornerAngle;
      t = BlockTransform{};
      t.CornerAngle = corner;
      t.InsertionPoint = c.AnchorPoint;
      c.CommandState = 52;
      return true;
    }
    case 52: Apply(kBlockMove, kBlockAllKinds); return false;
    case 53: TakeBox(); return StepDelete();
    case 55:
    case 56:
      TakeBox();
      Block().LockMessage.clear();
      Apply(state == 55 ? kBlockLock : kBlockUnlock, kBlockComponents);
      // The end clears the message line: the last component's lock stays.
      EndCommand(state);
      if (!Block().LockMessage.empty()) SetMessage(Block().LockMessage);
      return true;
    case 57: TakeBox(); return StepWrite();
    case 58: StepLoad(); return false;
    case 60:
      TakeBox();
      if (BlockOps().editSelectedComponentsAsText) BlockOps().editSelectedComponentsAsText();
      return false;
    default: return false;
  }
}

}  // namespace layed
