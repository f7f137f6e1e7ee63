// Connects the editor's component dialogs (the part and package library
// dialogs and the component list text) to the Components and Block Edit
// modes and to the class that relays the library search answers.
#pragma once

#include <cstdint>
#include <string>

namespace layed {

void InstallComponentDialogs();

// DialogWaitFlag: set while the opener of a library dialog waits; Accept
// and Cancel clear it.
bool& LibraryDialogWait();

// What the part dialog and its gate chooser exchange.
struct LibraryPickRecord {
  std::string partName, partSource;
  int32_t partId = 0;
  std::string symbolName;  // the chosen gate's, empty for the supply pins
  bool accepted = false;
};
LibraryPickRecord& LibraryPick();

}  // namespace layed
