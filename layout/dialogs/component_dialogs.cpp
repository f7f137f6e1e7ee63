/*
 * Installs the hooks through which the editor shows, unloads and answers the two library dialogs.
 * InstallComponentDialogs fills the shared links; showing a dialog then disables the main window
 * and waits on LibraryDialogWait, and a search answer goes to the dialog that its kind selects.
 * The wait flag and the pick record are function-local statics, so the dialogs and their openers
 * share one of each.
 */
#include "layout/dialogs/component_dialogs.h"

#include "frame/dialog_routines.h"
#include "frame/library.h"
#include "layout/data/library_dialog_exchange.h"
#include "layout/dialogs/laybtext.h"
#include "layout/dialogs/layicmpd.h"
#include "layout/dialogs/layicmps.h"
#include "layout/window/cls_qrtlayed.h"
#include "layout/window/library_dialogs.h"
#include "platform/runtime/forms/project.h"

namespace layed {

namespace {

rt::Form& LibraryForm(int32_t kind) {
  if (kind == kPackageLibraryDialog) return rt::Default<LAYICMPS>();
  return rt::Default<LAYICMPD>();
}

// Modeless over the disabled main window until Accept or Cancel.
void ShowLibraryDialog(int32_t kind) {
  rt::Form& form = LibraryForm(kind);
  rt::Form& main = frame::MainForm().Window();
  frame::CenterForm(form, &main);
  main.SetEnabled(false);
  form.Show(0);
  frame::WaitUntilCleared(LibraryDialogWait(), form);
  if (main.Loaded()) main.SetEnabled(true);
}

void UnloadLibraryDialogs() {
  for (const int32_t kind : {kPartLibraryDialog, kPackageLibraryDialog}) {
    rt::Form& form = LibraryForm(kind);
    if (form.Loaded()) form.Unload();
  }
}

// Ties a dialog's Initialise and Terminate events to the class. The handlers hold cls by
// reference, so they must not outlive it; hence ConnectWhileAlive and not a plain connect.
template <class Dialog>
void BindDialog(clsQrtlayed& cls, void (clsQrtlayed::*initialise)()) {
  Dialog& dialog = rt::Default<Dialog>();
  cls.BindNotifyClass(dialog);
  cls.ConnectWhileAlive(dialog.Initialise, [&cls, initialise] { (cls.*initialise)(); });
  cls.ConnectWhileAlive(dialog.Terminate, [&cls] { cls.LibraryDialogTerminate(); });
}

// A kind other than PART or SYMBOL is ignored without a message. The edit calls take no argument,
// so the name has to be in F_Cref first.
void TakeSearchAnswer(const std::string& kind, const std::string& name) {
  if (kind == "PART") {
    LAYICMPD& form = rt::Default<LAYICMPD>();
    form.F_Cref.SetText(name);
    form.EditDevice();
    form.SetFocus();
  } else if (kind == "SYMBOL") {
    LAYICMPS& form = rt::Default<LAYICMPS>();
    form.F_Cref.SetText(name);
    form.EditSymbol();
    form.SetFocus();
  }
}

}  // namespace

void InstallComponentDialogs() {
  InstallComponentListDialog();
  LibraryDialog().show = ShowLibraryDialog;
  LibraryDialog().unload = UnloadLibraryDialogs;
  // Links a caller has set already stay.
  LibraryDialogLinks& links = LibraryDialogs();
  if (!links.bind) {
    links.bind = [](clsQrtlayed& cls) {
      BindDialog<LAYICMPD>(cls, &clsQrtlayed::PartDialogInitialise);
      BindDialog<LAYICMPS>(cls, &clsQrtlayed::SymbolDialogInitialise);
    };
  }
  if (!links.takeName) links.takeName = TakeSearchAnswer;
}

bool& LibraryDialogWait() {
  static bool wait = false;
  return wait;
}

LibraryPickRecord& LibraryPick() {
  static LibraryPickRecord pick;
  return pick;
}

}  // namespace layed
