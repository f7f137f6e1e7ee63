// The rubber bands of the block commands: the box opened from AnchorPoint,
// and the block moved, turned (and for graphic items scaled and mirrored)
// to its new place. They change nothing in the design; the box and the
// transform they leave are what the state step applies at the click.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "frame/display_unit.h"
#include "frame/geometry.h"
#include "frame/input_box.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/text_routines.h"
#include "layout/data/editor_options.h"
#include "layout/data/view_state.h"
#include "layout/editing/block_transforms.h"
#include "layout/editing/command_state.h"
#include "layout/editing/copper_items.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/item_edit.h"
#include "layout/editing/rubber_bands.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

constexpr int32_t kBandMode = 0x24;
constexpr int32_t kNoSnap = 1;
const char kDegree[] = "\xB0";

enum BlockOption { kTurn = 0, kTurnByPointing = 1, kAskScale = 6, kMirrorInX = 7, kMirrorInY = 8 };
constexpr int32_t kHatchBoxState = 72;
// The kinds of the two bands.
[[maybe_unused]] constexpr int32_t kBox = 1, kMove = 2, kPlacement = 3;

int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
double BelowFullTurn(double degrees) { return degrees >= 360 ? degrees - 360 : degrees; }

void Record(const std::function<void()>& draw) {
  if (WindowHooks().recordPrompt) WindowHooks().recordPrompt(draw, false);
}

// An 8-pixel square centred on the point.
void Square(double x, double y) {
  const int32_t p = View().viewZoom;
  G_Rectangle(Round(x) - 4 * p, Round(y) - 4 * p, 8 * p, 8 * p, 0);
}

bool EndButtonDown() { return WindowHooks().endButtonDown && WindowHooks().endButtonDown(); }
void ReleaseEnd() {
  if (WindowHooks().releaseEndButton) WindowHooks().releaseEndButton();
}

// The point of view marker `index` when it is set.
std::optional<std::array<int32_t, 2>> Marker(int32_t index) {
  const layed::Marker& m = Options().markers[static_cast<size_t>(index)];
  if (m.set == 0) return std::nullopt;
  return std::array<int32_t, 2>{m.x, m.y};
}

bool TakeEnd() {
  TakeEndButtonPress();
  return Command().EndRequest != 0;
}

// Kind 1 of both bands: the box from AnchorPoint to the point, the
// transform started afresh; `extra` draws more into the same overlay.
void DragBox(int32_t flags, int32_t x, int32_t y, const std::function<void()>& extra = {}) {
  CommandFlags& c = Command();
  BlockTransform& t = Transform();
  if (!SnapBandPoint(flags, x, y)) return;
  c.SelectionBox = {x, y, c.AnchorPoint[0] - x, c.AnchorPoint[1] - y};
  const std::array<int32_t, 4>& b = c.SelectionBox;
  t.TransformAngle = 0;
  t.InsertionPoint = {Round(b[0] + b[2] / 2.0), Round(b[1] + b[3] / 2.0)};
  t.CornerAngle =
      BelowFullTurn(frame::GetVectorAngle(b[0] - t.InsertionPoint[0], b[1] - t.InsertionPoint[1]));
  Record([&] {
    G_SetDrawMode(View().drawFlags | kBandMode);
    G_SetWidth(1);
    G_SetStyle(0);
    Square(b[0], b[1]);
    G_Rectangle(b[0], b[1], b[2], b[3], 0);
    if (extra) extra();
  });
  CloseView();
  SetMessage(frame::GetMessageText("Block: ", "99248") + frame::LengthNumber(std::abs(b[2])) + " x" +
             frame::FormatLength(std::abs(b[3])));
}

// Options 7 and 8 set the mirror flags while down (a change redraws at
// once); option 6 asks for the scale.
void TakeScaleOptions(int32_t& flags) {
  BlockTransform& t = Transform();
  for (const auto& [option, mirror] :
       {std::pair{kMirrorInX, &BlockTransform::MirrorX}, std::pair{kMirrorInY, &BlockTransform::MirrorY}}) {
    const int32_t value = OptionDown(option) ? -1 : 0;
    if (t.*mirror == value) continue;
    t.*mirror = value;
    flags = 1;
  }
  if (!OptionDown(kAskScale)) return;
  const std::string shown =
      rt::Format(t.TransformScale, frame::Formats().unitFormat[frame::DisplayUnitIndex()]);
  const std::string answer =
      frame::ShowInputBox(frame::GetMessageText("Scale Block by:", "991146"), "", shown);
  const double scale = frame::ValLocale(answer);
  if (scale > 0 && scale <= 10) {
    t.TransformScale = scale;
  } else {
    rt::Beep();
  }
  ReleaseOption(kAskScale);
  flags = 1;
}

// Kinds 2 and 3 of DragBlockVector, kind 2 of DragBlockScale (`scaled`).
void DragMove(int32_t flags, int32_t x, int32_t y, int32_t kind, bool scaled) {
  CommandFlags& c = Command();
  BlockTransform& t = Transform();
  if (scaled) TakeScaleOptions(flags);
  std::array<int32_t, 2> centre = t.InsertionPoint;
  bool pointing = false;
  std::array<int32_t, 2> pointerEnd{};
  if (OptionDown(kTurn)) {
    t.TransformAngle = BelowFullTurn(t.TransformAngle + 90);
    ReleaseOption(kTurn);
  } else if (OptionDown(kTurnByPointing)) {
    double a = frame::GetVectorAngle(x - t.InsertionPoint[0], y - t.InsertionPoint[1]);
    if ((flags & kNoSnap) == 0) {
      int32_t unchanged = 0;
      SnapAngle(unchanged, a);
      if (unchanged != 0) {
        CloseView();
        return;
      }
    }
    t.TransformAngle = BelowFullTurn(a);
    const double r = frame::GetVectorLength(x - t.InsertionPoint[0], y - t.InsertionPoint[1]);
    const double rad = t.TransformAngle * frame::DegToRad();
    pointerEnd = {Round(t.InsertionPoint[0] + r * std::cos(rad)),
                  Round(t.InsertionPoint[1] + r * std::sin(rad))};
    pointing = true;
  } else {
    // Markers 0 and 1 placed beforehand give the vector exactly; marker 0
    // alone centres a moved block on it.
    const auto m0 = Marker(0), m1 = Marker(1);
    if (m0 && m1) {
      centre = {c.AnchorPoint[0] + (*m1)[0] - (*m0)[0], c.AnchorPoint[1] + (*m1)[1] - (*m0)[1]};
    } else if (m0 && kind == kMove) {
      centre = *m0;
    } else {
      if (!SnapBandPoint(flags, x, y)) return;
      // The block's centre is a grid point, also in the unsnapped drawing
      // right after the state was entered (only Shift keeps it off the grid).
      if ((flags & kNoSnap) == 0 || c.NoSnapOnce != 0) SnapToGridPoint(x, y);
      centre = {x, y};
    }
  }
  const double s = scaled ? t.TransformScale : 1;
  const std::array<int32_t, 4>& b = c.SelectionBox;
  t.InsertionPoint = centre;
  t.MoveVector = {centre[0] - c.AnchorPoint[0], centre[1] - c.AnchorPoint[1]};
  double cornerX = centre[0] - b[2] * s / 2, cornerY = centre[1] - b[3] * s / 2;
  if (t.TransformAngle != 0) {
    const double r = frame::GetVectorLength(b[2] / 2.0, b[3] / 2.0) * s;
    const double rad = (t.CornerAngle + t.TransformAngle) * frame::DegToRad();
    cornerX = centre[0] + r * std::cos(rad);
    cornerY = centre[1] + r * std::sin(rad);
  }
  const int32_t p = View().viewZoom;
  Record([&] {
    G_SetDrawMode(View().drawFlags | kBandMode);
    G_SetWidth(1);
    G_SetStyle(0);
    G_Rectangle(Round(cornerX), Round(cornerY), Round(b[2] * s), Round(b[3] * s),
                G_AngleAdj(Round(t.TransformAngle * 1000)));
    if (kind == kMove) G_Circle(c.AnchorPoint[0], c.AnchorPoint[1], 8 * p);
    Square(centre[0], centre[1]);
    if (kind == kMove)
      G_Line(c.AnchorPoint[0], c.AnchorPoint[1], c.AnchorPoint[0] + t.MoveVector[0],
             c.AnchorPoint[1] + t.MoveVector[1]);
    if (pointing) G_Line(pointerEnd[0], pointerEnd[1], t.InsertionPoint[0], t.InsertionPoint[1]);
    if (!scaled) return;
    // The mirror axes through the centre along the turned box's sides.
    const auto axis = [&](int32_t style, double degrees, double length) {
      G_SetStyle(style);
      const double rad = degrees * frame::DegToRad();
      const double dx = length / 2 * std::cos(rad), dy = length / 2 * std::sin(rad);
      G_Line(Round(centre[0] - dx), Round(centre[1] - dy), Round(centre[0] + dx), Round(centre[1] + dy));
    };
    if (OptionDown(kMirrorInX)) axis(1, t.TransformAngle + 90, b[3] * s);
    if (OptionDown(kMirrorInY)) axis(2, t.TransformAngle, b[2] * s);
  });
  CloseView();
  SetMessage(frame::GetMessageText("Vector: X= ", "991386") + frame::LengthNumber(t.MoveVector[0]) +
             " Y= " + frame::FormatLength(t.MoveVector[1]) +
             (scaled ? frame::GetMessageText(" rot=", "9994") : frame::GetMessageText(" rot=", "991113")) +
             rt::Format(t.TransformAngle, frame::Formats().angleFormat) + kDegree);
}

}  // namespace

void DragBlockVector(int32_t flags, int32_t x, int32_t y, int32_t kind) {
  if (TakeEnd()) return;
  if (kind == kBox) {
    DragBox(flags, x, y);
  } else {
    DragMove(flags, x, y, kind, false);
  }
}

// State 15: option 0 goes on to the vector's base; in step 3 the vector's
// end follows the pointer.
void DragSelectionVector(int32_t flags, int32_t x, int32_t y) {
  EditingObjects& o = Current();
  if (EndButtonDown()) {
    Command().EndRequest = -1;
    o.ComponentSelectionStep = 0;
    o.SelectionVectorStarted = 0;
    ReleaseEnd();
  } else if (OptionDown(0)) {
    if (o.SelectionVectorStarted == 0) o.ComponentSelectionStep = 2;
    ReleaseOption(0);
    o.SelectionVectorStarted = -1;
  } else if (o.ComponentSelectionStep == 3) {
    if (!SnapBandPoint(flags, x, y)) return;
    o.SelectionVectorEnd = {x, y};
    const int32_t p = View().viewZoom;
    Record([&] {
      G_SetDrawMode(View().drawFlags | kBandMode);
      G_SetWidth(1);
      G_SetStyle(0);
      for (const EditingObjects::GroupMember& m : o.ComponentGroupList) Square(m.x, m.y);
      Square(x, y);
      G_Circle(o.SelectionVectorBase[0], o.SelectionVectorBase[1], 8 * p);
      G_Line(o.SelectionVectorBase[0], o.SelectionVectorBase[1], x, y);
      DrawCrosshair(WindowHooks().fullCrosshair ? WindowHooks().fullCrosshair() : 0, 0, x, y);
    });
  }
  CloseView();
  std::string message;
  switch (o.ComponentSelectionStep) {
    case 1: message = frame::GetMessageText("Select Next Component", "991184"); break;
    case 2: message = frame::GetMessageText("Point Vector Start Point", "991058"); break;
    case 3:
      message = frame::GetMessageText("Vector:", "991385") +
                " X= " + frame::FormatLength(o.SelectionVectorEnd[0] - o.SelectionVectorBase[0]) +
                " Y= " + frame::FormatLength(o.SelectionVectorEnd[1] - o.SelectionVectorBase[1]);
      break;
    default: break;
  }
  SetMessage(message);
}

// The end button also puts the edited item back as it was read.
void DragBlockScale(int32_t flags, int32_t x, int32_t y, int32_t kind) {
  if (TakeEnd()) {
    RestoreCurrentItem(false);
    return;
  }
  if (kind == kBox) {
    Transform().MirrorX = Transform().MirrorY = 0;
    Transform().TransformScale = 1;
    if (Command().CommandState != kHatchBoxState) {
      DragBox(flags, x, y);
      return;
    }
    // The hatch set's items stay in view while its box opens.
    DragBox(flags, x, y, [] {
      S_SetCompLocation(0, 0, 0, 0);
      S_SetPadLocation(0, 0, 0);
      S_DrawSymbol(CurrentSymbol(), kHatchSet, 0);
      View().viewChanged = -1;
    });
  } else {
    DragMove(flags, x, y, kind, true);
  }
}

}  // namespace layed
