#include "layout/window/cls_qrtlayed.h"

#include "frame/library.h"
#include "layout/window/laymain.h"
#include "runtime/project.h"

namespace layed {

clsQrtlayed::clsQrtlayed() {
  frame::UseLibrary(frame::kLayoutEditor);
  BindMainWindow<LAYMAIN>();
}

clsQrtlayed::~clsQrtlayed() {
  // The host is dropping the class: the main window closes even while a
  // command would refuse a close, so the host always hears "SHUTDOWN".
  CloseMainWindow<LAYMAIN>();
}

rt::Form& clsQrtlayed::MainWindowForm() { return rt::Default<LAYMAIN>(); }

void clsQrtlayed::ExecuteCommand(std::string& sCommand) { rt::Default<LAYMAIN>().AP_ExeCmd(sCommand); }

void clsQrtlayed::LibrarySearchAnswer(std::string& sCommand) {
  // The library dialogs take the answer once they exist in this library.
  (void)sCommand;
}

}  // namespace layed
