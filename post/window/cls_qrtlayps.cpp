/*
 * Ties the host class to the POSTMAIN form: construction picks the library and binds the window,
 * destruction closes it, and commands go to its AP_ExeCmd.
 */
#include "post/window/cls_qrtlayps.h"

#include "frame/library.h"
#include "platform/runtime/forms/project.h"
#include "post/window/postmain.h"

namespace layps {

clsQrtlayps::clsQrtlayps() {
  frame::UseLibrary(frame::kPostProcessor);
  BindMainWindow<POSTMAIN>();
}

clsQrtlayps::~clsQrtlayps() { CloseMainWindow<POSTMAIN>(); }

rt::Form& clsQrtlayps::MainWindowForm() { return rt::Default<POSTMAIN>(); }

void clsQrtlayps::ExecuteCommand(std::string& sCommand) { rt::Default<POSTMAIN>().AP_ExeCmd(sCommand); }

}  // namespace layps
