// The rubber bands of the Texts mode: a picked layout text follows the
// cursor, turns and is sized, changed in the design at once (the end button
// puts back the text as it was read); a new text block's outline follows the
// cursor and turns, kept for the click that creates it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "frame/geometry.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/item_groups.h"
#include "layout/data/text_blocks.h"
#include "layout/data/view_state.h"
#include "layout/editing/band_steps.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/rubber_bands.h"
#include "layout/editing/text_command.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kBandMode = 0x24;
constexpr int32_t kWorld = 220000000;
constexpr int32_t kMirroredLayers = 15;  // layers above it are seen from the solder side

enum TextOption { kTurn = 0, kTurnByPointing = 1, kSizeByPointing = 2, kDefaultSize = 3 };

int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

bool TakeEnd() {
  TakeEndButtonPress();
  return Command().EndRequest != 0;
}

}  // namespace

void DragText(int32_t flags, int32_t x, int32_t y) {
  TextCommandState& command = TextCommand();
  ItemRecord& t = ItemEdit().currentText;
  if (TakeEnd()) {
    t = ItemEdit().savedText;
    WriteTextItem(0, command.item, t);
    return;
  }
  const bool pointing = OptionDown(kTurnByPointing);
  std::array<int32_t, 2> cross{x, y};
  if (OptionDown(kTurn)) {
    t.rotation = ToThousandths(t.rotation / 1000.0 + 45.0);
    ReleaseOption(kTurn);
  } else if (pointing) {
    double angle = frame::GetVectorAngle(x - static_cast<double>(t.x), y - static_cast<double>(t.y));
    if (!SnapBandAngle(flags, angle)) return;
    // A text seen from the solder side stores its turn mirrored; the
    // pointer line still shows the direction pointed at.
    t.rotation = ToThousandths((t.layerByte & 31) > kMirroredLayers ? 360.0 - angle : angle);
    cross = PointAlong(t.x, t.y, angle,
                       frame::GetVectorLength(x - static_cast<double>(t.x), y - static_cast<double>(t.y)));
  } else if (OptionDown(kSizeByPointing)) {
    if (!SnapBandPoint(flags, cross[0], cross[1])) return;
    const double dx = cross[0] - static_cast<double>(t.x), dy = cross[1] - static_cast<double>(t.y);
    const double turn = (frame::GetVectorAngle(dx, dy) - t.rotation / 1000.0) * frame::DegToRad();
    const double length = frame::GetVectorLength(dx, dy);
    // The width is shared by the text's characters, at least one.
    const double characters = static_cast<double>(std::max<size_t>(1, command.itemText.size()));
    t.shape2 = std::max(1, Round(std::abs(std::sin(turn) * length) / 6.0));
    t.shape1 = std::max(1, Round(std::abs(std::cos(turn) * length) / characters / 6.0));
  } else if (OptionDown(kDefaultSize)) {
    const frame::TextSizeEntry& size =
        frame::Tables().textSizeTable[static_cast<size_t>(16 + std::clamp(frame::Startup().textSize, 1, 15))];
    t.shape1 = size.A;
    t.shape2 = size.B;
    t.width = size.C;
    ReleaseOption(kDefaultSize);
  } else {
    if (!SnapBandPoint(flags, cross[0], cross[1])) return;
    t.x = cross[0];
    t.y = cross[1];
  }
  WriteTextItem(0, command.item, t);
  RecordBand([&] {
    G_SetDrawMode(View().drawFlags | kBandMode);
    T_DrawLayoutText(command.item);
    if (pointing) G_Line(t.x, t.y, cross[0], cross[1]);
    DrawCrosshair(BandFullCrosshair(), 0, cross[0], cross[1]);
  });
  FinishBand(frame::GetMessageText("Text rot:", "991310") + frame::FormatAngle(t.rotation) +
             frame::GetMessageText(" height:", "99745") + frame::FormatLength(6.0 * t.shape2) +
             frame::GetMessageText(" width:", "991402") + frame::FormatLength(6.0 * t.shape1) +
             frame::GetMessageText(" Layer:", "1416") + frame::LayerTable()[t.layerByte & 31].Name +
             frame::GetMessageText(" lsize=", "991219") + frame::FormatLength(t.width));
}

void DragTextBlock(int32_t flags, int32_t x, int32_t y) {
  TextCommandState& b = TextCommand();
  if (TakeEnd()) return;
  const bool pointing = OptionDown(kTurnByPointing);
  std::array<int32_t, 2> cross{x, y};
  // Seen from the solder side the lines follow each other the other way
  // across (upward, unturned).
  const double across = SeenFromSolderSide(NewTextLayerByte()) ? -b.height : b.height;
  if (OptionDown(kTurn)) {
    // A full turn shows 360 before it starts again at 90.
    b.angle += 90.0;
    if (b.angle > 360.0) b.angle -= 360.0;
    ReleaseOption(kTurn);
  } else if (pointing) {
    const float dx = static_cast<float>(x - b.anchor[0]), dy = static_cast<float>(y - b.anchor[1]);
    double angle = frame::GetVectorAngle(dx, dy);
    if (!SnapBandAngle(flags, angle)) return;
    b.angle = angle;
    cross = PointAlong(b.anchor[0], b.anchor[1], angle, frame::GetVectorLength(dx, dy));
  } else {
    if (!SnapBandPoint(flags, cross[0], cross[1])) return;
    b.anchor = cross;
    // The block stays inside the work area toward +x and across.
    if (b.anchor[0] + b.width > kWorld) b.anchor[0] = Round(kWorld - b.width);
    if (b.anchor[1] + across < -kWorld) b.anchor[1] = Round(-kWorld - across);
    if (b.anchor[1] + across > kWorld) b.anchor[1] = Round(kWorld - across);
  }
  RecordBand([&] {
    G_SetDrawMode(View().drawFlags | kBandMode);
    G_Rectangle(b.anchor[0], b.anchor[1], Round(b.width), Round(across), ToThousandths(b.angle));
    if (pointing) G_Line(cross[0], cross[1], b.anchor[0], b.anchor[1]);
    DrawCrosshair(BandFullCrosshair(), 0, cross[0], cross[1]);
  });
  FinishBand(frame::GetMessageText("Text block rot:", "991307") +
             rt::Format(b.angle, frame::Formats().angleFormat) + "\xB0");
}

}  // namespace layed
