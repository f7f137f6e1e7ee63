// The command prefix that runs a command on a virtual X screen of the size
// given ("1280x1024"), for the tests that show windows. xvfb-run -a alone
// takes the first free server number, and the runs a parallel ctest starts
// together race for it: one of them fails to start its X server. Each run
// starts its search at a number of its own, from the shell's process id.
#pragma once

#include <string>

namespace testing_screen {

inline std::string XvfbRun(const std::string& size) {
  return "env -u QT_QPA_PLATFORM xvfb-run -a -n $((100 + $$ % 20000)) -s '-screen 0 " + size + "x24' ";
}

}  // namespace testing_screen
