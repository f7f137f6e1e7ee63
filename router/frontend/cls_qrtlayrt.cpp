/*
 * Ties the class to its main window: the constructor calls UseLibrary before binding RTMAIN, the
 * destructor closes that window, and commands go to RTMAIN's default instance.
 */
#include "router/frontend/cls_qrtlayrt.h"

#include "frame/library.h"
#include "platform/runtime/forms/project.h"
#include "router/frontend/rtmain.h"

namespace layrt {

clsQrtlayrt::clsQrtlayrt() {
  frame::UseLibrary(frame::kRouterFrontEnd);
  BindMainWindow<RTMAIN>();
}

clsQrtlayrt::~clsQrtlayrt() { CloseMainWindow<RTMAIN>(); }

rt::Form& clsQrtlayrt::MainWindowForm() { return rt::Default<RTMAIN>(); }

void clsQrtlayrt::ExecuteCommand(std::string& sCommand) { rt::Default<RTMAIN>().AP_ExeCmd(sCommand); }

}  // namespace layrt
