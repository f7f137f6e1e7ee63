// The bitmap manager's message boxes, by code: 48 the file could not be
// loaded, 68 the drive could not be read, 76 the text itself, 65000 the
// picture is over the size limit; any other code shows nothing. The titles
// of 48 and 68 describe the last run-time error.
#pragma once

#include <cstdint>
#include <string>

namespace layps {

void ShowBitmapMessage(int32_t code, const std::string& text);

}  // namespace layps
