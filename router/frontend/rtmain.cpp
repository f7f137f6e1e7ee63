#include "router/frontend/rtmain.h"

#include "frame/app_registry.h"
#include "frame/help.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/window_services.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/win32/screen.h"

namespace layrt {

RTMAIN::RTMAIN() : frame::HostWindow("RTMAIN") {
  SetCaption("Qarto32 - Autorouter");
  SetTag("14110");
  SetBorderStyle(2);
  SetKeyPreview(true);
  Move(0, 0, 9540, 5970);
  ZoomMode.Move(1560, 420, 915, 288);
  ViewPicture.Move(1200, 1200, 6315, 2895);
  ViewPicture.SetScaleMode(3);
  Load.connect([this] { Form_Load(); });
  Unload.connect([this](int16_t& cancel) { Form_Unload(cancel); });
}

void RTMAIN::AP_ExeCmd(std::string& sCommand) {
  if (CommandFor(sCommand) == "EX") Unload();
}

void RTMAIN::Form_Load() {
  try {
    BeginStartup();
    frame::ChooseUIFont(hWnd(), hDC());
    frame::PublishAppState(-1, -1);
    frame::SetupForm(*this);
    rt::Screen().SetMousePointer(frame::kHourglass);
    frame::ApplyServerPath();
    frame::SetHelpFilePath();
    frame::LoadAppRegistry();
    moduleTitle = frame::GetMessageText("Autorouter", "1623");
    ZoomMode.AddItem(frame::GetMessageText("Current", "99494"));
    ZoomMode.AddItem(frame::GetMessageText("Center", "99400"));
    ZoomMode.AddItem(frame::GetMessageText("Board", "99252"));
    if (!frame::ReadMenuProfile(frame::Library().menuProfile)) rt::Raise(frame::kStartupAbort);
    CreateViewCursors(ViewPicture);
    Show(0);
    rt::Screen().SetMousePointer(frame::kDefaultPointer);
    frame::PublishAppState(-1, 0);
    frame::SetMenuHelpContext(0, 0, 0, 0);
  } catch (const rt::BasicError&) {
    AbandonStartup();
  }
}

void RTMAIN::Form_Unload(int16_t& cancel) {
  (void)cancel;
  UnloadFrame();
}

}  // namespace layrt
