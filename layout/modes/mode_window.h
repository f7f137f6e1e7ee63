// What the edit modes ask of the main window beyond the editing core's
// calls: the yes/no question at the pointer (No when none is set) and the
// current trace settings of the panel (window_calls.h).
#pragma once

#include <cstdint>
#include <string>

#include "layout/data/editor_links.h"
#include "layout/editing/window_calls.h"

namespace layed {

inline bool Confirm(const std::string& question) {
  return Links().confirmYesNo && Links().confirmYesNo(question);
}

}  // namespace layed
