// The numbered placement errors of the prefix dialogs, the placement-pattern
// routines and the storing of the prefixes before a placement run.
#pragma once

#include <cstdint>
#include <string>

#include "frame/error_table.h"

namespace layed {

// The text and icon of `code`: codes 1 to 8 append `text` (code 8 then
// " in automatic mode"), 9 to 13 ignore it, any other code reads
// "Undefined error #" with a blank and the code.
frame::ErrorMessage ComposePlacementError(int32_t code, const std::string& text);

// Shows the error in one OK box under the editor's error title.
void ShowPlacementError(int32_t code, const std::string& text);

}  // namespace layed
