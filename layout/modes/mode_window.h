// The main window as the edit modes reach it: the toolbox's option
// buttons, the view context, the yes/no question at the pointer and the
// current trace settings of the panel. A hook the window has not set reads
// as up, does nothing, or answers No.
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
inline void SetOption(int32_t index, bool down) {
  if (WindowHooks().setOption) WindowHooks().setOption(index, down);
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
inline bool Confirm(const std::string& question) {
  return Links().confirmYesNo && Links().confirmYesNo(question);
}

// The current layer of the selected board side, the panel's width and gap,
// and the current via type.
inline int32_t CurrentLayer() { return frame::Startup().currentLayers[View().layerSide != 0 ? 1 : 0]; }
inline int32_t CurrentWidth() { return LinkedTraceWidth(); }
inline int32_t CurrentGap() { return LinkedTraceGap(); }
inline int32_t CurrentViaType() { return Vias().viaPadStack; }

}  // namespace layed
