#include "layout/window/cls_qrtlayed.h"

#include "frame/library.h"
#include "frame/text_routines.h"
#include "layout/dialogs/component_dialogs.h"
#include "layout/window/laymain.h"
#include "layout/window/library_dialogs.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"

namespace layed {

clsQrtlayed::clsQrtlayed() {
  frame::UseLibrary(frame::kLayoutEditor);
  BindMainWindow<LAYMAIN>();
  InstallComponentDialogs();
  if (LibraryDialogs().bind) LibraryDialogs().bind(*this);
}

clsQrtlayed::~clsQrtlayed() {
  // The host is dropping the class: the main window closes even while a
  // command would refuse a close, so the host always hears "SHUTDOWN".
  CloseMainWindow<LAYMAIN>();
}

rt::Form& clsQrtlayed::MainWindowForm() { return rt::Default<LAYMAIN>(); }

void clsQrtlayed::ExecuteCommand(std::string& sCommand) { rt::Default<LAYMAIN>().AP_ExeCmd(sCommand); }

void clsQrtlayed::LibrarySearchAnswer(std::string& sCommand) {
  if (openLibraryDialog_.empty() || sCommand.empty() || !LibraryDialogs().takeName) return;
  frame::SplitCommaList(sCommand);
  if (frame::Split().Count() < 1) return;
  LibraryDialogs().takeName(openLibraryDialog_, rt::Trim(frame::SplitTexts(1)));
}

LibraryDialogLinks& LibraryDialogs() {
  static LibraryDialogLinks links;
  return links;
}

}  // namespace layed
