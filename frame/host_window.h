// The main window of a library as the host and the frame speak to it: the
// NotifyClass event, the requests to the host, ShutDown and ExitAnyWay.
#pragma once

#include <cstdint>
#include <string>

#include "frame/library.h"
#include "platform/runtime/forms/forms.h"

namespace frame {

// Start-up stops with this error after a refusal; no message is shown for it.
inline constexpr int32_t kStartupAbort = 9999;

class HostWindow : public rt::Form, public MainWindow {
 public:
  explicit HostWindow(std::string name) : rt::Form(std::move(name)) {}

  rt::Event<std::string&, std::string&> NotifyClass{this, "NotifyClass"};
  bool ExitAnyWay = false;
  // Set while the host drops the class: nothing can keep the window open, so
  // the window asks nothing.
  bool ClosingRegardless = false;

  // Deliver sCommand to the application registered as Aname.
  void AP_SendCmd(std::string Aname, std::string sCommand) override;
  // Deliver sCommand (starting with "All,") to every application.
  void AP_SendCmdAll(std::string sCommand) override;
  // Start the program or library sFileName with window mode iMode.
  void AP_Shell(std::string sFileName, int16_t iMode) override;
  void ShutDown() override;
  void SetExitAnyWay(bool value) override { ExitAnyWay = value; }
  rt::Form& Window() override { return *this; }
  // The host closes the window whatever runs: a command in progress ends as
  // its end button would end it, so that the design keeps nothing of it.
  virtual void EndCommandBeforeClose() {}

 protected:
  // The command (field 2) of a host command string whose target (field 1)
  // is "All" or this library, compared exactly; "" for any other.
  static std::string CommandFor(const std::string& sCommand);
  // Start-up: the frame's main window is this one; a second running copy of
  // the library is refused (ExitAnyWay set, error 9999 raised).
  void BeginStartup();
  // The two view cursors, the first one the class cursor of `view`.
  void CreateViewCursors(rt::Window& view);
  // Every other window of the library closes, last loaded first; one that
  // refuses to close ends the loop.
  void UnloadOtherWindows();
  // Shut-down: the application state cleared, the help link closed, the
  // view cursors released.
  void ReleaseFrameResources();
  // The last step of every unload: "SHUTDOWN" to the host.
  void FinishShutdown();
  // A start-up that failed: the default mouse pointer back, the window
  // unloaded.
  void AbandonStartup();
  // The unload of a window that holds nothing else: the frame's resources
  // released unless start-up was refused, then FinishShutdown.
  void UnloadFrame();
};

}  // namespace frame
