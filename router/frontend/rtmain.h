// The autorouter front end's main window: the start-up and shut-down steps
// of the common frame.
#pragma once

#include <string>

#include "frame/host_window.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_picture.h"

namespace layrt {

class RTMAIN : public frame::HostWindow {
 public:
  RTMAIN();

  rt::ComboBox ZoomMode{this, "ZoomMode"};
  rt::PictureBox ViewPicture{this, "ViewPicture"};

  void AP_ExeCmd(std::string& sCommand);
  // The module title, "Autorouter" in the user's language.
  std::string moduleTitle;

 private:
  void Form_Load();
  void Form_Unload(int16_t& cancel);
};

}  // namespace layrt
