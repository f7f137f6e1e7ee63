// The layout editor's creatable class: the whole link to the host.
#pragma once

#include <string>

#include "frame/host_class.h"

namespace layed {

class clsQrtlayed : public frame::HostClass {
 public:
  clsQrtlayed();
  ~clsQrtlayed() override;

  // "PART" while the part-library dialog is active, "SYMBOL" while the
  // package-library dialog is, "" otherwise.
  const std::string& OpenLibraryDialog() const { return openLibraryDialog_; }

  // Events of the library dialogs.
  void PartDialogInitialise() { openLibraryDialog_ = "PART"; }
  void SymbolDialogInitialise() { openLibraryDialog_ = "SYMBOL"; }
  void LibraryDialogTerminate() { openLibraryDialog_.clear(); }

 protected:
  rt::Form& MainWindowForm() override;
  void ExecuteCommand(std::string& sCommand) override;
  void LibrarySearchAnswer(std::string& sCommand) override;

 private:
  std::string openLibraryDialog_;
};

}  // namespace layed
