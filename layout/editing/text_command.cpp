/*
 * Carries out the clicks of the two layout text states: one creates a text block at the stored
 * anchor, using the startup text size, the linked trace gap and the band's angle, and the other
 * draws a moved text back. Both read the one state object shared through TextCommand(). A moved
 * text is erased on entry to its state and drawn again by the click, so the preparation has to
 * come first.
 */
#include "layout/editing/text_command.h"

#include <algorithm>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/editor_links.h"
#include "layout/data/items.h"
#include "layout/data/text_blocks.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/editing/window_calls.h"

namespace layed {

namespace {
constexpr int32_t kLayoutTexts = 3;  // owner kind of the free layout texts
constexpr int32_t kTextLayerBits = 0x60;
constexpr int32_t kTextBlockState = 6;
constexpr int32_t kTextMoveState = 7;
}  // namespace

TextCommandState& TextCommand() {
  static TextCommandState state;
  return state;
}

int32_t NewTextLayerByte() {
  return frame::Startup().currentLayers[View().layerSide != 0 ? 1 : 0] | kTextLayerBits;
}

void StepText(int32_t state) {
  TextCommandState& t = TextCommand();
  if (state == kTextBlockState) {
    if (Command().EndRequest == 0) {
      // The startup size is clamped to 1..15 before 16 is added, so entries 17 to 31 are used:
      // size 0 reads entry 17, size 40 entry 31.
      const frame::TextSizeEntry& size =
          frame::Tables()
              .textSizeTable[static_cast<size_t>(16 + std::clamp(frame::Startup().textSize, 1, 15))];
      const int32_t layerByte = NewTextLayerByte();
      // The band's turn is the way the lines run as seen; a text seen from
      // the solder side stores it mirrored.
      const double angle = SeenFromSolderSide(layerByte) ? 360.0 - t.angle : t.angle;
      int32_t error = 0, x = t.anchor[0], y = t.anchor[1];
      OpenView();
      CreateTextBlock(error, kLayoutTexts, 0, x, y, size.A, size.B, size.C, LinkedTraceGap(), angle,
                      layerByte);
      CloseView();
    }
    t.accepted = false;
  } else if (state == kTextMoveState) {
    OpenView();
    DrawItemOrText(0, t.item);
    CloseView();
  }
}

void PrepareTextState(int32_t state) {
  if (state == kTextMoveState) EraseItemOrText(false, 0, TextCommand().item);
}

}  // namespace layed
