// The main window's hooks as the editing core and the edit modes call them:
// a hook the window has not set reads as up (or no) and does nothing.
#pragma once

#include <cstdint>
#include <string>

#include "layout/editing/command_state.h"

namespace layed {

inline bool OptionDown(int32_t index) {
  const EditingWindow& w = WindowHooks();
  return w.optionDown && w.optionDown(index);
}
inline void ReleaseOption(int32_t index) {
  if (WindowHooks().releaseOption) WindowHooks().releaseOption(index);
}
inline void PressOption(int32_t index) {
  if (WindowHooks().pressOption) WindowHooks().pressOption(index);
}
inline void OpenView() {
  if (WindowHooks().openViewContext) WindowHooks().openViewContext();
}
inline void CloseView() {
  if (WindowHooks().closeViewContext) WindowHooks().closeViewContext();
}
inline void RefreshView(bool keepToolboxOnTop) {
  if (WindowHooks().refreshViewCopy) WindowHooks().refreshViewCopy(keepToolboxOnTop);
}
inline void PressFunction(int32_t index) {
  if (WindowHooks().pressFunction) WindowHooks().pressFunction(index);
}
inline void SetMessage(const std::string& text) {
  if (WindowHooks().setMessageLine) WindowHooks().setMessageLine(text);
}

}  // namespace layed
