/*
 * Edits a trace width and a via type for power nets (index 0) and signal nets (index 1). Form_Load
 * copies the settings into width_ and via_ and fills the lists; the box events then update only
 * these copies, with TakeWidth checking each width. Accept stores the widths, sends widths and
 * vias together, and keeps the new vias only if the send succeeds.
 */
#include "router/strategies/dialogs/rtwidth.h"

#include "frame/dialog_wiring.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "router/frontend/rtglobal.h"
#include "router/strategies/dialogs/combo_events.h"
#include "router/strategies/dialogs/dialog_lengths.h"

namespace layrt {

namespace {

constexpr int16_t kEnter = 13;

}  // namespace

RTWidth::RTWidth() : rt::Form("RTWidth") {
  SetCaption("Trace width & via type selection:");
  SetTag("16267");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  Move(0, 0, 5040, 2700);
  frame::PlaceControls({
      {FrPower, " Power: ", "991067", 120, 60, 2340, 1500},
      {FrSignal, " Signal: ", "991214", 2580, 60, 2340, 1500},
      {LaWidthLabel(0), "Width :", "16304", 240, 420, 720, 255},
      {LaWidth(0), "", "", 1020, 360, 1320, 315},
      {LaViaLabel(0), "Via :", "16279", 240, 900, 720, 255},
      {LaVia(0), "", "", 1020, 840, 1320, 315},
      {LaWidthLabel(1), "Width :", "16304", 2700, 420, 720, 255},
      {LaWidth(1), "", "", 3480, 360, 1320, 315},
      {LaViaLabel(1), "Via :", "16279", 2700, 900, 720, 255},
      {LaVia(1), "", "", 3480, 840, 1320, 315},
      {BuAccept, "Accept", "99177", 1560, 1740, 1500, 375},
      {BuCancel, "Cancel", "99388", 3360, 1740, 1500, 375},
  });
  LaVia(0).SetStyle(2);
  LaVia(1).SetStyle(2);
  BuCancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { Form_Load(); }, [] {});
  LaWidth.On(ComboEvent(&rt::ComboBox::Click), [this](int16_t k) { TakeWidth(k); });
  // Typing only marks the box. The text is converted on Enter or when the focus leaves, so a
  // half-typed number is not judged.
  LaWidth.On(ComboEvent(&rt::ComboBox::KeyPress), [this](int16_t k, int16_t& key) {
    typed_[static_cast<size_t>(k)] = true;
    if (key != kEnter) return;
    key = 0;
    TakeWidth(k);
  });
  LaWidth.On(ComboEvent(&rt::ComboBox::LostFocus), [this](int16_t k) {
    // A box left without typing is not parsed again, so its stored width stays exactly as it was.
    if (typed_[static_cast<size_t>(k)]) TakeWidth(k);
  });
  LaVia.On(ComboEvent(&rt::ComboBox::Click),
           [this](int16_t k) { via_[static_cast<size_t>(k)] = LaVia(k).ListIndex() + 1; });
  BuAccept.Click.connect([this] {
    RouterSettings& s = Settings();
    // The widths are stored before the send and remain even if the vias are refused; the second
    // send then pairs the new widths with the old vias.
    s.powerWidth = width_[0];
    s.signalWidth = width_[1];
    // A via type the design holds no via for is refused: the settings and
    // the nets keep the vias they had, so a later load does not send it again.
    if (SendWidthsAndVias(s.powerWidth, via_[0], s.signalWidth, via_[1])) {
      s.powerVia = via_[0];
      s.signalVia = via_[1];
    } else {
      SendWidthsAndVias(s.powerWidth, s.powerVia, s.signalWidth, s.signalVia);
    }
    Hide();
  });
  BuCancel.Click.connect([this] { Hide(); });
}

void RTWidth::Form_Load() {
  rt::ScreenObject& screen = rt::Screen();
  SetLeft((screen.Width() - Width()) / 2);
  SetTop((screen.Height() - Height()) / 2);
  const RouterSettings& s = Settings();
  width_ = {s.powerWidth, s.signalWidth};
  via_ = {s.powerVia, s.signalVia};
  typed_ = {false, false};
  for (int32_t k = 0; k <= 1; ++k) {
    LaWidth(k).Clear();
    LaVia(k).Clear();
    FillLengthList(LaWidth(k), StandardWidths());
  }
  // The text is set after the list has been cleared and filled, so the box ends up showing the
  // current width.
  for (int32_t k = 0; k <= 1; ++k) LaWidth(k).SetText(ShownLength(width_[static_cast<size_t>(k)]));
  for (int32_t k = 0; k <= 1; ++k)
    for (int32_t v = 1; v <= 7; ++v) LaVia(k).AddItem("#" + rt::CStr(v));
  for (int32_t k = 0; k <= 1; ++k) {
    const int32_t via = via_[static_cast<size_t>(k)];
    // A stored via outside 1..7 has no entry, so nothing is selected, and via_ keeps that value
    // until the user picks one.
    if (via >= 1 && via <= 7) LaVia(k).SetListIndex(via - 1);
  }
}

void RTWidth::TakeWidth(int32_t k) {
  const size_t i = static_cast<size_t>(k);
  typed_[i] = false;
  const double v = FieldLength(LaWidth(k), StandardWidths());
  // Only an accepted length replaces the stored width. Otherwise it beeps, and the line at the end
  // puts the last good width back in the box; an accepted entry is rewritten there in the standard
  // display form.
  if (IsDialogLength(v)) {
    width_[i] = WholeUnits(v);
  } else {
    rt::Beep();
  }
  LaWidth(k).SetText(ShownLength(width_[i]));
}

}  // namespace layrt
