#include "post/window/postmain.h"

#include "frame/app_registry.h"
#include "frame/help.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/window_services.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"

namespace layps {

POSTMAIN::POSTMAIN() : frame::HostWindow("POSTMAIN") {
  SetCaption("Qarto32 - Postprocessing");
  SetBorderStyle(2);
  SetKeyPreview(true);
  Move(0, 0, 9540, 5970);
  ZoomMode.Move(1560, 420, 915, 288);
  ViewPicture.Move(1200, 1200, 6315, 2895);
  ViewPicture.SetScaleMode(3);
  Load.connect([this] { Form_Load(); });
  Unload.connect([this](int16_t& cancel) { Form_Unload(cancel); });
}

void POSTMAIN::AP_Shell(std::string sFileName, int16_t iMode, std::string Cmd) {
  std::string command = "SHELL," + rt::CStr(static_cast<int32_t>(iMode)) + "," + Cmd;
  NotifyClass.raise(sFileName, command);
}

void POSTMAIN::AP_ExeCmd(std::string& sCommand) {
  if (CommandFor(sCommand) == "EX") Unload();
}

void POSTMAIN::Form_Load() {
  try {
    BeginStartup();
    frame::ChooseUIFont(hWnd(), hDC());
    frame::SetupForm(*this);
    SetCaption(frame::GetMessageText("Postprocessing", "15359"));
    ViewPicture.SetEnabled(false);
    frame::LoadAppRegistry();
    rt::Screen().SetMousePointer(frame::kHourglass);
    frame::ApplyServerPath();
    frame::SetHelpFilePath();
    SetTop(315);
    SetLeft(0);
    if (!LoadZoomModesAndMenuProfile()) rt::Raise(frame::kStartupAbort);
    CreateViewCursors(ViewPicture);
    Show(0);
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
    ViewPicture.SetEnabled(true);
    frame::SetMenuHelpContext(0, 0, 0, 0);
  } catch (const rt::BasicError&) {
    AbandonStartup();
  }
}

bool POSTMAIN::LoadZoomModesAndMenuProfile() {
  ZoomMode.AddItem(frame::GetMessageText("Current", "99494"));
  ZoomMode.AddItem(frame::GetMessageText("Center", "99400"));
  ZoomMode.AddItem(frame::GetMessageText("Board", "99252"));
  ZoomMode.AddItem(frame::GetMessageText("Component", "99460"));
  return frame::ReadMenuProfile(frame::Library().menuProfile);
}

void POSTMAIN::Form_Unload(int16_t& cancel) {
  (void)cancel;
  UnloadFrame();
}

}  // namespace layps
