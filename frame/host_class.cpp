/*
 * Lets a host show the main window, pass commands in, relay notifications and close forms. Load,
 * NotifyMe and the server path accessors run through rt::GuardExport, each handing it a fallback
 * value, and leave the actual work to the window and command routines.
 */
#include "frame/host_class.h"

#include "frame/host_window.h"
#include "frame/settings.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/win32/screen.h"

namespace frame {

HostClass::HostClass()
    : self_(std::make_shared<HostClass*>(this)), instance_(rt::ThisProject().AddInstance()) {}

HostClass::~HostClass() = default;

void HostClass::Relay(std::string& Aname, std::string& sCommand) { NotifyServer(Aname, sCommand); }

std::string HostClass::SeverPath() {
  return rt::GuardExport([&] { return Settings().serverPath; }, std::string(), "SeverPath");
}

void HostClass::SetSeverPath(const std::string& path) {
  rt::GuardExport(
      [&] {
        Settings().serverPath = path;
        return 0;
      },
      0, "SeverPath");
}

bool HostClass::Load(int16_t& iMode) {
  return rt::GuardExport(
      [&] {
        bool result = false;
        RT_TRY(rt::Screen().SetMousePointer(kHourglass));
        rt::Form& main = MainWindowForm();
        RT_TRY(main.Show(0));
        // The result turns true only after the window state has been set on a form that is really
        // shown; a failure on the way leaves it false.
        RT_TRY({
          if (IsFormShown(main)) {
            main.SetWindowState(iMode);
            result = true;
          }
        });
        RT_TRY(rt::Screen().SetMousePointer(kDefaultPointer));
        return result;
      },
      false, "Load");
}

void HostClass::NotifyMe(std::string& Aname, std::string& sCommand) {
  rt::GuardExport(
      [&] {
        if (!sCommand.empty()) ExecuteCommand(sCommand);
        SplitCommaList(sCommand);
        // A two-part command ending in SD or SL has been executed above but is not passed on as a
        // library search answer.
        if (Split().Count() == 2 && (SplitTexts(2) == "SD" || SplitTexts(2) == "SL")) return 0;
        // Compared trimmed and in upper case, so "qrtlibsc" with spaces around it matches too.
        if (rt::UCase(rt::Trim(Aname)) != "QRTLIBSC") return 0;
        LibrarySearchAnswer(sCommand);
        return 0;
      },
      0, "NotifyMe");
}

void HostClass::UnloadRegardless(rt::Form& form) {
  if (!form.Loaded()) return;
  auto* window = dynamic_cast<HostWindow*>(&form);
  if (window != nullptr) {
    window->EndCommandBeforeClose();
    // The flag is raised just for this unload and lowered afterwards, so the window object must
    // outlive DoUnload.
    window->ClosingRegardless = true;
  }
  form.DoUnload(1, true);
  if (window != nullptr) window->ClosingRegardless = false;
}

}  // namespace frame
