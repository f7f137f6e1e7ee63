/*
 * Lets the user pick or type one clearance and hands it to the settings and the engine. Opening
 * copies the stored value into clearance_; a picked or typed length then goes through
 * TakeClearance, which keeps it if it is valid. Only Accept passes clearance_ on, so Cancel just
 * hides the form and the edit is dropped.
 */
#include "router/strategies/dialogs/rtclrn.h"

#include "frame/dialog_wiring.h"
#include "platform/runtime/user/user.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/strategies/dialogs/dialog_lengths.h"

namespace layrt {

namespace {

constexpr int16_t kEnter = 13;

}  // namespace

RTCLRN::RTCLRN() : rt::Form("RTCLRN") {
  SetCaption("Clearances:");
  SetTag("99419");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  Move(0, 0, 3600, 1500);
  frame::PlaceControls({
      {LaClearance, "", "", 120, 120, 3240, 315},
      {BuAccept, "Accept", "99177", 120, 600, 1500, 375},
      {BuCancel, "Cancel", "99388", 1860, 600, 1500, 375},
  });
  BuAccept.SetDefault(true);
  BuCancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this,
      [this] {
        clearance_ = Settings().clearance;
        typed_ = false;
        LaClearance.Clear();
        FillLengthList(LaClearance, StandardWidths());
        LaClearance.SetText(ShownLength(clearance_));
      },
      [] {});
  LaClearance.Click.connect([this] { TakeClearance(); });
  // Enter takes the typed text and is swallowed, so the default button does
  // not act on a value not yet taken.
  LaClearance.KeyPress.connect([this](int16_t& key) {
    typed_ = true;
    if (key != kEnter) return;
    key = 0;
    TakeClearance();
  });
  // Text still pending when the box loses the focus is taken here. The typed_ test keeps a mere
  // change of focus from reading the box again.
  LaClearance.LostFocus.connect([this] {
    if (typed_) TakeClearance();
  });
  BuAccept.Click.connect([this] {
    Settings().clearance = clearance_;
    engine::LRT_SetClearance(clearance_);
    Hide();
  });
  BuCancel.Click.connect([this] { Hide(); });
}

void RTCLRN::TakeClearance() {
  typed_ = false;
  const double v = FieldLength(LaClearance, StandardWidths());
  // A refused length leaves clearance_ as it was, and the SetText below puts that last good value
  // back into the box.
  if (IsDialogLength(v)) {
    clearance_ = WholeUnits(v);
  } else {
    rt::Beep();
  }
  LaClearance.SetText(ShownLength(clearance_));
}

}  // namespace layrt
