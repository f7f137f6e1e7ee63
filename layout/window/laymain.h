// The layout editor's main window: its start-up and shut-down.
#pragma once

#include <cstdint>
#include <string>

#include "frame/host_window.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class LAYMAIN : public frame::HostWindow {
 public:
  LAYMAIN();

  rt::ComboBox ZoomMode{this, "ZoomMode"};
  rt::PictureBox ViewPicture{this, "ViewPicture"};
  rt::PictureBox F_PicView{this, "F_PicView"};
  rt::Menu M_Pref{this, "M_Pref"};
  rt::Menu M_TBar{&M_Pref, "M_TBar"};
  rt::Menu M_Tpan{&M_Pref, "M_Tpan"};
  rt::Menu M_Short{&M_Pref, "M_Short"};

  // Executes a command string of the host.
  void AP_ExeCmd(std::string& sCommand);

  void InitialiseFromSettings();

  // Window state.
  int32_t Initialising = 0;
  int32_t SettingsPanelShown = 0;
  int32_t ToolbarShown = 0;
  double LoadHeight = 0;
  double LoadWidth = 0;
  int32_t ViewPortShown = 0;
  int32_t ResizeMuted = 0;
  int32_t FirstResizePending = 0;
  int32_t EditMode = 0;
  int32_t DrawFlags = 0;
  int32_t TraceGap = 0;
  int32_t TraceWidth = 0;
  int32_t ArcRadius = 0;

 private:
  void ResetWindowState();
  bool LoadZoomModesAndProfile();
  void Form_Load();
  void Form_QueryUnload(int16_t& cancel, int16_t unloadMode);
  void Form_Unload(int16_t& cancel);
};

}  // namespace layed
