// The text bands: a picked text moved, turned or sized and written into the
// design at every move (states 23 on a text, 45, 65; the end button writes
// it back as picked), and the outline of a text block about to be placed
// (44, 54, 64).
#include <algorithm>
#include <cmath>
#include <string>

#include "frame/geometry.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/data/text_blocks.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/item_feedback.h"
#include "post/editor/text_tools.h"
#include "post/services/design_context.h"
#include "post/services/output_constants.h"

namespace layps {

namespace {

constexpr const char* kDegree = "\xB0";

// The point at `length` from (ox, oy) in the direction `degrees`.
std::pair<int32_t, int32_t> Along(double ox, double oy, double degrees, double length) {
  const double a = degrees * frame::DegToRad();
  return {RoundHalfEven(ox + length * std::cos(a)), RoundHalfEven(oy + length * std::sin(a))};
}

std::string TextEditReadout(const ItemRecord& t, double angle, bool withLayer) {
  std::string text = frame::GetMessageText("Text rot:", "991310") + rt::CStr(angle) + kDegree + " " +
                     frame::GetMessageText(" Height:", "99745") + BandLength(6.0 * t.shape2, true) +
                     frame::GetMessageText(" Width:", "991402") + BandLength(6.0 * t.shape1, true);
  if (withLayer)
    text += " " + frame::LayerTable()[static_cast<size_t>(layed::CurrentItem().layerByte & 31)].Name;
  return text;
}

}  // namespace

void TrackTextEdit(int16_t shift, int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  layed::ItemEditState& e = layed::ItemEdit();
  ItemRecord& t = e.currentText;
  const int32_t symbol = SpecialSymbols().edited, index = v.EditItemIndex;
  if (OptionDown(10)) {
    layed::Command().EndRequest = -1;
    t = e.savedText;
    SetOption(10, false);
    layed::WriteTextItem(symbol, index, t);
    return;
  }
  double a = t.rotation / 1000.0;
  const bool pointing = !OptionDown(0) && OptionDown(1);
  std::pair<int32_t, int32_t> cross{x, y};
  if (OptionDown(0)) {
    t.rotation = G_AngleAdj(RoundHalfEven((a + 90) * 1000));
    a = t.rotation / 1000.0;
    SetOption(0, false);
  } else if (pointing) {
    a = frame::GetVectorAngle(x - static_cast<double>(t.x), y - static_cast<double>(t.y));
    if (!SnapBandAngle(shift, a)) return;
    cross = Along(t.x, t.y, a,
                  frame::GetVectorLength(x - static_cast<double>(t.x), y - static_cast<double>(t.y)));
    // A text seen from the solder side stores its turn mirrored, in the
    // notes as in the dimensions.
    if (layed::SeenFromSolderSide(t.layerByte)) a = 360 - a;
    t.rotation = G_AngleAdj(RoundHalfEven(a * 1000));
  } else if (OptionDown(2)) {
    if (!SnapBandPoint(shift, x, y)) return;
    const double dx = x - static_cast<double>(t.x), dy = y - static_cast<double>(t.y);
    const double d = frame::GetVectorLength(dx, dy);
    const double w = (frame::GetVectorAngle(dx, dy) - a) * frame::DegToRad();
    t.shape2 = std::max(1, RoundHalfEven(std::abs(d * std::sin(w)) / 6));
    // A text without characters has no width to share: it keeps its own.
    const size_t characters = e.currentItemText.size();
    if (characters > 0)
      t.shape1 = std::max(1, RoundHalfEven(std::abs(d * std::cos(w)) / static_cast<double>(characters) / 6));
  } else if (OptionDown(3)) {
    const frame::TextSizeEntry& size = TextSizeRow(CurrentTextSize());
    t.shape1 = size.A;
    t.shape2 = size.B;
    t.width = size.C;
    SetOption(3, false);
  } else {
    if (!SnapBandPoint(shift, x, y)) return;
    t.x = x;
    t.y = y;
  }
  layed::WriteTextItem(symbol, index, t);
  RecordFeedback([&] {
    S_DrawItem(symbol, index);
    if (pointing) G_Line(cross.first, cross.second, t.x, t.y);
    layed::DrawCrosshair(v.FullScreenCross, 0, cross.first, cross.second);
  });
  EndViewDrawing();
  SetMessageLine(TextEditReadout(t, a, v.EditState == 65));
}

void TrackTextBlock(int16_t shift, int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  if (TakeBandEndButton()) return;
  const bool pointing = !OptionDown(0) && OptionDown(1);
  std::pair<int32_t, int32_t> cross{x, y};
  // Seen from the solder side the lines follow each other the other way
  // across (upward, unturned).
  const double across =
      layed::SeenFromSolderSide(NewTextBlockLayer()) ? -v.TextBlockHeight : v.TextBlockHeight;
  if (OptionDown(0)) {
    // A full turn shows 360 before it starts again at 90.
    v.TextAngle += 90;
    if (v.TextAngle > 360) v.TextAngle -= 360;
    SetOption(0, false);
  } else if (pointing) {
    const float dx = static_cast<float>(x - v.TextX), dy = static_cast<float>(y - v.TextY);
    double a = frame::GetVectorAngle(dx, dy);
    if (!SnapBandAngle(shift, a)) return;
    v.TextAngle = a;
    cross = Along(v.TextX, v.TextY, a, frame::GetVectorLength(dx, dy));
  } else {
    if (!SnapBandPoint(shift, x, y)) return;
    v.TextX = x;
    v.TextY = y;
    // The block stays inside the work area toward +x and across.
    if (v.TextX + v.TextBlockWidth > kCoordinateLimit)
      v.TextX = RoundHalfEven(kCoordinateLimit - v.TextBlockWidth);
    if (v.TextY + across < -kCoordinateLimit) v.TextY = RoundHalfEven(-across - kCoordinateLimit);
    if (v.TextY + across > kCoordinateLimit) v.TextY = RoundHalfEven(kCoordinateLimit - across);
  }
  RecordFeedback([&] {
    G_SetStyle(0);
    G_Rectangle(v.TextX, v.TextY, RoundHalfEven(v.TextBlockWidth), RoundHalfEven(across),
                G_AngleAdj(RoundHalfEven(v.TextAngle * 1000)));
    if (pointing) G_Line(cross.first, cross.second, v.TextX, v.TextY);
    layed::DrawCrosshair(v.FullScreenCross, 0, cross.first, cross.second);
  });
  EndViewDrawing();
  SetMessageLine(frame::GetMessageText("Text block rot:", "991307") + rt::CStr(v.TextAngle) + kDegree + " ");
}

}  // namespace layps
