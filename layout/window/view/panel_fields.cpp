// The settings panel's grid, snap and angle snap fields and the grid box,
// alike in every window that shows the layout; each window draws the grid
// and takes the view's new copy its own way.
#include <cmath>
#include <string>

#include "frame/app_registry.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/view_state.h"
#include "layout/window/view/view_window.h"
#include "layout/window/view/whole_design.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

// Applies what the user types or picks in the grid, snap and angle fields to the shared system
// tables. Enter, a list choice or leaving an edited field all end in GridSnap_Click, which checks
// the value, writes it back formatted and redraws the grid if its step changed while shown.
// ComboClickMuted keeps the written text from being handled as a new choice. The grid is removed
// by drawing it a second time, so the old step must stay in the table until that is done.
constexpr int16_t kEnter = 13;

}  // namespace

void ViewWindow::ShowViewGrid() { DrawViewGrid(ViewPicture); }

void ViewWindow::RecaptureView() { TakeViewCopy(); }

// The handlers keep a reference to the edited flag, so it must live as long as the combo's
// connections; the click action is copied into them.
void ViewWindow::ConnectPanelCombo(rt::ComboBox& combo, int32_t& edited, std::function<void()> click) {
  combo.Click.connect(click);
  combo.KeyPress.connect([this, &edited, click](int16_t& key) {
    edited = -1;
    ComboClickMuted = 0;
    if (key == kEnter) {
      key = 0;
      click();
    }
  });
  combo.LostFocus.connect([this, &edited, click] {
    ComboClickMuted = 0;
    if (edited != 0) click();
  });
}

void ViewWindow::ConnectGridFields() {
  for (int16_t i = 0; i <= 2; ++i)
    ConnectPanelCombo(F_GridSnap(i), GridFieldEdited, [this, i] { GridSnap_Click(i); });
  GridCheck3D.Click.connect([this] { GridCheck3D_Click(); });
}

void ViewWindow::FillAngleCombo(const std::string& after) {
  frame::SystemTables& t = frame::Tables();
  F_GridSnap(2).Clear();
  for (size_t i = 1; i <= 6; ++i) F_GridSnap(2).AddItem(frame::FormatAngle(t.angleSnapList[i]));
  // A zero step means not set yet and gets a default. Angles are stored as thousandths of the
  // typed number, so 1000 stands for 1.
  if (t.gridStep == 0) t.gridStep = 254000;
  if (t.snapStep == 0) t.snapStep = 127000;
  if (t.angleSnap == 0) t.angleSnap = 1000;
  F_GridSnap(2).SetText(frame::FormatAngle(t.angleSnap) + after);
}

void ViewWindow::GridSnap_Click(int16_t index) {
  if (ComboClickMuted != -1) {
    GridFieldEdited = 0;
    frame::SystemTables& t = frame::Tables();
    const std::string text = F_GridSnap(index).Text();
    const bool angle = index == 2;
    double v = angle ? frame::ValLocale(text) * 1000 : frame::TypedLength(text);
    const double maximum = angle ? frame::Defaults().maxAngleSnap : frame::Defaults().maxGridStep;
    int32_t& current = index == 0 ? t.gridStep : index == 1 ? t.snapStep : t.angleSnap;
    // Written as a negated range test so that a value that is not a number is rejected too. A
    // refused entry beeps and the stored value is shown again; an angle typed as 22.5 passes on as
    // 22500.
    if (!(v >= 1 && v <= maximum)) {
      rt::Beep();
      v = current;
    }
    const int32_t value = static_cast<int32_t>(std::nearbyint(v));
    ComboClickMuted = -1;
    F_GridSnap(index).SetText(angle ? frame::FormatAngle(value) : frame::FormatLength(value));
    if (index == 0 && View().gridShown != 0) {
      // The old grid drawn again goes (quietly: no step feedback for it); the
      // new one is drawn in its place.
      const int32_t shown = View().gridShown;
      View().gridShown = 0;
      OpenViewContext();
      ShowViewGrid();
      View().gridShown = shown;
      // The step changes between the two drawings: the first wipes the old grid, the second draws
      // the new one.
      current = value;
      ShowViewGrid();
      CloseViewContext();
      RecaptureView();
    } else {
      current = value;
    }
    EnableView();
  }
  ComboClickMuted = 0;
}

void ViewWindow::GridCheck3D_Click() {
  if (frame::IsViewLocked() != 0) return;
  View().gridShown = GridCheck3D.Value() == 1 ? -1 : 0;
  // While the window is being set up only the setting is stored. Later the same drawing call
  // serves both ways, since drawing a visible grid again removes it.
  if (Initialising != 0) return;
  OpenViewContext();
  ShowViewGrid();
  CloseViewContext();
  RecaptureView();
  EnableView();
}

}  // namespace layed
