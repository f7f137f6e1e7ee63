#include "router/strategies/dialogs/rtexit.h"

#include "frame/app_registry.h"
#include "frame/dialog_wiring.h"
#include "platform/runtime/forms/project.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"

namespace layrt {

RTExit::RTExit() : rt::Form("RTExit") {
  SetCaption("Exit");
  SetTag("99670");
  SetBorderStyle(3);
  SetMinButton(false);
  SetMaxButton(false);
  Move(0, 0, 3300, 2300);
  frame::PlaceControls({
      {Command3, "Update Database and Exit", "16274", 180, 180, 2880, 375},
      {Command1, "Exit", "99670", 180, 720, 2880, 375},
      {Command2, "Cancel", "99388", 180, 1260, 2880, 375},
  });
  Command3.SetDefault(true);
  Command2.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { Command3.SetVisible(Run().BoardLoaded); }, [] {});
  // The window closes also when the save reported a failure: the save showed
  // the engine's error itself.
  // While another application works on the design the window stays: the
  // user may exit without saving or cancel.
  Command3.Click.connect([this] {
    if (frame::AnotherAppBusy()) return;
    SaveRoutesToDatabase();
    rt::Default<RTMAIN>().ExitAnswer = true;
    Hide();
  });
  Command1.Click.connect([this] {
    rt::Default<RTMAIN>().ExitAnswer = true;
    Hide();
  });
  Command2.Click.connect([this] { Hide(); });
}

}  // namespace layrt
