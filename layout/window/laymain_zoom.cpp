// Zoom, scroll and centring of the layout view: the zoom field and modes,
// the magnifier steps, the scroll bars and the zoom to a box.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "frame/error_table.h"
#include "frame/input_box.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "layout/data/components.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

// Board units per scroll bar step. The world's edge lies at 220000000 / 6875 = 32000 steps, which
// fits the 16-bit range of CInt. This overview applies to the whole: zoom and centre live in the
// shared view state, and the text field, mode list, magnifier, scroll bars and box zoom all change
// them there. Typed values and list choices meet in RedrawBtn_Click, which reads the field,
// applies the mode and redraws. ComboClickMuted and ScrollEventsArmed keep values set by code from
// being taken for user input.
constexpr int32_t kScrollStep = 6875;
constexpr int32_t kMinZoom = 100;
constexpr int32_t kMaxZoom = 2540000;
constexpr int32_t kWorld = 220000000;
constexpr int32_t kBoardMargin = 635;  // units of margin per pixel of a board fit

int32_t RoundToInt(double v) { return static_cast<int32_t>(rt::Round(v)); }

// The zoom that shows `extentX` by `extentY` in the view: 1 when it fits at
// one unit per pixel.
int32_t FitZoom(double extentX, double extentY, double width, double height, int32_t margin) {
  // The side needing more units per pixel wins. For 2540000 by 1270000 units in 800 by 600 pixels
  // with margin 635 that is 3175 + 635 = 3810.
  const double m = std::max(extentX / width, extentY / height);
  return m <= 1 ? 1 : RoundToInt(m + margin);
}

}  // namespace

void LAYMAIN::UpdateZoomDisplay() {
  ZoomCombo.SetText(frame::FormatLength(View().viewZoom));
  const auto& apertures = frame::Tables().pickApertureList;
  const int32_t current = apertures[0];
  // Entry 0 holds the index of the current aperture. An index outside 1 to 4 gives an aperture of
  // 0 instead of reading a wrong entry.
  const int32_t a = current >= 1 && current <= 4 ? apertures[static_cast<size_t>(current)] : 0;
  // Scales the aperture with the zoom, so it must be worked out anew after each zoom change. The
  // product is formed in 64 bits: aperture 5 at zoom 2540 gives 50800.
  PickAperture = static_cast<int32_t>(static_cast<int64_t>(a) * View().viewZoom * 4);
}

void LAYMAIN::SyncScrollBars(int32_t x, int32_t y) {
  // Disarmed because the Change handlers would write the rounded step back as the centre. A centre
  // of 10000 gives step 1, which would move the view to 6875.
  ScrollEventsArmed = 0;
  ViewHScroll.SetValue(rt::CInt(x / static_cast<double>(kScrollStep)));
  ViewVScroll.SetValue(rt::CInt(y / static_cast<double>(kScrollStep)));
  ScrollEventsArmed = -1;
}

void LAYMAIN::RedrawBtn_Click() {
  ViewState& v = View();
  RedrawBusy = -1;
  DiscardHighlight();
  const int32_t unit = frame::Startup().displayUnit == 0 ? 0 : 1;
  const double unitsPerMm = frame::Defaults().unitsPerMm;
  double typed = frame::ValLocale(ZoomCombo.Text());
  // Nothing usable in the field counts as 0 and stands for the present zoom, put into the display
  // unit.
  if (typed == 0) typed = v.viewZoom / unitsPerMm * frame::Defaults().unitFactor[static_cast<size_t>(unit)];
  // The typed value is brought to millimetres: unit 1 is taken as it is, unit 0 is multiplied by
  // 25.4 as inches are. The result is then held between 100 and 2540000 units per pixel.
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
      UpdateBoardFrame();
      const BoardFacts& b = Board();
      const double w = ViewPicture.ScaleWidth();
      const double h = ViewPicture.ScaleHeight();
      // A minimised or empty view has no pixel size to fit into.
      if (b.boardWidth > 0 && b.boardHeight > 0 && w >= 1 && h >= 1)
        v.viewZoom = FitZoom(b.boardWidth, b.boardHeight, w, h, kBoardMargin);
      v.viewCentreX = RoundToInt(b.boardWidth / 2.0 + b.boardFrame[0]);
      v.viewCentreNegY = -RoundToInt(b.boardHeight / 2.0 + b.boardFrame[1]);
      SyncScrollBars(v.viewCentreX, v.viewCentreNegY);
      break;
    }
    case kZoomComponent: {
      const std::string answer =
          frame::ShowInputBox(frame::GetMessageText("Zoom on component: ( Comp Name ) ", "991456"), "", "");
      const std::string name = frame::GetFirstWord(answer);
      // An empty answer leaves the centre alone, but the zoom read from the field still applies
      // and the view is still redrawn.
      if (name.empty()) break;
      const int32_t id = FindComponentByName(1, name);
      LayoutComponentRecord record;
      if (id == 0) {
        frame::ReportError(23, name);
      } else if (L_ReadComponent(id, record) != 0) {
        v.viewCentreX = record.x;
        v.viewCentreNegY = -record.y;
        SyncScrollBars(v.viewCentreX, v.viewCentreNegY);
      }
      break;
    }
    default:  // "Current"; the error list of "Error" is not built yet
      break;
  }
  UpdateZoomDisplay();
  // Cleared before the redraw and the port refresh, since the port's paint handler does nothing
  // while it is set.
  RedrawBusy = 0;
  RedrawView();
  if (PortPaintSkip == 0) {
    RemoveViewPortCursor();
    RefreshViewPort();
  }
  EnableView();
  ReplayMouseMove();
}

void LAYMAIN::ZoomCombo_KeyPress(int16_t& keyAscii) {
  ComboClickMuted = 0;
  // Remembers that the text was edited, so that leaving the field applies it even without Enter.
  ZoomTextTyped = 1;
  if (keyAscii == 13) {
    keyAscii = 0;
    ZoomCombo_Click();
  }
}

void LAYMAIN::ZoomCombo_LostFocus() {
  ComboClickMuted = 0;
  if (ZoomTextTyped != 0) ZoomCombo_Click();
}

void LAYMAIN::ZoomCombo_Click() {
  if (ComboClickMuted != -1) {
    ZoomTextTyped = 0;
    // Going through -1 makes choosing the current mode a change even when it is already selected.
    // ZoomMode_Click ignores the -1 and lets the second choice start the redraw.
    ZoomMode.SetListIndex(-1);
    ZoomMode.SetListIndex(kZoomCurrent);
  }
  ComboClickMuted = 0;
}

void LAYMAIN::ZoomMode_Click() {
  const int32_t index = ZoomMode.ListIndex();
  if (index >= 0) {
    // The mode is recorded even when the click is muted; only the redraw is held back.
    ZoomModeIndex = index;
    if (ComboClickMuted != -1 && Initialising != -1) RedrawBtn_Click();
  }
  ComboClickMuted = 0;
}

void LAYMAIN::ZoomMode_KeyPress(int16_t&) {
  ComboClickMuted = 0;
  ZoomMode_Click();
}

void LAYMAIN::ZoomStep(int32_t direction) {
  ViewState& v = View();
  int32_t z = PortHasMouse != 0 ? PortZoom : v.viewZoom;
  ClearHighlight();
  // One step is 5 percent of the present zoom: 2540 gives 127, so direction 0 leads to 2413 and
  // direction 1 to 2667. Direction -1 leaves the zoom alone, so the main view is only centred on
  // the cursor.
  const int32_t step = RoundToInt(z / 2540.0 * 127);
  if (direction == 0) z = std::max(z - step, kMinZoom);
  if (direction == 1) z = std::min(z + step, kMaxZoom);
  if (PortHasMouse != 0) {
    PortZoom = z;
    RemoveViewPortCursor();
    if (direction == -1) FitViewPort();
    PortPaintSkip = 0;
    RefreshViewPort();
    if (Command().CommandState != 0) ReplayMouseMove();
    return;
  }
  v.viewZoom = z;
  v.viewCentreX = CursorX;
  v.viewCentreNegY = -CursorY;
  SyncScrollBars(v.viewCentreX, v.viewCentreNegY);
  UpdateZoomDisplay();
  // Keeps AfterZoomRedraw from refreshing the port, whose own zoom and centre have not changed.
  PortPaintSkip = -1;
  RedrawView();
  PortPaintSkip = 0;
}

void LAYMAIN::cmdMagnify_Click(int16_t index) {
  // ZoomStep centres on the cursor, so the cursor is put at the view's centre to keep a button
  // click from shifting the view.
  CursorX = View().viewCentreX;
  CursorY = -View().viewCentreNegY;
  ZoomStep(index);
  EnableView();
}

void LAYMAIN::ViewHScroll_Change() {
  if (ScrollEventsArmed == 0) return;
  const int32_t x = ViewHScroll.Value() * kScrollStep;
  if (x == View().viewCentreX) return;
  View().viewCentreX = x;
  DiscardHighlight();
  RedrawView();
  EnableView();
}

void LAYMAIN::ViewVScroll_Change() {
  if (ScrollEventsArmed == 0) return;
  const int32_t y = ViewVScroll.Value() * kScrollStep;
  // The bar already counts in the negated y direction, so no sign change is needed here.
  if (y == View().viewCentreNegY) return;
  View().viewCentreNegY = y;
  DiscardHighlight();
  RedrawView();
  EnableView();
}

void LAYMAIN::ZoomToRectangle() {
  ViewState& v = View();
  RedrawBusy = -1;
  // Muted so that selecting the mode only records its index; the redraw would otherwise run before
  // the box is applied.
  ComboClickMuted = -1;
  ZoomMode.SetListIndex(kZoomCurrent);
  const SelectionBoxRecord& b = SelectionBox;
  // Widened before abs, because the most negative 32-bit value has no positive counterpart.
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
  // The extent runs from the second corner to the first, sign included, so half of it is taken off
  // the first: 3000 with extent 2000 gives centre 2000.
  v.viewCentreX = RoundToInt(b.firstX - b.extentX / 2.0);
  v.viewCentreNegY = -RoundToInt(b.firstY - b.extentY / 2.0);
  SyncScrollBars(v.viewCentreX, v.viewCentreNegY);
  // Must precede RedrawBtn_Click, which reads the zoom back from the field. That call also raises
  // a fitted zoom below 100 to 100 and clears RedrawBusy.
  UpdateZoomDisplay();
  RedrawBtn_Click();
}

}  // namespace layed
