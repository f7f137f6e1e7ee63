#include "layout/modes/texts_mode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "frame/dialog_routines.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/editor_links.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/text_blocks.h"
#include "layout/editing/command_state.h"
#include "layout/editing/text_command.h"
#include "layout/editing/window_calls.h"
#include "layout/modes/mode_window.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kTextsEditMode = 3;
constexpr int32_t kLayoutTexts = 0;      // the item services' symbol of the free texts
constexpr int32_t kLayoutTextOwner = 3;  // their owner kind
constexpr int32_t kTextLayerBits = 0x60;
constexpr int32_t kOtherSide = 0x1F;  // layer n becomes 31 - n
constexpr int32_t kPlaceBlockState = 6;
constexpr int32_t kMoveTextState = 7;

enum TextFunction {
  kNewBlock = 0,
  kMove = 1,
  kWidthAndGap = 2,
  kOtherSideOfBoard = 3,
  kLayer = 4,
  kEditLine = 5,
  kSize = 6,
  kDelete = 7
};

const frame::TextSizeEntry& CurrentTextSize() {
  return frame::Tables()
      .textSizeTable[static_cast<size_t>(16 + std::clamp(frame::Startup().textSize, 1, 15))];
}

// The text dialog, modal, with the editor published busy; true when it
// was accepted with some text.
bool AskForText() {
  frame::ShowCounted([] {
    if (Links().showTextDialog) Links().showTextDialog();
  });
  if (WindowHooks().restoreViewFromCopy) WindowHooks().restoreViewFromCopy();
  return !TextBlockText().empty() && TextCommand().accepted;
}

// The layout text at the point read as the current text; false when none.
bool PickText(int32_t x, int32_t y) {
  TextCommandState& t = TextCommand();
  int32_t error = 0;
  PickItem(error, kLayoutTexts, x, y, t.item);
  if (error != 0) return false;
  ReadCurrentItem(error, kLayoutTexts, t.item, t.itemText);
  return error == 0;
}

// Function 0: the block typed in the dialog follows the pointer (state 6).
void NewTextBlock() {
  TextCommandState& t = TextCommand();
  t.dialogMode = 0;
  const bool accepted = AskForText();
  // The size chosen in the dialog holds even after a Cancel.
  if (WindowHooks().showTextSize) WindowHooks().showTextSize();
  if (!accepted) return;
  const frame::TextSizeEntry& size = CurrentTextSize();
  int32_t error = 0;
  MeasureTextBlock(error, t.width, t.height, size.A, size.B);
  if (error != 0) return;
  t.angle = 0;
  EnterCommandState(kPlaceBlockState);
}

// Function 5: the picked line replaced by the dialog's lines, the first
// where the line stood. The old line goes only once the new ones are made.
void EditTextLine(int32_t x, int32_t y) {
  TextCommandState& t = TextCommand();
  if (!PickText(x, y)) return;
  TextBlockText() = t.itemText;
  t.dialogMode = -1;
  if (!AskForText()) return;
  const ItemRecord r = ItemEdit().currentText;
  int32_t error = 0;
  MeasureTextBlock(error, t.width, t.height, r.shape1, r.shape2);
  if (error != 0) return;
  int32_t size[2] = {0, 0};
  G_GetTextSize(r.shape1, r.shape2, 1, size);
  const double a = r.rotation / 1000.0;
  const double d = frame::Defaults().textLineGap + size[1];
  // One line step before the picked line, so that the first new line
  // stands where it stood.
  const std::array<double, 2> step = TextLineStep(r.layerByte, a, d);
  t.angle = a;
  t.anchor = {static_cast<int32_t>(std::nearbyint(r.x - step[0])),
              static_cast<int32_t>(std::nearbyint(r.y - step[1]))};
  int32_t ax = t.anchor[0], ay = t.anchor[1];
  OpenView();
  CreateTextBlock(error, kLayoutTextOwner, 0, ax, ay, r.shape1, r.shape2, r.width, r.gap, a, r.layerByte);
  if (error == 0) EraseItemOrText(true, kLayoutTexts, t.item);
  CloseView();
}

// Functions 1, 2, 3, 4 and 6 on the picked text.
void ChangeText(int32_t function, int32_t x, int32_t y) {
  if (!PickText(x, y)) return;
  const bool layerChosen =
      function == kLayer && WindowHooks().chooseLayer && WindowHooks().chooseLayer("Change Text Layer");
  if (function == kMove) {
    EnterCommandState(kMoveTextState);
    return;
  }
  const int32_t item = TextCommand().item;
  ItemRecord& r = ItemEdit().currentText;
  OpenView();
  EraseItemOrText(false, kLayoutTexts, item);
  switch (function) {
    case kWidthAndGap:
      r.width = CurrentWidth();
      r.gap = CurrentGap();
      break;
    case kOtherSideOfBoard: r.layerByte = static_cast<uint8_t>(r.layerByte ^ kOtherSide); break;
    case kLayer:
      if (layerChosen) r.layerByte = static_cast<uint8_t>(CurrentLayer() | kTextLayerBits);
      break;
    case kSize: {
      const frame::TextSizeEntry& size = CurrentTextSize();
      r.shape1 = size.A;
      r.shape2 = size.B;
      r.width = size.C;
      r.gap = CurrentGap();
      break;
    }
    default: break;
  }
  WriteTextItem(kLayoutTexts, item, r);
  DrawItemOrText(kLayoutTexts, item);
  CloseView();
}

// Function 7: the picked text deleted after the question.
void DeleteText(int32_t x, int32_t y) {
  int32_t error = 0, item = 0;
  PickItem(error, kLayoutTexts, x, y, item);
  if (error != 0 || !Confirm(frame::GetMessageText("Delete text?", "99530"))) return;
  OpenView();
  EraseItemOrText(true, kLayoutTexts, item);
  CloseView();
}

}  // namespace

void TextsModeClick(int32_t& x, int32_t& y) {
  const int32_t function = frame::ToolboxModes()[kTextsEditMode].SelectedFunction;
  switch (function) {
    case kNewBlock: NewTextBlock(); return;
    case kEditLine: EditTextLine(x, y); return;
    case kDelete: DeleteText(x, y); return;
    case kMove:
    case kWidthAndGap:
    case kOtherSideOfBoard:
    case kLayer:
    case kSize: ChangeText(function, x, y); return;
    default: return;
  }
}

}  // namespace layed
