// The post-processor's main window: the start-up and shut-down steps of the
// common frame.
#pragma once

#include <cstdint>
#include <string>

#include "frame/host_window.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_picture.h"

namespace layps {

class POSTMAIN : public frame::HostWindow {
 public:
  POSTMAIN();

  rt::ComboBox ZoomMode{this, "ZoomMode"};
  rt::PictureBox ViewPicture{this, "ViewPicture"};

  using frame::HostWindow::AP_Shell;
  // Starts a program of the suite with an argument ("SHELL,mode,Cmd").
  void AP_Shell(std::string sFileName, int16_t iMode, std::string Cmd);
  void AP_ExeCmd(std::string& sCommand);

 private:
  void Form_Load();
  void Form_Unload(int16_t& cancel);
  bool LoadZoomModesAndMenuProfile();
};

}  // namespace layps
