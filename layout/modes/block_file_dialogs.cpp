// The open and save dialogs of block files, in the job folder.
#include <string>

#include "frame/messages.h"
#include "frame/settings.h"
#include "layout/editing/command_state.h"
#include "layout/modes/block_files.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/dialogs/dialogs.h"

namespace layed {

namespace {

const char kFilter[] = "Block files(*.ELB)|*.ELB";

// The chosen name; empty when cancelled, failed or there is no dialog.
std::string Choose(bool save) {
  rt::CommonDialog* dialog = WindowHooks().fileDialog ? WindowHooks().fileDialog() : nullptr;
  if (dialog == nullptr) return {};
  std::string name;
  // With SetCancelError on, cancelling raises an error like any other failure. Try catches it and
  // returns non-zero, so `name` counts only after a clean run.
  const int32_t failed = rt::Try([&] {
    dialog->SetDefaultExt("ELB");
    dialog->SetFilter(kFilter);
    dialog->SetDialogTitle(save ? frame::GetMessageText(" - Save Block File", "99140")
                                : frame::GetMessageText(" - Select Block File to Load", "99141"));
    dialog->SetInitDir(frame::Settings().jobDir);
    // The name is set on both paths, so an earlier choice left in the window's dialog does not
    // show up again.
    dialog->SetFileName(save ? "*.ELB" : "");
    dialog->SetFlags(save ? 8198 : 6148);
    dialog->SetCancelError(true);
    if (save) {
      dialog->ShowSave();
    } else {
      dialog->ShowOpen();
    }
    name = dialog->FileName();
  });
  return failed != 0 ? std::string() : name;
}

}  // namespace

// An empty name is the sole sign of refusal: cancelling, a dialog error and a missing dialog all
// give cancelled 1 and clear fileName.
void AskOpenBlockFile(int32_t& cancelled, std::string& fileName) {
  fileName = Choose(false);
  cancelled = fileName.empty() ? 1 : 0;
}

void AskSaveBlockFile(int32_t& cancelled, std::string& fileName) {
  fileName = Choose(true);
  cancelled = fileName.empty() ? 1 : 0;
}

}  // namespace layed
