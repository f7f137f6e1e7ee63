// What the part and package library dialogs exchange with the Components
// mode: the mode flags set before a dialog opens, the accepted flag it sets,
// and the placement settings it keeps between calls. The dialog itself
// fills CurrentComponentInfo and the gate list (components.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace layed {

inline constexpr int32_t kPartLibraryDialog = 0;
inline constexpr int32_t kPackageLibraryDialog = 1;

struct LibraryDialogExchange {
  bool exchangeMode = false;  // set: a part or package exchange of a placed component
  bool accepted = false;      // set by the dialog on Accept
  // The new component's name (in an exchange: the exchanged one's), its
  // part's name prefix, rotation (1/1000 degree) and side.
  std::string name;
  std::string prefix;
  int32_t rotation = 0;
  bool mirrored = false;
  // "Multiple create:": "Repeat:", columns and rows, and the clear
  // distances between neighbours in database units (at most maxPitch).
  bool repeat = false;
  int32_t columns = 1;
  int32_t rows = 1;
  int32_t pitchX = 254000;
  int32_t pitchY = 254000;
  int32_t maxPitch = 2540000;
  // Shows the part (kPartLibraryDialog) or package library dialog modally
  // with the main form disabled and returns when it has closed. Filled by
  // the dialogs when the main window loads; unset, no dialog shows and none
  // accepts.
  std::function<void(int32_t kind)> show;
  // Unloads the dialogs that are loaded, so that the next opening reads the
  // settings again; unset, nothing to do.
  std::function<void()> unload;
};
LibraryDialogExchange& LibraryDialog();

// Shows the dialog of `kind` with the dialog-initialise flag set and the
// modal depth raised and published; true when it was accepted.
bool RunLibraryDialog(int32_t kind);

}  // namespace layed
