// A main window for the frame's tests: it records what the frame asks of it.
#pragma once

#include <string>
#include <vector>

#include "frame/library.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/forms/project.h"

namespace frame_test {

class TestMain : public rt::Form, public frame::MainWindow {
 public:
  TestMain() : rt::Form("TestMain") {
    SetCaption("Qarto32 - Test");
    Move(0, 0, 6000, 4000);
  }
  rt::PictureBox View{this, "View"};

  rt::Form& Window() override { return *this; }
  void AP_SendCmd(std::string Aname, std::string sCommand) override {
    calls.push_back(Aname + "|" + sCommand);
  }
  void AP_SendCmdAll(std::string sCommand) override { calls.push_back("QRTLAYED|" + sCommand); }
  void AP_Shell(std::string sFileName, int16_t iMode) override {
    if (shellFails) rt::Raise(5);
    calls.push_back(sFileName + "|SHELL," + std::to_string(iMode));
  }
  void ShutDown() override {
    calls.push_back("ShutDown");
    Unload();
  }
  void SetExitAnyWay(bool value) override { exitAnyWay = value; }

  std::vector<std::string> calls;
  bool exitAnyWay = false;
  bool shellFails = false;
};

// Makes the test window the frame's main window for one test.
struct MainWindowScope {
  MainWindowScope() { frame::SetMainForm(&rt::Default<TestMain>()); }
  ~MainWindowScope() {
    frame::SetMainForm(nullptr);
    rt::Release<TestMain>();
  }
  TestMain& main() { return rt::Default<TestMain>(); }
};

}  // namespace frame_test
