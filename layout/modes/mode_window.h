// What the edit modes ask of the main window beyond the editing core's
// calls: the yes/no question at the pointer (No when none is set) and the
// current trace settings of the panel.
#pragma once

#include <cstdint>
#include <string>

#include "frame/startup_defaults.h"
#include "layout/data/board.h"
#include "layout/data/editor_links.h"
#include "layout/data/view_state.h"
#include "layout/editing/window_calls.h"

namespace layed {

inline bool Confirm(const std::string& question) {
  return Links().confirmYesNo && Links().confirmYesNo(question);
}

// The current layer of the selected board side, the panel's width and gap,
// the current via type and the corner arc radius.
inline int32_t CurrentLayer() { return frame::Startup().currentLayers[View().layerSide != 0 ? 1 : 0]; }
inline int32_t CurrentWidth() { return LinkedTraceWidth(); }
inline int32_t CurrentGap() { return LinkedTraceGap(); }
inline int32_t CurrentViaType() { return Vias().viaPadStack; }
inline int32_t CornerArcRadius() { return LinkedArcRadius(); }

}  // namespace layed
