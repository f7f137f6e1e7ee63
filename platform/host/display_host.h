// The display for a person at the screen: loaded from beside the program
// only for --display, and the job command that hands the screen over.
#pragma once

#include <string>

namespace host {

// Loads the display library from `folder` and connects to the display;
// false with the reason in `why` (no library, no display).
bool OpenDisplay(const std::string& folder, std::string& why);
// Closes the display opened by OpenDisplay, if any.
void CloseDisplay();

}  // namespace host
