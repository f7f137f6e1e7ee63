// The part of each library's creatable class that the three libraries share:
// the program path, Load of the main window, the first steps of NotifyMe and
// the relay of the windows' NotifyClass events to the host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/forms/project.h"

namespace rt {
class Form;
}  // namespace rt

namespace frame {

class HostClass : public host::ComClass {
 public:
  HostClass();
  ~HostClass() override;

  void NotifyMe(std::string& Aname, std::string& sCommand) override;
  std::string SeverPath() override;
  void SetSeverPath(const std::string& path) override;
  bool Load(int16_t& iMode) override;

  // Raised for every NotifyClass of the library's windows.
  void Relay(std::string& Aname, std::string& sCommand);

  // Connects a handler to an event of one of the library's windows; it runs
  // only while this object lives (the window may outlive it).
  template <class... A, class Fn>
  void ConnectWhileAlive(rt::Event<A...>& event, Fn handler) {
    std::weak_ptr<HostClass*> self = self_;
    event.connect([self, handler](A... args) {
      if (self.lock()) handler(args...);
    });
  }
  // A window's NotifyClass reaches the host as NotifyServer.
  template <class W>
  void BindNotifyClass(W& window) {
    ConnectWhileAlive(window.NotifyClass, [this](std::string& a, std::string& c) { Relay(a, c); });
  }

 protected:
  virtual rt::Form& MainWindowForm() = 0;
  // Hands a command to the main window's AP_ExeCmd.
  virtual void ExecuteCommand(std::string& sCommand) = 0;
  // The answer of the library search application (steps after the checks).
  virtual void LibrarySearchAnswer(std::string& sCommand) { (void)sCommand; }
  // Class creation: the main window object is made (not loaded) and its
  // NotifyClass reaches the host through this object.
  template <class F>
  void BindMainWindow() {
    BindNotifyClass(rt::Default<F>());
  }
  // Class release: the main window closes whatever its QueryUnload says (the
  // host is dropping the class); the window object goes with the last class
  // object that refers to it.
  template <class F>
  static void CloseMainWindow() {
    if (!rt::Exists<F>()) return;
    RT_TRY(UnloadRegardless(rt::Default<F>()));
    if (rt::ThisProject().Instances() <= 1) RT_TRY(rt::Release<F>());
  }
  static void UnloadRegardless(rt::Form& form);

 private:
  std::shared_ptr<HostClass*> self_;
  rt::InstanceToken instance_;
};

}  // namespace frame
