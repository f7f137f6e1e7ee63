// What the clearance check, the net test and their dialogs use of the
// editor's main window, set by the window when it loads. Unset, an entry does nothing (and an error
// type reads unticked).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace layed {

struct CheckWindowLink {
  // The View menu's "Errors:" entries M_Derr(1..7): ticked while the markers
  // of that type are shown.
  std::function<bool(int32_t type)> errorTypeTicked;
  std::function<void(int32_t type, bool ticked)> tickErrorType;
  // The message line's caption, repainted at once.
  std::function<void(const std::string& text)> showMessage;
  // Writes "" and then the word into the window's mailbox F_FrmCmd.
  std::function<void(const std::string& word)> sendCommand;
  // All free layout texts drawn with the current draw mode or the bits.
  std::function<void(int32_t bits)> drawAllTexts;
  std::function<void(bool enabled)> enableView;
  std::function<void(bool enabled)> enableWindow;
  // The next repaint draws the design anew instead of the stored copy.
  std::function<void()> invalidateViewCopy;
  // The editor's current net: its id (0 none), its name into `name`.
  std::function<int32_t(std::string& name)> currentNet;
  // Sets or clears the flag that has the editor's net highlight show the
  // current net's test result.
  std::function<void(bool shown)> setNetTestHighlight;
  // "&Unroutes Off": the kept net test highlights leave the view.
  std::function<void()> unroutesOff;
  // The window's top-left corner in twips.
  std::function<void(int32_t& left, int32_t& top)> position;
};
CheckWindowLink& CheckLink();

}  // namespace layed
