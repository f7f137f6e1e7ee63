/*
 * Runs the rubber bands and clicks of the block operations. A rectangle state tracks the corner
 * opposite the pick point and keeps the block's corner, signed size and centre in EditVars. Its
 * click either applies a tool at once or fixes the rectangle and passes on to a vector state,
 * which moves, turns, scales or mirrors that same block. The vector state's click then hands the
 * stored values to the copper routines. A click returns true to end the running state and false to
 * go on in the state it has just set.
 */
#include "post/editor/block_states.h"

#include <cmath>
#include <string>

#include "frame/geometry.h"
#include "frame/input_box.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "post/editor/band_steps.h"
#include "post/editor/edit_vars.h"
#include "post/editor/edit_window.h"
#include "post/editor/environments.h"
#include "post/editor/item_feedback.h"
#include "post/editor/state_families.h"
#include "post/services/artwork_drawing.h"
#include "post/services/design_context.h"

namespace layps {

namespace {

constexpr int32_t kCopperRectangle = 71;
constexpr double kMaxScale = 10;

bool Ending() { return layed::Command().EndRequest != 0; }

// One subtraction is enough for angles below 720: 350 + 90 = 440 becomes 80. A negative angle
// passes through unchanged.
double Wrap360(double a) { return a >= 360 ? a - 360 : a; }

int32_t CurrentEnvironment() {
  return EditWindow().currentEnvironment ? EditWindow().currentEnvironment() : 0;
}

// In the copper rectangle state the edited symbol's selected items are
// shown with the rectangle.
void DrawSelectedCopper() {
  if (EditVars().EditState != kCopperRectangle) return;
  S_SetCompLocation(0, 0, 0, 0);
  DrawSymbolAtPosition(SpecialSymbols().edited, 0, 0, 0, 0, 512, 0);
}

// A button pressed or released since the last move changes the picture
// without moving the point, so that move is not skipped as unchanged.
void NoteMirrorButton(int32_t button, int32_t& shown, int16_t& shift) {
  const bool down = OptionDown(button);
  if (down != (shown != 0)) shift |= 1;
  // The flag is more than a memory of the button: ShareEditWithCopperMode passes it on as the
  // block's mirror setting, so the value left by the last move decides whether the final click
  // mirrors.
  shown = down ? -1 : 0;
}

void AskBlockScale(int16_t& shift) {
  PostEditVars& v = EditVars();
  const std::string answer = frame::ShowInputBox(frame::GetMessageText("Scale Block by:", "991146"), "",
                                                 rt::Format(v.BlockScale, "#0.000"));
  const double value = rt::ValLocale(answer);
  if (value > 0 && value <= kMaxScale)
    v.BlockScale = value;
  else
    rt::Beep();
  // Released whatever the answer was, or the next move would open the box again. A refused answer
  // leaves the earlier scale in force.
  SetOption(6, false);
  shift |= 1;
}

// The rectangle is stored from the cursor to the pick point, so its sizes carry a sign. Pick (100,
// 100) and cursor (300, 200) give corner (300, 200), width -200, height -100 and centre (200,
// 150). The later corner arithmetic relies on these signs; only the readout takes absolute values.
void TrackBlockRectangle(int16_t shift, int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  if (!SnapBandPoint(shift, x, y)) return;
  // Mirror, turn and scale left by an earlier block are reset, so the vector state starts from the
  // plain rectangle.
  v.MirrorXShown = 0;
  v.MirrorYShown = 0;
  v.BlockLeft = x;
  v.BlockBottom = y;
  v.BlockAngle = 0;
  v.BlockScale = 1;
  v.BlockWidth = v.PickX - x;
  v.BlockHeight = v.PickY - y;
  v.BlockCentreX = RoundHalfEven(v.BlockWidth / 2.0 + x);
  v.BlockCentreY = RoundHalfEven(v.BlockHeight / 2.0 + y);
  // The direction from the centre to the tracked corner, kept so that TrackBlockVector can find
  // this corner again once the block is turned.
  v.BlockCornerAngle = Wrap360(frame::GetVectorAngle(x - v.BlockCentreX, y - v.BlockCentreY));
  RecordFeedback([&] {
    G_SetWidth(1);
    G_SetStyle(0);
    DrawSquareMarker(x, y);
    G_Rectangle(v.BlockLeft, v.BlockBottom, v.BlockWidth, v.BlockHeight, 0);
    DrawSelectedCopper();
  });
  EndViewDrawing();
  SetMessageLine(frame::GetMessageText("Block: ", "99248") + BandLength(std::abs(v.BlockWidth), false) +
                 " x" + BandLength(std::abs(v.BlockHeight), true));
}

// First settles the reference point and angle, then derives the block's corner from them. A
// quarter turn goes before a free rotation, and the reference point moves only when neither is
// asked for, so a turn leaves the block's centre where it is.
void TrackBlockVector(int16_t shift, int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  NoteMirrorButton(7, v.MirrorXShown, shift);
  NoteMirrorButton(8, v.MirrorYShown, shift);
  if (OptionDown(6)) AskBlockScale(shift);
  int32_t cx = v.BlockCentreX, cy = v.BlockCentreY;
  bool rotationLine = false;
  int32_t handleX = 0, handleY = 0;
  if (OptionDown(0)) {
    v.BlockAngle = Wrap360(v.BlockAngle + 90);
    // Released at once, so one press turns by 90 degrees once and not on each further move.
    SetOption(0, false);
  } else if (OptionDown(1)) {
    double a = frame::GetVectorAngle(x - cx, y - cy);
    if (!SnapBandAngle(shift, a)) return;
    v.BlockAngle = Wrap360(a);
    const double r = frame::GetVectorLength(x - cx, y - cy);
    // The handle keeps the cursor's distance but lies in the snapped direction, so the line shows
    // the angle that is applied and not the raw pointer direction.
    handleX = RoundHalfEven(cx + r * std::cos(v.BlockAngle * frame::DegToRad()));
    handleY = RoundHalfEven(cy + r * std::sin(v.BlockAngle * frame::DegToRad()));
    rotationLine = true;
  } else {
    const auto& m = v.MarkerTable;
    // Set markers take the place of the cursor. Two of them give the vector from marker 0 to
    // marker 1, added to the pick point: pick (100, 100) with markers (0, 0) and (50, 20) gives
    // the reference (150, 120). Marker 0 alone is the reference point itself.
    if (m[0].set != 0 && m[1].set != 0) {
      cx = v.PickX + m[1].x - m[0].x;
      cy = v.PickY + m[1].y - m[0].y;
    } else if (m[0].set != 0) {
      cx = m[0].x;
      cy = m[0].y;
    } else {
      // The snapped point is the reference point even when the snap found
      // it unchanged: a turn or a mirror since may have left another one.
      int32_t unchanged = 0;
      if ((shift & 1) == 0) layed::SnapToGrid(unchanged, x, y);
      if (unchanged != 0 && x == cx && y == cy) {
        EndViewDrawing();
        return;
      }
      cx = x;
      cy = y;
    }
  }
  v.BlockCentreX = cx;
  v.BlockCentreY = cy;
  v.BlockVectorX = cx - v.PickX;
  v.BlockVectorY = cy - v.PickY;
  const double s = v.BlockScale;
  // Half the scaled size back from the centre. The signed width leads to the corner that was
  // tracked: centre 200, width -200 and scale 0.5 give 200 + 50 = 250.
  v.BlockLeft = RoundHalfEven(cx - v.BlockWidth * s / 2);
  v.BlockBottom = RoundHalfEven(cy - v.BlockHeight * s / 2);
  const double rad = frame::DegToRad();
  if (v.BlockAngle != 0) {
    // A turned corner lies on the circle of half the diagonal around the centre, at the block's
    // angle plus the corner's own. With width 80 and height 60 the radius is 50; the corner at
    // (-40, -30) from the centre comes to (30, -40) after a turn of 90 degrees.
    const double r = frame::GetVectorLength(v.BlockWidth / 2.0, v.BlockHeight / 2.0);
    v.BlockLeft = RoundHalfEven(cx + r * s * std::cos((v.BlockAngle + v.BlockCornerAngle) * rad));
    v.BlockBottom = RoundHalfEven(cy + r * s * std::sin((v.BlockAngle + v.BlockCornerAngle) * rad));
  }
  // The mirror axes through the reference point, along the block's sides.
  const double halfH = v.BlockHeight * s / 2, halfW = v.BlockWidth * s / 2;
  // Option 7 shows the axis along the height, upright at angle 0, and option 8 the one along the
  // width. Their half lengths may be negative, which merely swaps the two ends of the line.
  const double up = (v.BlockAngle + 90) * rad, along = v.BlockAngle * rad;
  RecordFeedback([&] {
    G_SetWidth(1);
    G_SetStyle(0);
    // The kernel takes the angle in thousandths of a degree: 90 degrees is passed as 90000.
    G_Rectangle(v.BlockLeft, v.BlockBottom, RoundHalfEven(v.BlockWidth * s), RoundHalfEven(v.BlockHeight * s),
                G_AngleAdj(RoundHalfEven(v.BlockAngle * 1000)));
    G_Circle(v.PickX, v.PickY, 8 * PixelSize());
    DrawSquareMarker(cx, cy);
    G_Line(v.PickX, v.PickY, v.PickX + v.BlockVectorX, v.PickY + v.BlockVectorY);
    if (rotationLine) G_Line(handleX, handleY, cx, cy);
    if (OptionDown(7)) {
      G_SetStyle(1);
      G_Line(RoundHalfEven(cx + halfH * std::cos(up)), RoundHalfEven(cy + halfH * std::sin(up)),
             RoundHalfEven(cx - halfH * std::cos(up)), RoundHalfEven(cy - halfH * std::sin(up)));
    }
    if (OptionDown(8)) {
      G_SetStyle(2);
      G_Line(RoundHalfEven(cx + halfW * std::cos(along)), RoundHalfEven(cy + halfW * std::sin(along)),
             RoundHalfEven(cx - halfW * std::cos(along)), RoundHalfEven(cy - halfW * std::sin(along)));
    }
    DrawSelectedCopper();
  });
  EndViewDrawing();
  SetMessageLine(frame::GetMessageText("Vector: X= ", "991386") + BandLength(v.BlockVectorX, false) +
                 " Y= " + BandLength(v.BlockVectorY, true) + frame::GetMessageText(" rot=", "9994") +
                 BandAngle(v.BlockAngle) + " ");
}

// 24 and 27: the rectangle fixed, its centre snapped as the pick point of
// the vector that follows.
bool FixRectangle(int32_t nextState) {
  PostEditVars& v = EditVars();
  if (Ending()) return true;
  TakeBlockPickPoint();
  if (nextState == 30) {
    if (EditWindow().pressTool) EditWindow().pressTool(3);
    // Options pressed during the rectangle would otherwise be read by the vector state as a turn,
    // a scale or a mirror of the copy.
    for (int32_t k = 0; k <= 10; ++k) SetOption(k, false);
  }
  v.EditState = nextState;
  return false;
}

bool ApplyToolToBlock() {
  PostEditVars& v = EditVars();
  if (Ending()) return true;
  // This path does not go through TakeBlockPickPoint, so the reference corner, from which the
  // selection box is built, has to be set here.
  v.BlockRefX = v.BlockLeft;
  v.BlockRefY = v.BlockBottom;
  const int32_t askLayer = OptionDown(0) ? -1 : 0;
  const int32_t symbol = SpecialSymbols().edited;
  if (ToolDown(5)) DeleteItemsInRectangle(symbol, -1);
  if (ToolDown(6)) ModifyBlockItems(symbol, OptionDown(1) ? 3 : 1, 0);
  if (ToolDown(7)) ModifyBlockItems(symbol, 2, askLayer);
  if (ToolDown(9)) {
    if (Editor().copperEnvironment != 0) ModifyBlockItems(symbol, 4, 0);
    if (Editor().notesEnvironment != 0) ModifyBlockItems(symbol, 5, 0);
  }
  return true;
}

// On an ended state nothing is copied, but the tool is still pressed and the state still left.
bool CopyBlock() {
  EditVars().EditState = 0;
  if (EditWindow().pressTool) EditWindow().pressTool(2);
  if (!Ending()) {
    if (EditWindow().pressTool) EditWindow().pressTool(2);
    CopyItemsInRectangle(SpecialSymbols().edited);
  }
  return true;
}

bool FinishBox(int32_t& x, int32_t& y) {
  PostEditVars& v = EditVars();
  v.EditState = 0;
  if (Ending()) return true;
  if (v.BoxCopyPending != 0) {
    v.BoxCopyPending = 0;
    // Only the second pixel corner is taken here; the first must be in BoxPixelCorners by the time
    // BoxCopyPending is set. The copy works in pixels, while the zoom below uses the pick point
    // and cursor in database units.
    const auto [px, py] = EditWindow().pointerPixel ? EditWindow().pointerPixel() : std::pair{0.0, 0.0};
    v.BoxPixelCorners[2] = RoundHalfEven(px);
    v.BoxPixelCorners[3] = RoundHalfEven(py);
    const auto& c = v.BoxPixelCorners;
    if (EditWindow().copyBoxToClipboard) EditWindow().copyBoxToClipboard(c[0], c[1], c[2], c[3]);
  } else if (EditWindow().zoomToBox) {
    EditWindow().zoomToBox(v.PickX, v.PickY, x, y);
  }
  return true;
}

}  // namespace

void TrackBlockOperation(int16_t shift, int32_t& x, int32_t& y, int32_t mode) {
  // In environment 1 the options for the quarter turn and the free rotation are released before
  // the band reads them, so a block is not turned there.
  if (CurrentEnvironment() == 1) {
    SetOption(0, false);
    SetOption(1, false);
  }
  // The end button only ends the state: a block operation holds no item to
  // put back.
  if (TakeBandEndButton()) return;
  if (mode == 1)
    TrackBlockRectangle(shift, x, y);
  else
    TrackBlockVector(shift, x, y);
}

// The reference corner must be saved now, because TrackBlockVector overwrites BlockLeft and
// BlockBottom with the moved block's corner while the items still have to be found in the original
// rectangle. Whether the snap found the point unchanged does not matter here.
void TakeBlockPickPoint() {
  PostEditVars& v = EditVars();
  v.PickX = RoundHalfEven(v.BlockWidth / 2.0 + v.BlockLeft);
  v.PickY = RoundHalfEven(v.BlockHeight / 2.0 + v.BlockBottom);
  int32_t unchanged = 0;
  layed::SnapToGrid(unchanged, v.PickX, v.PickY);
  v.BlockRefX = v.BlockLeft;
  v.BlockRefY = v.BlockBottom;
}

void AddBlockStates(EditStateTable& t) {
  const auto rectangle = [](int16_t& shift, int32_t& x, int32_t& y) { TrackBlockOperation(shift, x, y, 1); };
  const auto vector = [](int16_t& shift, int32_t& x, int32_t& y) { TrackBlockOperation(shift, x, y, 2); };
  // States 24 and 27 share one rectangle band and differ in what follows: 24 goes on to the copy
  // vector 30, 27 to the move vector 28.
  t[24] = {{}, rectangle, [](int32_t&, int32_t&) { return FixRectangle(30); }};
  t[27] = {{}, rectangle, [](int32_t&, int32_t&) { return FixRectangle(28); }};
  t[28] = {{}, vector, [](int32_t&, int32_t&) {
             if (!Ending()) ModifyBlockItems(SpecialSymbols().edited, 0, 0);
             return true;
           }};
  t[29] = {{}, rectangle, [](int32_t&, int32_t&) { return ApplyToolToBlock(); }};
  t[30] = {{}, vector, [](int32_t&, int32_t&) { return CopyBlock(); }};
  t[99] = {{}, rectangle, FinishBox};
}

}  // namespace layps
