#include "platform/host/display_host.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/display/display.h"
#include "platform/host/job_runner.h"
#include "platform/runtime/forms/display_observer.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"

namespace host {

namespace {
display::CloseFn g_close = nullptr;
}

bool OpenDisplay(const std::string& folder, std::string& why) {
  const std::string path = (std::filesystem::path(folder) / display::kLibraryName).string();
  // Kept loaded to the end of the process: Qt does not unload cleanly.
  void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    const char* e = ::dlerror();
    why = "the display library cannot be loaded: " + std::string(e != nullptr ? e : path);
    return false;
  }
  auto open = reinterpret_cast<display::OpenFn>(::dlsym(lib, display::kOpenSymbol));
  if (open == nullptr) {
    why = path + " has no entry " + display::kOpenSymbol;
    return false;
  }
  char message[512] = "";
  if (open(message, sizeof message) == nullptr) {
    why = message;
    return false;
  }
  g_close = reinterpret_cast<display::CloseFn>(::dlsym(lib, display::kCloseSymbol));
  return true;
}

void CloseDisplay() {
  if (g_close != nullptr) g_close();
  g_close = nullptr;
}

namespace {

bool AnyFormShown() {
  for (rt::Project* p : rt::Project::All())
    for (rt::Form* f : p->Forms())
      if (f->Shown()) return true;
  return false;
}

// interact [FORM]: the person works until FORM (every form) is closed.
void Interact(JobRunner& r, const Command& c) {
  rt::DisplayObserver* display = rt::TheDisplayObserver();
  if (display == nullptr) {
    r.Failure("interact: there is no display to hand over to (run qarto32 with --display)");
    return;
  }
  const std::string name = JobRunner::Has(c, 0) ? r.Text(c, 0) : std::string();
  const auto open = [&name] {
    if (name.empty()) return AnyFormShown();
    const rt::Form* f = rt::FindLoadedForm(name);
    return f != nullptr && f->Shown();
  };
  rt::User& u = rt::TheUser();
  // What the person does arrives as queued input. What the script queued
  // still matures pump by pump, at a person's pace, so that it can be seen.
  while (open()) {
    display->Pump();
    u.Settle();
    if (!open()) break;
    const bool scripted = u.AnythingMaturing(false);
    if (!display->WaitForPerson()) break;
    if (scripted) u.PumpOnce();
  }
}

}  // namespace

void AddDisplayCommands(CommandTable& t) { t["interact"] = Interact; }

}  // namespace host
