// The main window's hooks as the editing core and the edit modes call them:
// a hook the window has not set reads as up (or no) and does nothing.
#pragma once

#include <cstdint>
#include <string>

#include "frame/startup_defaults.h"
#include "layout/data/board.h"
#include "layout/data/editor_links.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"

namespace layed {

inline bool OptionDown(int32_t index) {
  const EditingWindow& w = WindowHooks();
  return w.optionDown && w.optionDown(index);
}
inline void ReleaseOption(int32_t index) {
  if (WindowHooks().releaseOption) WindowHooks().releaseOption(index);
}
inline void ReleaseAllOptions() {
  for (int32_t i = 0; i <= 10; ++i) ReleaseOption(i);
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

// The current layer of the selected board side, the panel's width and gap,
// the current via type and the corner arc radius.
inline int32_t CurrentLayer() { return frame::Startup().currentLayers[View().layerSide != 0 ? 1 : 0]; }
inline int32_t CurrentWidth() { return LinkedTraceWidth(); }
inline int32_t CurrentGap() { return LinkedTraceGap(); }
inline int32_t CurrentViaType() { return Vias().viaPadStack; }
inline int32_t CornerArcRadius() { return LinkedArcRadius(); }

}  // namespace layed
