// How the layout editor's class reaches its two library dialogs (the part
// library and the package library): the dialogs' code fills these in, so
// that the class relays their events and hands them the answers of the
// library search application.
#pragma once

#include <functional>
#include <string>

namespace layed {

class clsQrtlayed;

struct LibraryDialogLinks {
  // Run when a class object is created: connects the dialogs' NotifyClass,
  // Initialise and Terminate events to it.
  std::function<void(clsQrtlayed&)> bind;
  // Puts a chosen name into the active dialog ("PART" or "SYMBOL"), lets it
  // take the name and gives it the focus.
  std::function<void(const std::string& kind, const std::string& name)> takeName;
};
LibraryDialogLinks& LibraryDialogs();

}  // namespace layed
