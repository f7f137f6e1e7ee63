// Zoom, scroll and centring of the view: the zoom field and modes,
// the magnifier steps, the scroll bars and the zoom to a box.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "frame/display_unit.h"
#include "frame/input_box.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "layout/data/components.h"
#include "layout/data/trace_picking.h"
#include "layout/data/view_state.h"
#include "layout/window/view/view_window.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

// World units per scroll bar step: the bar's end at 32,000 times 6,875 is exactly 220,000,000, the
// world limit.
constexpr int32_t kScrollStep = 6875;
constexpr int32_t kMinZoom = 100;
constexpr int32_t kMaxZoom = 2540000;
constexpr int32_t kWorld = 220000000;
constexpr int32_t kBoardMargin = 635;  // units of margin per pixel of a board fit

int32_t RoundToInt(double v) { return static_cast<int32_t>(rt::Round(v)); }

// The zoom that shows `extentX` by `extentY` in the view: 1 when it fits at
// one unit per pixel.
int32_t FitZoom(double extentX, double extentY, double width, double height, int32_t margin) {
  // The larger ratio decides, so both sides fit: 1,000,000 by 400,000 in 800 by 600 pixels gives
  // 1250 and 667, hence 1250, or 1885 with a margin of 635. Width and height must not be 0; both
  // callers check this first.
  const double m = std::max(extentX / width, extentY / height);
  return m <= 1 ? 1 : RoundToInt(m + margin);
}

}  // namespace

int32_t SteppedZoom(int32_t zoom, int32_t direction) {
  // 127 / 2540 is 5 percent: 10,000 steps to 9,500 or 10,500. In and then out does not return
  // exactly, as 9,500 goes to 9,975.
  const int32_t step = RoundToInt(zoom / 2540.0 * 127);
  if (direction == 0) return std::max(zoom - step, kMinZoom);
  if (direction == 1) return std::min(zoom + step, kMaxZoom);
  return zoom;
}

FitFrame ViewWindow::BoardZoomFrame() {
  // Brings the stored frame up to date before it is read.
  UpdateBoardFrame();
  const BoardFacts& b = Board();
  return {b.boardFrame[0], b.boardFrame[1], b.boardWidth, b.boardHeight};
}

// Call it after each change of viewZoom: besides the field it renews the pick distance, which
// grows with the zoom.
void ViewWindow::UpdateZoomDisplay() {
  ZoomCombo.SetText(frame::FormatLength(View().viewZoom));
  const auto& apertures = frame::Tables().pickApertureList;
  // Entry 0 holds the number of the chosen entry, 1 to 4; another number gives a pick distance of
  // 0.
  const int32_t current = apertures[0];
  const int32_t a = current >= 1 && current <= 4 ? apertures[static_cast<size_t>(current)] : 0;
  // Multiplied in 64 bits so the intermediate product cannot overflow; the result still has to fit
  // 32 bits.
  PickAperture = static_cast<int32_t>(static_cast<int64_t>(a) * View().viewZoom * pickApertureFactor_);
  Picks().pickAperture = PickAperture;
}

void ViewWindow::SyncScrollBars(int32_t x, int32_t y) {
  // Disarmed because setting a value raises Change. A centre of 10,000 rounds to step 1, and the
  // handler would then move the view to 6,875 and redraw.
  ScrollEventsArmed = 0;
  ViewHScroll.SetValue(rt::CInt(x / static_cast<double>(kScrollStep)));
  ViewVScroll.SetValue(rt::CInt(y / static_cast<double>(kScrollStep)));
  ScrollEventsArmed = -1;
}

// Takes the zoom from the field, lets the selected mode replace the centre or zoom, then repaints.
// Code that sets viewZoom itself must update the field first, or the old text wins.
void ViewWindow::RedrawBtn_Click() {
  ViewState& v = View();
  RedrawBusy = -1;
  DiscardOverlays();
  const int32_t unit = frame::DisplayUnitIndex();
  const double unitsPerMm = frame::Defaults().unitsPerMm;
  double typed = frame::ValLocale(ZoomCombo.Text());
  // An empty or unreadable field counts as 0 and falls back to the present zoom, expressed in the
  // display unit so that the conversion below turns it back.
  if (typed == 0) typed = v.viewZoom / unitsPerMm * frame::Defaults().unitFactor[static_cast<size_t>(unit)];
  const double k = unit == 1 ? 1.0 : static_cast<double>(25.4f);
  const double z =
      std::clamp(unitsPerMm * typed * k, static_cast<double>(kMinZoom), static_cast<double>(kMaxZoom));
  v.viewZoom = RoundToInt(z);

  switch (ZoomModeIndex) {
    case kZoomCenter:
      v.viewCentreX = 0;
      v.viewCentreNegY = 0;
      SyncScrollBars(0, 0);
      break;
    case kZoomBoard: {
      const FitFrame b = BoardZoomFrame();
      const double w = ViewPicture.ScaleWidth();
      const double h = ViewPicture.ScaleHeight();
      // A minimised or empty view has no pixel size to fit into.
      if (b.width > 0 && b.height > 0 && w >= 1 && h >= 1)
        v.viewZoom = FitZoom(b.width, b.height, w, h, kBoardMargin);
      v.viewCentreX = RoundToInt(b.width / 2.0 + b.x1);
      v.viewCentreNegY = -RoundToInt(b.height / 2.0 + b.y1);
      SyncScrollBars(v.viewCentreX, v.viewCentreNegY);
      UpdateBoardFrame();  // a replaced frame does not outlive the zoom
      break;
    }
    case kZoomComponent: {
      const std::string answer =
          frame::ShowInputBox(frame::GetMessageText("Zoom on component: ( Comp Name ) ", "991456"), "", "");
      const std::string name = frame::GetFirstWord(answer);
      // An empty answer skips the centring only; the zoom typed in the field is still applied
      // below.
      if (name.empty()) break;
      const int32_t id = FindComponentByName(1, name);
      LayoutComponentRecord record;
      if (id == 0) {
        ReportComponentNotFound(name);
      } else if (L_ReadComponent(id, record) != 0) {
        v.viewCentreX = record.x;
        v.viewCentreNegY = -record.y;
        SyncScrollBars(v.viewCentreX, v.viewCentreNegY);
      }
      break;
    }
    case kZoomError: {
      int32_t x = 0, y = 0;
      if (!ChooseErrorPoint(x, y)) break;
      v.viewCentreX = x;
      v.viewCentreNegY = -y;
      SyncScrollBars(v.viewCentreX, v.viewCentreNegY);
      break;
    }
    default:  // "Current"
      break;
  }
  // Rewrites the field with the zoom actually used, after limits or a board fit.
  UpdateZoomDisplay();
  RedrawBusy = 0;
  RedrawView();
  AfterZoomRedraw();
  EnableView();
  ReplayMouseMove();
}

void ViewWindow::ZoomCombo_KeyPress(int16_t& keyAscii) {
  ComboClickMuted = 0;
  ZoomTextTyped = 1;
  if (keyAscii == 13) {
    // Zeroing the key keeps the Enter from being processed further by the control.
    keyAscii = 0;
    ZoomCombo_Click();
  }
}

void ViewWindow::ZoomCombo_LostFocus() {
  ComboClickMuted = 0;
  if (ZoomTextTyped != 0) ZoomCombo_Click();
}

void ViewWindow::ZoomCombo_Click() {
  if (ComboClickMuted != -1) {
    // Cleared before the redraw, which moves the focus to the view; otherwise ZoomCombo_LostFocus
    // would apply the same text again.
    ZoomTextTyped = 0;
    // Deselecting first makes the next line a real change, so ZoomMode_Click runs even if the
    // current mode was already selected. The -1 itself is ignored there.
    ZoomMode.SetListIndex(-1);
    ZoomMode.SetListIndex(kZoomCurrent);
  }
  ComboClickMuted = 0;
}

// While muted or initialising, the mode is recorded without a redraw. The mute serves for one
// click and is cleared at the end.
void ViewWindow::ZoomMode_Click() {
  const int32_t index = ZoomMode.ListIndex();
  if (index >= 0) {
    ZoomModeIndex = index;
    if (ComboClickMuted != -1 && Initialising != -1) RedrawBtn_Click();
  }
  ComboClickMuted = 0;
}

void ViewWindow::ZoomMode_KeyPress(int16_t&) {
  ComboClickMuted = 0;
  ZoomMode_Click();
}

void ViewWindow::ZoomStep(int32_t direction) {
  ViewState& v = View();
  if (StepOtherZoom(direction)) return;
  // The overlay was drawn at the old zoom and centre, so it has to go before either changes.
  ClearOverlays();
  v.viewZoom = SteppedZoom(v.viewZoom, direction);
  // The step centres on the cursor point, so callers choose the new centre through CursorX and
  // CursorY.
  v.viewCentreX = CursorX;
  v.viewCentreNegY = -CursorY;
  SyncScrollBars(v.viewCentreX, v.viewCentreNegY);
  UpdateZoomDisplay();
  BeforeStepRedraw();
  RedrawView();
  AfterStepRedraw();
}

void ViewWindow::cmdMagnify_Click(int16_t index) {
  // The pointer is on the button, not over the view, so the present centre stands in for the
  // cursor and the view zooms in place.
  CursorX = View().viewCentreX;
  CursorY = -View().viewCentreNegY;
  ZoomStep(index);
  EnableView();
}

void ViewWindow::ViewHScroll_Change() {
  if (ScrollEventsArmed == 0) return;
  const int32_t x = ViewHScroll.Value() * kScrollStep;
  // A bar that already agrees with the centre causes no redraw.
  if (x == View().viewCentreX) return;
  View().viewCentreX = x;
  DiscardOverlays();
  RedrawView();
  EnableView();
}

void ViewWindow::ViewVScroll_Change() {
  if (ScrollEventsArmed == 0) return;
  // No sign change is needed, as the state keeps this centre growing downwards like the bar.
  const int32_t y = ViewVScroll.Value() * kScrollStep;
  if (y == View().viewCentreNegY) return;
  View().viewCentreNegY = y;
  DiscardOverlays();
  RedrawView();
  EnableView();
}

void ViewWindow::ZoomToRectangle() {
  ViewState& v = View();
  RedrawBusy = -1;
  // Muted so that choosing the mode does not start a redraw with the old zoom.
  ComboClickMuted = -1;
  ZoomMode.SetListIndex(kZoomCurrent);
  const SelectionBoxRecord& b = SelectionBox;
  // Widened to 64 bits because the absolute value of the smallest 32-bit number does not fit in 32
  // bits.
  auto beyond = [](int32_t value) { return std::abs(static_cast<int64_t>(value)) > kWorld; };
  const double w = ViewPicture.ScaleWidth();
  const double h = ViewPicture.ScaleHeight();
  // A zero-size box, one beyond the world, or a view without pixels to fit
  // into leaves the view as it was.
  if (b.extentX == 0 || b.extentY == 0 || beyond(b.extentX) || beyond(b.extentY) || beyond(b.secondX) ||
      beyond(b.secondY) || beyond(b.firstX) || beyond(b.firstY) || w < 1 || h < 1) {
    RedrawBusy = 0;
    return;
  }
  v.viewZoom =
      FitZoom(std::abs(static_cast<double>(b.extentX)), std::abs(static_cast<double>(b.extentY)), w, h, 0);
  // The extent is first minus second, so this is the middle whichever way the box was drawn: 100
  // and 300 give 100 + 200 / 2 = 200.
  v.viewCentreX = RoundToInt(b.firstX - b.extentX / 2.0);
  v.viewCentreNegY = -RoundToInt(b.firstY - b.extentY / 2.0);
  SyncScrollBars(v.viewCentreX, v.viewCentreNegY);
  // RedrawBtn_Click reads the zoom back from the field, so the field must show the new one first.
  // That pass also applies the limits, raising a fit of 40 to 100, and clears RedrawBusy.
  UpdateZoomDisplay();
  RedrawBtn_Click();
}

}  // namespace layed
